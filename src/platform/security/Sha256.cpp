#include "platform/security/Sha256.h"

#include <openssl/evp.h>

QByteArray Sha256::digest(QByteArrayView data)
{
    QByteArray out(digestLength, Qt::Uninitialized);
    unsigned int length = 0;
    // A digest over memory only fails when the library cannot allocate; an empty result says so.
    if (EVP_Digest(data.data(), static_cast<size_t>(data.size()),
                   reinterpret_cast<unsigned char*>(out.data()), &length, EVP_sha256(),
                   nullptr) != 1 ||
        length != digestLength)
        return {};
    return out;
}
