// Feeds arbitrary text to the string decipherer. A text it accepts must encipher back to the
// same cipher bytes.
#include "platform/security/Base64.h"
#include "security/PXRCrypter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto plain = PXRCrypter::deciphraData(QString::fromUtf8(bytes));
    if (!plain)
        return 0;
    const auto again = PXRCrypter::enciphraData(*plain);
    if (!again || Base64::decodeStrict(again->toLatin1()) != Base64::decodeStrict(bytes))
        std::abort();
    return 0;
}
