#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// PBKDF2 key derivation with HMAC-SHA1 as the pseudo-random function.
class Pbkdf2
{
public:
    // Absent when rounds or length is not positive, or the library fails.
    static std::optional<QByteArray> hmacSha1(QByteArrayView password, QByteArrayView salt,
                                              int rounds, int length);
};
