/*
 * Draws random bytes from OpenSSL into a fresh buffer and turns a bad count, a failure scheduled
 * by a test or a generator error alike into an absent result.
 */
#include "platform/security/SecureRandom.h"

#include <openssl/rand.h>

#include <limits>

std::optional<QByteArray> SecureRandom::bytes(qsizetype count)
{
    if (count < 0 || count > std::numeric_limits<int>::max() || failingDraw().shouldFail())
        return std::nullopt;
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

FaultCounter& SecureRandom::failingDraw()
{
    static FaultCounter counter;
    return counter;
}
