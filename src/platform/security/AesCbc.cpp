/*
 * Encrypts and decrypts through OpenSSL in three ways: into a new array, into a buffer of the
 * caller's, or part by part through an object that keeps its cipher context between calls. Each
 * way checks the key and IV lengths, sets up a context, feeds the input and ends with a final step
 * that deals with the padding. The object form needs its parts in text order and then one
 * finish(); if its set-up failed, both calls return -1.
 */
#include "platform/security/AesCbc.h"

#include <openssl/evp.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {
// Lets a unique_ptr free the context on each early return.
struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<QByteArray> run(bool encrypting, QByteArrayView input, QByteArrayView key,
                              QByteArrayView iv)
{
    // OpenSSL gets bare pointers without lengths, so a shorter key or IV would be read past its
    // end.
    if (key.size() != AesCbc::keyLength || iv.size() != AesCbc::blockLength)
        return std::nullopt;
    // Padding adds at least one byte, so cipher text is never empty and fills whole blocks: 0 or
    // 20 bytes are refused, 16 or 32 go on.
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

    // The extra block is room for the padding: 16 plain bytes become 32. The bytes left unwritten
    // are cut off by truncate() at the end.
    QByteArray out(input.size() + AesCbc::blockLength, Qt::Uninitialized);
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    const auto* inBytes = reinterpret_cast<const unsigned char*>(input.data());
    // The library counts in int; large inputs go in block-aligned slices.
    constexpr qsizetype slice = (std::numeric_limits<int>::max() / 2) & ~(AesCbc::blockLength - 1);
    qsizetype written = 0;
    for (qsizetype offset = 0; offset < input.size(); offset += slice) {
        // A slice is at most 1073741808 bytes, half the largest int with its low four bits
        // cleared. An input of 2147483648 bytes thus takes two full slices and one of 32.
        const int length = static_cast<int>(std::min(slice, input.size() - offset));
        int produced = 0;
        if (EVP_CipherUpdate(context.get(), outBytes + written, &produced, inBytes + offset,
                             length) != 1)
            return std::nullopt;
        // Output can lag behind input, as decryption holds back the last block for the final step;
        // the position therefore moves by produced, not by length.
        written += produced;
    }
    int produced = 0;
    // When decrypting, this checks and strips the padding, and a failure discards all that was
    // decrypted before. A wrong key mostly fails here, but can pass by chance, so success does not
    // prove the key right.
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

qsizetype AesCbc::paddedLength(qsizetype plainLength)
{
    // A length that already fills its blocks gains a whole block: 0 and 15 give 16, 16 gives 32.
    return (plainLength / blockLength + 1) * blockLength;
}

// Needs no second buffer for the cipher text. On a failure midway, out may already hold part of
// it.
bool AesCbc::encryptInto(QByteArrayView plain, QByteArrayView key, QByteArrayView iv, char* out)
{
    if (key.size() != keyLength || iv.size() != blockLength)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.data()),
                                       reinterpret_cast<const unsigned char*>(iv.data())) != 1)
        return false;
    auto* outBytes = reinterpret_cast<unsigned char*>(out);
    const auto* inBytes = reinterpret_cast<const unsigned char*>(plain.data());
    constexpr qsizetype slice = (std::numeric_limits<int>::max() / 2) & ~(blockLength - 1);
    qsizetype written = 0;
    for (qsizetype offset = 0; offset < plain.size(); offset += slice) {
        const int length = static_cast<int>(std::min(slice, plain.size() - offset));
        int produced = 0;
        if (EVP_EncryptUpdate(context.get(), outBytes + written, &produced, inBytes + offset,
                              length) != 1)
            return false;
        written += produced;
    }
    int produced = 0;
    if (EVP_EncryptFinal_ex(context.get(), outBytes + written, &produced) != 1)
        return false;
    return written + produced == paddedLength(plain.size());
}

std::optional<QByteArray> AesCbc::decrypt(QByteArrayView cipher, QByteArrayView key,
                                          QByteArrayView iv)
{
    return run(false, cipher, key, iv);
}

AesCbc::AesCbc(QByteArrayView key, QByteArrayView iv)
{
    if (key.size() != keyLength || iv.size() != blockLength)
        return;
    m_context = EVP_CIPHER_CTX_new();
    if (m_context && EVP_EncryptInit_ex(m_context, EVP_aes_256_cbc(), nullptr,
                                        reinterpret_cast<const unsigned char*>(key.data()),
                                        reinterpret_cast<const unsigned char*>(iv.data())) != 1) {
        // Resetting the pointer makes isValid() false and keeps the destructor from freeing the
        // context twice.
        EVP_CIPHER_CTX_free(m_context);
        m_context = nullptr;
    }
}

AesCbc::~AesCbc()
{
    // OpenSSL accepts null here, so an object whose set-up failed needs no check.
    EVP_CIPHER_CTX_free(m_context);
}

// Bytes short of a block wait in the context: a part of 20 bytes writes 16 and keeps 4, and a next
// part of 12 writes 16 more. The caller must advance its buffer by the returned number, not by the
// part's size.
qsizetype AesCbc::encryptPart(QByteArrayView part, char* out)
{
    // The margin of one block keeps the output count within int when bytes kept from earlier parts
    // are added.
    if (!m_context || part.size() > std::numeric_limits<int>::max() - blockLength)
        return -1;
    int produced = 0;
    if (EVP_EncryptUpdate(m_context, reinterpret_cast<unsigned char*>(out), &produced,
                          reinterpret_cast<const unsigned char*>(part.data()),
                          static_cast<int>(part.size())) != 1)
        return -1;
    return produced;
}

qsizetype AesCbc::finish(char* out)
{
    if (!m_context)
        return -1;
    int produced = 0;
    // Writes one full block: 4 kept bytes get 12 of padding, and with none kept the block is all
    // padding.
    if (EVP_EncryptFinal_ex(m_context, reinterpret_cast<unsigned char*>(out), &produced) != 1)
        return -1;
    return produced;
}
