#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// AES-256-CBC with PKCS#7 padding on byte buffers, the key and IV given as hex text. Stateless;
// any thread may call at once.
class AES256Encryption
{
public:
    // The bytes a hex text spells: pairs are read where a hex digit starts one, other characters
    // are skipped there, a pair whose second character is no hex digit gives its first digit's
    // value, and a trailing lone character is ignored. Case does not matter.
    static QByteArray dataFromHexString(const QString& hex);
    // Exactly length bytes: the parsed bytes at the front, zeros after, extra parsed bytes cut.
    static QByteArray fillDataArray(qsizetype length, const QString& hex);

    // The cipher bytes of data, or absent on failure.
    static std::optional<QByteArray>
    encryptedDataWithHexKey(QByteArrayView data, const QString& hexKey, const QString& hexIV);
    // The plain bytes of cipher data, or absent (not whole blocks, bad padding, failure).
    static std::optional<QByteArray>
    originalDataWithHexKey(QByteArrayView data, const QString& hexKey, const QString& hexIV);
};
