#pragma once

#include <QSslServer>

#include <functional>

namespace devserver {

// The service port's listener: TLS 1.2 or later with the back end's certificate, and, while the
// refusal fault is on, a fatal handshake-failure alert instead of a handshake.
class TlsServer : public QSslServer
{
    Q_OBJECT

public:
    explicit TlsServer(std::function<bool()> refuseHandshake, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void refuse(qintptr handle);

    std::function<bool()> m_refuseHandshake;
};

} // namespace devserver
