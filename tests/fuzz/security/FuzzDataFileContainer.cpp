// Two properties of the data-file container under one password:
// - whatever the reader accepts is exactly what the writer makes of the plain bytes with the same
//   salts and IV, so nothing reads that the writer could not have written (the seeds named
//   valid-* are such containers, which random bytes almost never are);
// - a container the writer builds from the input (its first 32 bytes as salts and IV when it
//   has that many) reads back to the same plain bytes.
#include "security/DataFileContainer.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QString password = QStringLiteral("fuzz-pass");

void readerAcceptsOnlyWhatTheWriterMakes(QByteArrayView input)
{
    const auto plain = DataFileContainer::decrypt(input, password);
    if (!plain || input[1] != DataFileContainer::passwordOption)
        return;
    const auto again = DataFileContainer::encrypt(*plain, password, input.sliced(2, 8),
                                                  input.sliced(10, 8), input.sliced(18, 16));
    if (!again || *again != input)
        std::abort();
}

void writtenContainerReadsBack(QByteArrayView input)
{
    constexpr qsizetype randomLength =
        2 * DataFileContainer::saltLength + DataFileContainer::ivLength;
    static const QByteArray fixed(randomLength, '\x5a');
    const bool hasRandom = input.size() >= randomLength;
    const QByteArrayView random = hasRandom ? input.first(randomLength) : QByteArrayView(fixed);
    const QByteArrayView plain = hasRandom ? input.sliced(randomLength) : input;
    const auto built = DataFileContainer::encrypt(plain, password, random.first(8),
                                                  random.sliced(8, 8), random.sliced(16, 16));
    if (!built)
        std::abort();
    const auto readBack = DataFileContainer::decrypt(*built, password);
    if (!readBack || *readBack != plain)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    readerAcceptsOnlyWhatTheWriterMakes(input);
    writtenContainerReadsBack(input);
    return 0;
}
