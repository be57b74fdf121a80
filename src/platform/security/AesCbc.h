#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

struct evp_cipher_ctx_st;

// AES-256 in CBC mode with PKCS#7 padding. Every call has its own cipher context, so any number
// of threads may call at once.
class AesCbc
{
public:
    static constexpr qsizetype keyLength = 32;
    static constexpr qsizetype blockLength = 16;

    // An encryption made part by part, for a text too large to be held twice: each part's
    // cipher text is written to a buffer of the caller's, then the padding by finish().
    AesCbc(QByteArrayView key, QByteArrayView iv);
    ~AesCbc();
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;
    // False when the key or IV has the wrong length or the library fails.
    bool isValid() const { return m_context != nullptr; }
    // Encrypts the next part into out, which holds part.size() + blockLength bytes; the number
    // of bytes written, or -1 when the library fails.
    qsizetype encryptPart(QByteArrayView part, char* out);
    // The last block (padding included) into out, which holds blockLength bytes; its length.
    qsizetype finish(char* out);

    // Absent when the key is not 32 bytes or the IV not 16.
    static std::optional<QByteArray> encrypt(QByteArrayView plain, QByteArrayView key,
                                             QByteArrayView iv);
    // The length of the cipher text of a plain text of this length (padding included).
    static qsizetype paddedLength(qsizetype plainLength);
    // Encrypts into out, which holds paddedLength(plain.size()) bytes; false when the key or IV
    // has the wrong length or the library fails.
    static bool encryptInto(QByteArrayView plain, QByteArrayView key, QByteArrayView iv, char* out);
    // Absent also when the input is not a whole, non-empty number of blocks or the padding is
    // not valid PKCS#7.
    static std::optional<QByteArray> decrypt(QByteArrayView cipher, QByteArrayView key,
                                             QByteArrayView iv);

private:
    evp_cipher_ctx_st* m_context = nullptr;
};
