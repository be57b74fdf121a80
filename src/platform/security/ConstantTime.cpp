/*
 * Compares two byte strings with OpenSSL's CRYPTO_memcmp once their lengths are known to match.
 */
#include "platform/security/ConstantTime.h"

#include <openssl/crypto.h>

bool ConstantTime::equal(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    if (a.isEmpty())
        return true;
    return CRYPTO_memcmp(a.data(), b.data(), static_cast<size_t>(a.size())) == 0;
}
