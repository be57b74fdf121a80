#include "platform/security/HmacSha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <limits>

std::optional<QByteArray> HmacSha256::compute(QByteArrayView key, QByteArrayView data)
{
    if (key.size() > std::numeric_limits<int>::max())
        return std::nullopt;
    QByteArray out(tagLength, Qt::Uninitialized);
    unsigned int length = 0;
    static const unsigned char empty = 0;
    const auto* keyBytes =
        key.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(key.data());
    const auto* dataBytes =
        data.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(data.data());
    if (!HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), dataBytes,
              static_cast<size_t>(data.size()), reinterpret_cast<unsigned char*>(out.data()),
              &length) ||
        length != tagLength)
        return std::nullopt;
    return out;
}
