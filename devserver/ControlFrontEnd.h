#pragma once

#include <QAbstractHttpServer>

namespace devserver {

class DevServer;
struct HttpReply;
struct ServiceRequest;

// The control port: plain HTTP on 127.0.0.1 (loopback only, no secrets of any real system) with
// which tests and developers script faults, expire sessions, reset the state and read the journal.
class ControlFrontEnd : public QAbstractHttpServer
{
    Q_OBJECT

public:
    explicit ControlFrontEnd(DevServer& server, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    HttpReply answer(const ServiceRequest& request);

    DevServer& m_server;
};

} // namespace devserver
