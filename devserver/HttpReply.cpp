/*
 * Builds replies for the common content types and turns a reply into the bytes that go on the
 * socket. The factories only fill the fields, so a caller may still change status, headers or
 * body; serialized() takes the length from the body at that moment and therefore has to come after
 * the last change.
 */
#include "HttpReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace devserver {

HttpReply HttpReply::text(const QByteArray& text, int status)
{
    return HttpReply{status, "text/plain; charset=utf-8", {}, text};
}

HttpReply HttpReply::html(const QByteArray& page, int status)
{
    return HttpReply{status, "text/html; charset=utf-8", {}, page};
}

HttpReply HttpReply::json(const QJsonValue& value, int status)
{
    QByteArray body;
    // QJsonDocument holds only an array or an object, so a bare text, number or boolean is sent as
    // null too.
    if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        body = "null";
    return HttpReply{status, "application/json; charset=utf-8", {}, body};
}

HttpReply HttpReply::jsonText(const QByteArray& text)
{
    return HttpReply{200, "application/json; charset=utf-8", {}, text};
}

HttpReply HttpReply::bytes(const QByteArray& data, const QByteArray& contentType)
{
    return HttpReply{200, contentType, {}, data};
}

QByteArray HttpReply::serialized() const
{
    QByteArray out;
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        out += "Content-Type: " + contentType + "\r\n";
    // These two statuses carry no body in HTTP. The body is still appended below, so it has to be
    // empty for them.
    if (status != 204 && status != 304)
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    out += body;
    return out;
}

QByteArray HttpReply::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 415:
        return "Unsupported Media Type";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    // Clients go by the number, so a code outside the list, such as 418, only needs some phrase
    // here.
    default:
        return "Status";
    }
}

} // namespace devserver
