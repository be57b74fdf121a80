/*
 * Derives a key of the requested length with OpenSSL's PBKDF2, after checking that the arguments
 * fit the library's int parameters.
 */
#include "platform/security/Pbkdf2.h"

#include <openssl/evp.h>

#include <limits>

std::optional<QByteArray> Pbkdf2::hmacSha1(QByteArrayView password, QByteArrayView salt, int rounds,
                                           int length)
{
    // Sizes are compared as qsizetype before the casts below, which would otherwise change an
    // oversized length.
    constexpr qsizetype limit = std::numeric_limits<int>::max();
    if (rounds <= 0 || length <= 0 || password.size() > limit || salt.size() > limit)
        return std::nullopt;
    // SHA-1 yields 20 bytes per block, so a length of 32 needs two blocks and runs the rounds
    // twice.
    QByteArray out(length, Qt::Uninitialized);
    // An empty password arrives as a null pointer from an empty view; the library wants bytes.
    const char* passwordBytes = password.isEmpty() ? "" : password.data();
    const unsigned char* saltBytes = salt.isEmpty()
                                         ? reinterpret_cast<const unsigned char*>("")
                                         : reinterpret_cast<const unsigned char*>(salt.data());
    if (PKCS5_PBKDF2_HMAC(passwordBytes, static_cast<int>(password.size()), saltBytes,
                          static_cast<int>(salt.size()), rounds, EVP_sha1(), length,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return std::nullopt;
    return out;
}
