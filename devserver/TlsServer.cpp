#include "TlsServer.h"

#include "DevServerLog.h"

#include <QTcpSocket>
#include <QTimer>

namespace devserver {

namespace {

// A TLS record: alert (21), version 3.3, length 2, level fatal (2), handshake_failure (40).
constexpr char kHandshakeFailureAlert[] = {0x15, 0x03, 0x03, 0x00, 0x02, 0x02, 0x28};

} // namespace

TlsServer::TlsServer(std::function<bool()> refuseHandshake, QObject* parent)
    : QSslServer(parent)
    , m_refuseHandshake(std::move(refuseHandshake))
{}

void TlsServer::incomingConnection(qintptr handle)
{
    if (m_refuseHandshake && m_refuseHandshake()) {
        refuse(handle);
        return;
    }
    QSslServer::incomingConnection(handle);
}

void TlsServer::refuse(qintptr handle)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    qCInfo(lcDevServer, "TLS handshake refused (fault)");
    // Answer the client's hello with the alert, then close; a silent client is dropped too.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        socket->readAll();
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        socket->write(kHandshakeFailureAlert, sizeof kHandshakeFailureAlert);
        socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(10000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

} // namespace devserver
