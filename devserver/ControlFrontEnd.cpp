/*
 * Serves the control commands as JSON over HTTP. Each request is copied into a ServiceRequest,
 * answer() matches its path and method and calls the DevServer, and the reply is logged and
 * written to the socket. It keeps no state but a reference to the DevServer, which must outlive
 * it.
 */
#include "ControlFrontEnd.h"

#include "DevServer.h"
#include "DevServerLog.h"
#include "HttpReply.h"
#include "ServiceRequest.h"

#include <QJsonObject>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

HttpReply error(const QString& message, int status = 400)
{
    return HttpReply::json(QJsonObject{{u"error"_s, message}}, status);
}

} // namespace

ControlFrontEnd::ControlFrontEnd(DevServer& server, QObject* parent)
    : QAbstractHttpServer(parent)
    , m_server(server)
{}

// Returns true for every request, as even unknown paths get their 404 from answer().
bool ControlFrontEnd::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const ServiceRequest copy = ServiceRequest::from(request);
    const HttpReply reply = answer(copy);
    qCInfo(lcDevServer).noquote()
        << u"control %1 %2 -> %3"_s.arg(copy.method, copy.path).arg(reply.status);
    socket->write(reply.serialized());
    return true;
}

void ControlFrontEnd::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    socket->write(error(u"not found"_s, 404).serialized());
}

// Each command is matched by path and method together; what falls through is sorted into 405 or
// 404 at the end.
HttpReply ControlFrontEnd::answer(const ServiceRequest& request)
{
    const QUrlQuery query(request.query);
    const QString service = query.queryItemValue(u"service"_s, QUrl::FullyDecoded);
    const bool get = request.method == "GET"_L1;
    const bool post = request.method == "POST"_L1;
    const QString& path = request.path;

    if (path == "/status"_L1 && get)
        return HttpReply::json(m_server.status());
    if (path == "/requests"_L1 && get)
        return HttpReply::json(m_server.journal());
    if (path == "/faults"_L1 && get)
        return HttpReply::json(m_server.faults());
    if (path == "/faults"_L1 && post) {
        QString message;
        // A refused fault changes no reply but this one: the reason goes back with status 400.
        if (!m_server.setFault(service, query.queryItemValue(u"spec"_s, QUrl::FullyDecoded),
                               &message))
            return error(message);
        return HttpReply::json(m_server.faults());
    }
    if (path == "/faults/clear"_L1 && post) {
        // Without a service parameter the value is empty, and clearFaults() then clears all
        // faults.
        m_server.clearFaults(service);
        return HttpReply::json(m_server.faults());
    }
    if (path == "/sessions/expire"_L1 && post)
        return HttpReply::json(QJsonObject{{u"expired"_s, m_server.expireSessions()}});
    if (path == "/reset"_L1 && post) {
        m_server.reset();
        return HttpReply::json(m_server.status());
    }
    // A known path reaching this point had the wrong method. A new command must be added to this
    // list too, or a wrong method on it answers 404.
    if (path == "/status"_L1 || path == "/requests"_L1 || path == "/faults"_L1 ||
        path == "/faults/clear"_L1 || path == "/sessions/expire"_L1 || path == "/reset"_L1)
        return error(u"method not allowed"_s, 405);
    return error(u"not found"_s, 404);
}

} // namespace devserver
