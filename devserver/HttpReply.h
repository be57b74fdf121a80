#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>

namespace devserver {

// One HTTP answer as the back end sends it, written out by hand so a fault can cut its body, and
// so repeated headers (two Set-Cookie lines) go out as separate lines.
struct HttpReply
{
    int status = 200;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpReply text(const QByteArray& text, int status = 200);
    static HttpReply html(const QByteArray& page, int status = 200);
    static HttpReply json(const QJsonValue& value, int status = 200);
    static HttpReply jsonText(const QByteArray& text);
    static HttpReply bytes(const QByteArray& data, const QByteArray& contentType);

    // The status line, headers and body; the Content-Length is that of the body sent.
    QByteArray serialized() const;

    static QByteArray reasonPhrase(int status);
};

} // namespace devserver
