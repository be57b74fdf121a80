#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// AES-256 in CBC mode with PKCS#7 padding. Every call has its own cipher context, so any number
// of threads may call at once.
class AesCbc
{
public:
    static constexpr qsizetype keyLength = 32;
    static constexpr qsizetype blockLength = 16;

    // Absent when the key is not 32 bytes or the IV not 16.
    static std::optional<QByteArray> encrypt(QByteArrayView plain, QByteArrayView key,
                                             QByteArrayView iv);
    // Absent also when the input is not a whole, non-empty number of blocks or the padding is
    // not valid PKCS#7.
    static std::optional<QByteArray> decrypt(QByteArrayView cipher, QByteArrayView key,
                                             QByteArrayView iv);
};
