// Feeds arbitrary bytes to the judge of the load's replies: whatever it passes, the platform's
// JSON reader must parse as an array or object (so a written data file always imports).
#include "sync/JsonSyntax.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!JsonSyntax::isArrayOrObject(text))
        return 0;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || (!document.isArray() && !document.isObject()))
        std::abort();
    return 0;
}
