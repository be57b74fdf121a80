/*
 * Encrypts and decrypts data with AES in CBC mode, using a key and an IV given as hex text. Both
 * directions prepare these through buffers(), so the same texts give the same bytes each way. The
 * cipher itself is in AesCbc, whose empty result is passed on to the caller.
 */
#include "security/AES256Encryption.h"

#include "platform/security/AesCbc.h"

#include <cstring>

namespace {
// The key and IV buffers are one byte longer than the cipher takes; only the front is used.
constexpr qsizetype keyBufferLength = 33;
constexpr qsizetype ivBufferLength = 17;

// Knows lower-case letters only, so the caller lowers the text first; -1 marks any other
// character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

struct KeyAndIV
{
    QByteArray key;
    QByteArray iv;
};

KeyAndIV buffers(const QString& hexKey, const QString& hexIV)
{
    // first() cuts each buffer to the exact length the cipher takes.
    return {AES256Encryption::fillDataArray(keyBufferLength, hexKey).first(AesCbc::keyLength),
            AES256Encryption::fillDataArray(ivBufferLength, hexIV).first(AesCbc::blockLength)};
}
} // namespace

QByteArray AES256Encryption::dataFromHexString(const QString& hex)
{
    const QString lower = hex.toLower();
    QByteArray out;
    out.reserve(lower.size() / 2);
    qsizetype i = 0;
    // A character that is no digit is skipped where a pair would start: "<4A 6f>" gives the bytes
    // 0x4A and 0x6F. A single character left at the end is ignored.
    while (i + 1 < lower.size()) {
        const int high = hexDigit(lower.at(i));
        if (high < 0) {
            ++i;
            continue;
        }
        const int low = hexDigit(lower.at(i + 1));
        // If the second character is no digit, the first stands alone as the byte and both are
        // consumed: "4g" gives 0x04.
        out.append(static_cast<char>(low < 0 ? high : high * 16 + low));
        i += 2;
    }
    return out;
}

QByteArray AES256Encryption::fillDataArray(qsizetype length, const QString& hex)
{
    QByteArray buffer(qMax<qsizetype>(length, 0), '\0');
    const QByteArray parsed = dataFromHexString(hex);
    // Longer input is cut and shorter input leaves zero bytes at the end: 3 parsed bytes in a
    // length of 5 leave two. A negative length gives an empty buffer.
    const qsizetype count = qMin(buffer.size(), parsed.size());
    if (count > 0)
        std::memcpy(buffer.data(), parsed.constData(), static_cast<size_t>(count));
    return buffer;
}

std::optional<QByteArray> AES256Encryption::encryptedDataWithHexKey(QByteArrayView data,
                                                                    const QString& hexKey,
                                                                    const QString& hexIV)
{
    const KeyAndIV keyAndIV = buffers(hexKey, hexIV);
    return AesCbc::encrypt(data, keyAndIV.key, keyAndIV.iv);
}

std::optional<QByteArray> AES256Encryption::originalDataWithHexKey(QByteArrayView data,
                                                                   const QString& hexKey,
                                                                   const QString& hexIV)
{
    const KeyAndIV keyAndIV = buffers(hexKey, hexIV);
    return AesCbc::decrypt(data, keyAndIV.key, keyAndIV.iv);
}
