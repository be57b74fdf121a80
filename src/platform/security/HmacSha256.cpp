/*
 * Computes HMAC-SHA256 tags through OpenSSL, either in one call with compute() or piecewise:
 * construct with the key, call update() for each part in order, then finish(). The piecewise form
 * keeps its state in an EVP_MAC context, and the first failure sets a flag that makes later calls
 * fail too, so a caller may check just the result of finish().
 */
#include "platform/security/HmacSha256.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>

#include <limits>

std::optional<QByteArray> HmacSha256::compute(QByteArrayView key, QByteArrayView data)
{
    // HMAC() takes the key length as an int, so a larger size would change its value in the cast
    // below.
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

HmacSha256::HmacSha256(QByteArrayView key)
{
    // The context holds its own reference to the algorithm, which is why mac can be freed right
    // after the context is made.
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac) {
        m_failed = true;
        return;
    }
    m_context = EVP_MAC_CTX_new(mac);
    EVP_MAC_free(mac);
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0),
                                     OSSL_PARAM_construct_end()};
    // A null key pointer tells EVP_MAC_init that no key is given, which differs from a key of zero
    // length.
    static const unsigned char empty = 0;
    const auto* keyBytes =
        key.isEmpty() ? &empty : reinterpret_cast<const unsigned char*>(key.data());
    if (!m_context ||
        EVP_MAC_init(m_context, keyBytes, static_cast<size_t>(key.size()), parameters) != 1)
        m_failed = true;
}

HmacSha256::~HmacSha256()
{
    EVP_MAC_CTX_free(m_context);
}

bool HmacSha256::update(QByteArrayView data)
{
    if (m_failed)
        return false;
    if (!data.isEmpty() &&
        EVP_MAC_update(m_context, reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<size_t>(data.size())) != 1)
        m_failed = true;
    return !m_failed;
}

std::optional<QByteArray> HmacSha256::finish()
{
    if (m_failed)
        return std::nullopt;
    QByteArray out(tagLength, Qt::Uninitialized);
    size_t length = 0;
    if (EVP_MAC_final(m_context, reinterpret_cast<unsigned char*>(out.data()), &length,
                      static_cast<size_t>(tagLength)) != 1 ||
        length != size_t(tagLength)) {
        m_failed = true;
        return std::nullopt;
    }
    return out;
}
