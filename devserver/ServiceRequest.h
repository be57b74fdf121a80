#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QHttpServerRequest;

namespace devserver {

// A copy of what the back end needs of one request, so it can be answered after the server's own
// request object has moved on (a delayed answer).
struct ServiceRequest
{
    QString method;
    QString path;  // as sent, with its leading slash
    QString query; // the query text without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (letter case ignored), or an empty value.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;

    static ServiceRequest from(const QHttpServerRequest& request);
};

} // namespace devserver
