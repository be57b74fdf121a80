/*
 * Enciphering takes a text through UTF-8, AES and Base64, and deciphering undoes these steps in
 * reverse order. Both read the pass phrase and initialisation vector afresh on each call and hash
 * the phrase into the hex key, so nothing is kept between calls.
 */
#include "security/PXRCrypter.h"

#include "platform/security/Base64.h"
#include "platform/security/Sha256.h"
#include "security/AES256Encryption.h"
#include "security/SecuritySettings.h"

#include <QStringDecoder>

QString PXRCrypter::generateKeySha256(const QString& text)
{
    return QString::fromLatin1(Sha256::digest(text.toUtf8()).toHex());
}

std::optional<QString> PXRCrypter::enciphraData(const QString& plainText)
{
    if (plainText.isNull())
        return std::nullopt;
    const auto cipher = AES256Encryption::encryptedDataWithHexKey(
        plainText.toUtf8(), generateKeySha256(SecuritySettings::passPhrase()),
        SecuritySettings::initVector());
    if (!cipher)
        return std::nullopt;
    // A text of 3 UTF-8 bytes is padded to one 16-byte block, which gives 24 Base64 characters.
    return QString::fromLatin1(Base64::encode(*cipher));
}

std::optional<QString> PXRCrypter::deciphraData(const QString& encipheredText)
{
    const auto cipher = Base64::decodeStrict(encipheredText.toUtf8());
    if (!cipher)
        return std::nullopt;
    const auto plain = AES256Encryption::originalDataWithHexKey(
        *cipher, generateKeySha256(SecuritySettings::passPhrase()), SecuritySettings::initVector());
    if (!plain)
        return std::nullopt;
    // A leading byte-order mark is part of the text: keep it, so every text round-trips.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // The conversion runs when the result is assigned to the QString, so hasError() is meaningful
    // only after this line.
    QString text = decoder.decode(*plain);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
