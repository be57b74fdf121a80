#pragma once

#include "BackEnd.h"
#include "CertificateStore.h"
#include "DevServerOptions.h"
#include "FaultTable.h"
#include "RequestJournal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <memory>

namespace devserver {

class ControlFrontEnd;
class HttpsFrontEnd;

// The whole development back end: certificates, the service port over TLS, the control port,
// the services with their data and sessions, the faults and the journal.
class DevServer : public QObject
{
    Q_OBJECT

public:
    explicit DevServer(const DevServerOptions& options, QObject* parent = nullptr);
    ~DevServer() override;

    bool start(QString* error);

    quint16 port() const { return m_port; }
    quint16 controlPort() const { return m_controlPort; }
    // The line printed once both ports listen; tests and scripts wait for it.
    QString readyLine() const;

    QJsonObject status() const;
    QJsonArray journal() const;
    QJsonObject faults() const;
    bool setFault(const QString& service, const QString& spec, QString* error);
    void clearFaults(const QString& service);
    int expireSessions();
    void reset();

private:
    bool applyCommandLineFaults(QString* error);

    DevServerOptions m_options;
    CertificateStore m_certificates;
    BackEnd m_backEnd;
    FaultTable m_faults;
    RequestJournal m_journal;
    // After what they refer to, so they are destroyed before it.
    std::unique_ptr<HttpsFrontEnd> m_https;
    std::unique_ptr<ControlFrontEnd> m_control;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
};

} // namespace devserver
