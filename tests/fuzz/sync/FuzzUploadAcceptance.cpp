// Feeds arbitrary reply bodies to the upload's acceptance rule. Whatever it accepts must carry
// the back end's reference form and must not be a markup page: an accepted record is deleted.
#include "sync/UploadAcceptance.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NetworkResult result;
    result.httpStatus = 200;
    result.body = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!UploadAcceptance::isAccepted(result))
        return 0;

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(result.body);
    if (decoder.hasError() || text.size() <= 1 || text.contains(QLatin1String("error")))
        std::abort();
    const qsizetype open = text.indexOf(u'[');
    const qsizetype close = text.indexOf(u']');
    const qsizetype colon = text.indexOf(u':', open);
    if (open < 0 || close < open || colon < open || colon > close)
        std::abort();
    qsizetype first = 0;
    while (first < text.size() && (text.at(first).isSpace() || text.at(first) == QChar(0xFEFF)))
        ++first;
    if (first < text.size() && text.at(first) == u'<')
        std::abort();
    // The same body at any other status, or after a failed call, is never accepted.
    result.httpStatus = 500;
    if (UploadAcceptance::isAccepted(result))
        std::abort();
    return 0;
}
