// Feeds arbitrary bytes to the data-file reader. Whatever it accepts must be exactly what the
// writer makes of the plain bytes with the same salts and IV.
#include "security/DataFileContainer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString password = QStringLiteral("fuzz-pass");
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto plain = DataFileContainer::decrypt(input, password);
    if (!plain || input[1] != DataFileContainer::passwordOption)
        return 0;
    const auto again = DataFileContainer::encrypt(*plain, password, input.sliced(2, 8),
                                                  input.sliced(10, 8), input.sliced(18, 16));
    if (!again || *again != input)
        std::abort();
    return 0;
}
