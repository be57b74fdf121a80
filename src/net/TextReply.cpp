/*
 * Keeps the judging of a call apart from the reading of its body: text() ignores the HTTP status,
 * so an error page in valid UTF-8 is returned too.
 */
#include "net/TextReply.h"

#include <QStringDecoder>

bool TextReply::callSucceeded(const NetworkResult& result)
{
    return !result.hasTransportError() && result.httpStatus == 200;
}

std::optional<QString> TextReply::text(const NetworkResult& result)
{
    if (result.hasTransportError())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(result.body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
