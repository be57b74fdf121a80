// Feeds arbitrary text to the hex parser and the key and IV buffers built from it.
#include "security/AES256Encryption.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString hex =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray parsed = AES256Encryption::dataFromHexString(hex);
    // Every byte takes at least two characters of the lower-cased text.
    if (parsed.size() > hex.toLower().size() / 2)
        std::abort();
    const QByteArray key = AES256Encryption::fillDataArray(33, hex);
    if (key.size() != 33 || key.first(qMin<qsizetype>(33, parsed.size())) !=
                                parsed.first(qMin<qsizetype>(33, parsed.size())))
        std::abort();
    return 0;
}
