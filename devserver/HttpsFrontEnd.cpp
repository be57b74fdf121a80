/*
 * Carries each request from the socket through fault, back end, log and journal to the written
 * reply. A fault can replace the back end's answer, alter it afterwards, or govern whether and
 * when bytes are sent. The back end is therefore not called for a replaced answer or a hang, but
 * it is for a dropped one. Logging and recording come before the write, so a delayed exchange is
 * in the journal before the client has its reply.
 */
#include "HttpsFrontEnd.h"

#include "BackEnd.h"
#include "DevServerLog.h"
#include "FaultTable.h"
#include "JsonFaults.h"
#include "RequestJournal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// The answer a fault puts in place of the service's own, if it replaces it.
std::optional<HttpReply> faultReply(const FaultRule& fault)
{
    // There is no default case, so a compiler can warn when a new kind is missing from the list.
    switch (fault.kind) {
    case FaultRule::Kind::Status: {
        HttpReply reply =
            HttpReply::html("<!DOCTYPE html><html><body><h1>" +
                                HttpReply::reasonPhrase(fault.status) + "</h1></body></html>",
                            fault.status);
        // serialized() sends no Content-Length for these, and a client would take body bytes as
        // the start of the next reply.
        if (fault.status == 204 || fault.status == 304)
            reply.body.clear();
        return reply;
    }
    case FaultRule::Kind::Html:
        return HttpReply::html(BackEnd::loginPage());
    case FaultRule::Kind::EmptyArray:
        return HttpReply::jsonText("[]");
    case FaultRule::Kind::EmptyObject:
        return HttpReply::jsonText("{}");
    case FaultRule::Kind::Null:
        return HttpReply::jsonText("null");
    case FaultRule::Kind::Body: {
        QByteArray body = fault.body;
        // The file is read on each request, so a change to it shows in the next answer.
        if (!fault.file.isEmpty()) {
            QFile file(fault.file);
            if (!file.open(QIODevice::ReadOnly))
                return HttpReply::text("The fault's file cannot be read: " + fault.file.toUtf8(),
                                       500);
            body = file.readAll();
        }
        HttpReply reply = HttpReply::bytes(body, fault.contentType);
        reply.status = fault.status;
        return reply;
    }
    case FaultRule::Kind::None:
    case FaultRule::Kind::Truncated:
    case FaultRule::Kind::Hang:
    case FaultRule::Kind::Handshake:
    case FaultRule::Kind::WrongKind:
    case FaultRule::Kind::NonObjects:
    case FaultRule::Kind::Numbers:
    case FaultRule::Kind::MissingKey:
    case FaultRule::Kind::OtherDates:
    case FaultRule::Kind::LongText:
    case FaultRule::Kind::Deep:
    case FaultRule::Kind::WrongTypes:
    case FaultRule::Kind::Drop:
        break;
    }
    return std::nullopt;
}

} // namespace

HttpsFrontEnd::HttpsFrontEnd(BackEnd& backEnd, FaultTable& faults, RequestJournal& journal,
                             QObject* parent)
    : QAbstractHttpServer(parent)
    , m_backEnd(backEnd)
    , m_faults(faults)
    , m_journal(journal)
{}

bool HttpsFrontEnd::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    ServiceRequest copy = ServiceRequest::from(request);
    const FaultRule fault =
        m_backEnd.isService(copy.path) ? m_faults.lookup(copy.path) : FaultRule{};
    const QString faultText = fault.isEmpty() ? QString() : fault.text();

    if (fault.kind == FaultRule::Kind::Hang) {
        qCInfo(lcDevServer).noquote() << copy.method << copy.path << "-> no answer (fault hang)";
        m_journal.record({std::move(copy), 0, faultText, {}});
        // Returning true tells the server the request is taken care of; with false it would call
        // missingHandler(), which does answer.
        return true;
    }

    HttpReply reply;
    if (std::optional<HttpReply> replaced = faultReply(fault))
        reply = *replaced;
    else
        reply = m_backEnd.handle(copy);
    if (devserver::JsonFaults::reshapes(fault) && reply.status == 200)
        reply.body = devserver::JsonFaults::reshape(fault, reply.body);
    // A body of 101 bytes is cut to 50; at least one byte is kept, and an empty body stays empty.
    // The length is computed later from the cut body, so the client sees a complete HTTP reply
    // whose content stops halfway.
    if (fault.kind == FaultRule::Kind::Truncated)
        reply.body.truncate(qMax<qsizetype>(1, reply.body.size() / 2));

    QList<QByteArray> setCookies;
    for (const auto& [name, value] : reply.headers) {
        if (name.compare("set-cookie", Qt::CaseInsensitive) == 0)
            setCookies.append(value);
    }
    // Built before record(), since copy is moved from there and its method and path can no longer
    // be relied on.
    QString line = u"%1 %2 -> %3"_s.arg(copy.method, copy.path).arg(reply.status);
    if (!faultText.isEmpty())
        line += u" (fault %1)"_s.arg(faultText);
    qCInfo(lcDevServer).noquote() << line;
    m_journal.record({std::move(copy), reply.status, faultText, setCookies});

    if (fault.kind == FaultRule::Kind::Drop) {
        // Handled (an order is taken in) but never answered: the caller cannot know.
        const QPointer<QTcpSocket> target(socket);
        // The socket as context cancels the timer when the socket is destroyed. Even a delay of 0
        // closes only from the event loop, after this method has returned.
        QTimer::singleShot(fault.delayMs, socket, [target] {
            if (target)
                target->disconnectFromHost();
        });
        return true;
    }
    const QByteArray bytes = reply.serialized();
    if (fault.delayMs > 0) {
        const QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(fault.delayMs, socket, [target, bytes] {
            if (target && target->state() == QAbstractSocket::ConnectedState)
                target->write(bytes);
        });
    } else {
        socket->write(bytes);
    }
    return true;
}

void HttpsFrontEnd::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    // Goes out without a fault, log line or journal entry.
    socket->write(HttpReply::text("Not found", 404).serialized());
}

} // namespace devserver
