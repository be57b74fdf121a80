#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSsl>
#include <QString>
#include <QThread>

#include <optional>
#include <utility>

class QObject;

// An HTTPS/1.1 server on 127.0.0.1 in a thread of its own, so that it answers while the test's
// main thread is blocked in a call. Each path gets a scripted reply; what arrives is recorded.
class LoopbackTlsServer
{
public:
    using Header = std::pair<QByteArray, QByteArray>;

    struct Reply
    {
        int status = 200;
        QList<Header> headers;
        QByteArray body;
        bool silent = false;                  // read the request and never answer
        bool drop = false;                    // read the request and close the connection
        std::optional<qint64> declaredLength; // a Content-Length the body does not fill
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;
        QList<Header> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        bool hasHeader(const QByteArray& name) const;
    };

    // protocol: what the server accepts (TLS 1.2 alone makes the server finish its handshake
    // before the client may send data).
    LoopbackTlsServer(const QString& certificateFile, const QString& keyFile,
                      QSsl::SslProtocol protocol = QSsl::TlsV1_2OrLater);
    ~LoopbackTlsServer();
    LoopbackTlsServer(const LoopbackTlsServer&) = delete;
    LoopbackTlsServer& operator=(const LoopbackTlsServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    // The reply for a path (without query); unknown paths get 404.
    void setReply(const QByteArray& path, const Reply& reply);
    QList<Request> requests() const;
    int completedHandshakes() const;
    int openConnections() const;
    // Application bytes received over every connection.
    qint64 bytesReceived() const;
    // Drops every open connection (ends silent ones).
    void closeConnections();

private:
    void listen(const QString& certificateFile, const QString& keyFile, QSsl::SslProtocol protocol);
    void accept();
    void handleData(QObject* socket);

    QThread m_thread;
    QObject* m_context = nullptr; // lives on m_thread
    QObject* m_server = nullptr;  // lives on m_thread
    quint16 m_port = 0;

    mutable QMutex m_mutex;
    QHash<QByteArray, Reply> m_replies;
    QList<Request> m_requests;
    QHash<QObject*, QByteArray> m_buffers; // network thread only
    int m_handshakes = 0;
    int m_open = 0;
    qint64 m_bytes = 0;
};
