#include "platform/security/AesCbc.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>

namespace {
struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<QByteArray> run(bool encrypting, QByteArrayView input, QByteArrayView key,
                              QByteArrayView iv)
{
    if (key.size() != AesCbc::keyLength || iv.size() != AesCbc::blockLength)
        return std::nullopt;
    if (!encrypting && (input.isEmpty() || input.size() % AesCbc::blockLength != 0))
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, keyBytes, ivBytes,
                          encrypting ? 1 : 0) != 1)
        return std::nullopt;

    QByteArray out(input.size() + AesCbc::blockLength, Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    const auto* inBytes = reinterpret_cast<const unsigned char*>(input.data());
    // The library counts in int; large inputs go in block-aligned slices.
    constexpr qsizetype slice = (std::numeric_limits<int>::max() / 2) & ~(AesCbc::blockLength - 1);
    qsizetype written = 0;
    for (qsizetype offset = 0; offset < input.size(); offset += slice) {
        const int length = static_cast<int>(std::min(slice, input.size() - offset));
        int produced = 0;
        if (EVP_CipherUpdate(context.get(), outBytes + written, &produced, inBytes + offset,
                             length) != 1)
            return std::nullopt;
        written += produced;
    }
    int produced = 0;
    if (EVP_CipherFinal_ex(context.get(), outBytes + written, &produced) != 1)
        return std::nullopt;
    written += produced;
    out.truncate(written);
    return out;
}
} // namespace

std::optional<QByteArray> AesCbc::encrypt(QByteArrayView plain, QByteArrayView key,
                                          QByteArrayView iv)
{
    return run(true, plain, key, iv);
}

std::optional<QByteArray> AesCbc::decrypt(QByteArrayView cipher, QByteArrayView key,
                                          QByteArrayView iv)
{
    return run(false, cipher, key, iv);
}
