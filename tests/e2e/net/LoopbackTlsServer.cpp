/*
 * Serves scripted HTTP replies over TLS from a worker thread and records what clients send. The
 * constructor starts the thread and runs listen() on it, accept() takes over each connection whose
 * handshake is done, and handleData() collects bytes until a whole request is there, records it
 * and answers. Replies, recorded requests and counters are shared with the calling thread under
 * m_mutex, while the server object, its sockets and m_buffers are touched on the worker thread
 * alone. The constructor, destructor and closeConnections() block until the worker has run their
 * lambda, so calling them from that thread would deadlock.
 */
#include "LoopbackTlsServer.h"

#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

// The first match wins when a name is repeated. An absent header and one with an empty value both
// give an empty array; hasHeader() tells them apart.
QByteArray LoopbackTlsServer::Request::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

bool LoopbackTlsServer::Request::hasHeader(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LoopbackTlsServer::LoopbackTlsServer(const QString& certificateFile, const QString& keyFile,
                                     QSsl::SslProtocol protocol)
{
    m_thread.setObjectName(QStringLiteral("loopback-tls-server"));
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
    // Blocks until listen() has returned, so m_port has its final value before the caller can read
    // it, and it needs no lock.
    QMetaObject::invokeMethod(
        m_context,
        [this, certificateFile, keyFile, protocol] { listen(certificateFile, keyFile, protocol); },
        Qt::BlockingQueuedConnection);
}

LoopbackTlsServer::~LoopbackTlsServer()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (m_server == nullptr)
                return;
            // This is QObject::disconnect(): it cuts the signal connections, not the network ones,
            // so the handlers from accept() do not run while the sockets die with their parent.
            const QList<QSslSocket*> sockets = m_server->findChildren<QSslSocket*>();
            for (QSslSocket* socket : sockets)
                socket->disconnect();
            delete std::exchange(m_server, nullptr);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString LoopbackTlsServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:") + QString::number(m_port);
}

void LoopbackTlsServer::setReply(const QByteArray& path, const Reply& reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

QList<LoopbackTlsServer::Request> LoopbackTlsServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LoopbackTlsServer::completedHandshakes() const
{
    QMutexLocker lock(&m_mutex);
    return m_handshakes;
}

int LoopbackTlsServer::openConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

qint64 LoopbackTlsServer::bytesReceived() const
{
    QMutexLocker lock(&m_mutex);
    return m_bytes;
}

void LoopbackTlsServer::closeConnections()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            if (m_server == nullptr)
                return;
            const QList<QSslSocket*> sockets = m_server->findChildren<QSslSocket*>();
            // abort() can emit disconnected at once. That handler uses deleteLater(), so the
            // pointers in this list stay valid until the loop ends.
            for (QSslSocket* socket : sockets)
                socket->abort();
        },
        Qt::BlockingQueuedConnection);
}

// Any early return leaves m_port at 0 and m_server null, which isListening() reports as false. The
// key is read as an EC key, so an RSA key file would not load.
void LoopbackTlsServer::listen(const QString& certificateFile, const QString& keyFile,
                               QSsl::SslProtocol protocol)
{
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(certificate.readAll(), QSsl::Pem));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(protocol);

    auto* server = new QSslServer;
    server->setSslConfiguration(tls);
    QObject::connect(server, &QSslServer::pendingConnectionAvailable, server, [this] { accept(); });
    // Port 0 lets the system pick a free port, which serverPort() then tells.
    if (!server->listen(QHostAddress::LocalHost, 0)) {
        delete server;
        return;
    }
    m_server = server;
    m_port = server->serverPort();
}

void LoopbackTlsServer::accept()
{
    auto* server = static_cast<QSslServer*>(m_server);
    // One signal may stand for several waiting connections, so the queue is drained. QSslServer
    // queues a socket after its handshake, which is why m_handshakes counts completed ones.
    while (server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        socket->setParent(server);
        {
            QMutexLocker lock(&m_mutex);
            ++m_handshakes;
            ++m_open;
        }
        QObject::connect(socket, &QTcpSocket::readyRead, server,
                         [this, socket] { handleData(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, server, [this, socket] {
            m_buffers.remove(socket);
            {
                QMutexLocker lock(&m_mutex);
                --m_open;
            }
            socket->deleteLater();
        });
        // Data that came before readyRead was connected raises no new signal, so it is read here.
        // The lock above is already released, as handleData() takes the same non-recursive mutex.
        if (socket->bytesAvailable() > 0)
            handleData(socket);
    }
}

void LoopbackTlsServer::handleData(QObject* object)
{
    auto* socket = static_cast<QSslSocket*>(object);
    const QByteArray data = socket->readAll();
    {
        QMutexLocker lock(&m_mutex);
        m_bytes += data.size();
    }
    // A request may arrive in pieces. Each call appends to the socket's buffer and parses again
    // from the start until headers and body are complete.
    QByteArray& buffer = m_buffers[socket];
    buffer.append(data);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    // The cut at headerEnd removes the last line's CR, while the other lines keep theirs; hence
    // the endsWith test below.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // The raw value, less the one line end; a stray CR or LF inside would be visible.
        QByteArray value = line.mid(colon + 1);
        if (value.endsWith('\r'))
            value.chop(1);
        // One space goes, further ones stay: "X:  v" is recorded as " v".
        if (value.startsWith(' '))
            value.remove(0, 1);
        request.headers.append({line.left(colon), value});
        if (line.left(colon).compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.trimmed().toLongLong();
    }
    // With headerEnd 21 the body starts at 25, so a Content-Length of 5 needs 30 bytes in the
    // buffer. Without that header, length is 0 and the request is complete.
    if (buffer.size() - (headerEnd + 4) < length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);

    const qsizetype query = request.target.indexOf('?');
    const QByteArray path = query < 0 ? request.target : request.target.left(query);
    Reply reply;
    {
        // The request is recorded before the reply is looked at, so silent and dropped requests
        // show up in requests() too.
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        reply =
            m_replies.value(path, Reply{404, {}, QByteArrayLiteral("not found"), false, false, {}});
    }
    if (reply.silent)
        return;
    // abort() may run the disconnected handler, which removes this socket's entry from m_buffers;
    // the buffer reference must not be used afterwards.
    if (reply.drop) {
        socket->abort();
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const Header& header : std::as_const(reply.headers))
        response += header.first + ": " + header.second + "\r\n";
    // A declaredLength of 10 with the body "abc" announces ten bytes and sends three before the
    // close.
    response +=
        "Content-Length: " + QByteArray::number(reply.declaredLength.value_or(reply.body.size())) +
        "\r\n";
    response += "Connection: close\r\n\r\n" + reply.body;
    socket->write(response);
    // Closes after the pending bytes are written, unlike abort(), which discards them.
    socket->disconnectFromHost();
}
