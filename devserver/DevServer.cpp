/*
 * Joins the parts of the development server and runs them on two loopback listeners, one with TLS
 * for the services and one plain for control. start() must succeed before the ports and the ready
 * line mean anything. The HTTPS front end shares the back end, faults and journal with this
 * object, so changes made through the control port act on the same state that service calls use.
 */
#include "DevServer.h"

#include "ControlFrontEnd.h"
#include "DevServerLog.h"
#include "HttpsFrontEnd.h"
#include "TlsServer.h"

#include <QSslConfiguration>
#include <QTcpServer>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

// options.dataSet must be a name that Scale::named() knows, as its result is dereferenced
// unchecked; DevServerOptions::parse refuses others.
DevServer::DevServer(const DevServerOptions& options, QObject* parent)
    : QObject(parent)
    , m_options(options)
    , m_certificates(options.stateDirectory)
    , m_backEnd(options.seed, options.size, options.sessionLifetimeSeconds,
                *devserver::ReferenceData::Scale::named(options.dataSet))
    , m_https(std::make_unique<HttpsFrontEnd>(m_backEnd, m_faults, m_journal))
    , m_control(std::make_unique<ControlFrontEnd>(*this))
{}

DevServer::~DevServer() = default;

// Returns false at the first failing step, with the reason in *error. The faults come first, so a
// mistyped one stops the start before any certificate file is touched.
bool DevServer::start(QString* error)
{
    if (!applyCommandLineFaults(error))
        return false;
    if (!m_certificates.ensure(error))
        return false;
    if (m_certificates.madeNewAuthority())
        qCInfo(lcDevServer).noquote()
            << "made a new certificate authority:" << m_certificates.caFile();
    else if (m_certificates.madeNewCertificate())
        qCInfo(lcDevServer).noquote()
            << "made a new server certificate:" << m_certificates.certificateFile();

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The server's own certificate must come first in the chain, followed by its issuer.
    tls.setLocalCertificateChain({m_certificates.certificate(), m_certificates.caCertificate()});
    tls.setPrivateKey(m_certificates.privateKey());
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // Clients are not asked for a certificate of their own.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);

    // The lambda looks at m_faults whenever it is called, so it sees faults set after the start as
    // well.
    auto listener = std::make_unique<TlsServer>([this] { return m_faults.refusesHandshake(); });
    listener->setSslConfiguration(tls);
    listener->setHandshakeTimeout(10000);
    if (!listener->listen(QHostAddress::LocalHost, m_options.port)) {
        *error =
            u"cannot listen on 127.0.0.1:%1: %2"_s.arg(m_options.port).arg(listener->errorString());
        return false;
    }
    // Read back from the listener, because option 0 lets the system pick the port.
    m_port = listener->serverPort();
    m_https->bind(listener.release()); // the front end owns its listener from here

    auto controlListener = std::make_unique<QTcpServer>();
    if (!controlListener->listen(QHostAddress::LocalHost, m_options.controlPort)) {
        *error = u"cannot listen on 127.0.0.1:%1 (control): %2"_s.arg(m_options.controlPort)
                     .arg(controlListener->errorString());
        return false;
    }
    m_controlPort = controlListener->serverPort();
    m_control->bind(controlListener.release());
    return true;
}

// The two paths go in with one arg() call, so a "%4" inside the first path is not taken for a
// placeholder.
QString DevServer::readyLine() const
{
    return u"kestrova-devserver listening on https://127.0.0.1:%1 control=%2 ca=%3 cert=%4"_s
        .arg(m_port)
        .arg(m_controlPort)
        .arg(m_certificates.caFile(), m_certificates.certificateDerFile());
}

QJsonObject DevServer::status() const
{
    // The seed is widened to qint64 because QJsonValue has no constructor for an unsigned 32-bit
    // number.
    return QJsonObject{
        {u"baseUrl"_s, u"https://127.0.0.1:%1"_s.arg(m_port)},
        {u"port"_s, m_port},
        {u"controlPort"_s, m_controlPort},
        {u"caFile"_s, m_certificates.caFile()},
        {u"certificateFile"_s, m_certificates.certificateDerFile()},
        {u"seed"_s, qint64(m_options.seed)},
        {u"size"_s, m_options.size},
        {u"dataSet"_s, m_options.dataSet},
        {u"liveSessions"_s, m_backEnd.sessions().liveCount()},
        {u"faults"_s, m_faults.toJson()},
        {u"services"_s, QJsonArray::fromStringList(m_backEnd.servicePaths())},
    };
}

QJsonArray DevServer::journal() const
{
    return m_journal.toJson();
}

QJsonObject DevServer::faults() const
{
    return m_faults.toJson();
}

// The spec is parsed before the service name is looked at, so with both wrong the error is about
// the spec. Nothing is stored unless both pass.
bool DevServer::setFault(const QString& service, const QString& spec, QString* error)
{
    const std::optional<FaultRule> parsed = FaultRule::parse(spec, error);
    if (!parsed)
        return false;
    const QString key = FaultTable::normalized(service);
    // The name for every service is no real path, so it has to skip the isService() test.
    if (key != FaultTable::kEveryService && !m_backEnd.isService(key)) {
        *error = u"no such service \"%1\""_s.arg(service);
        return false;
    }
    return m_faults.set(key, *parsed, error);
}

void DevServer::clearFaults(const QString& service)
{
    if (service.isEmpty())
        m_faults.clearAll();
    else
        m_faults.clear(service);
}

int DevServer::expireSessions()
{
    return m_backEnd.expireSessions();
}

// Clearing drops the command line's faults too, so they are applied again. The error is ignored
// because start() has already accepted the same texts.
void DevServer::reset()
{
    m_backEnd.reset();
    m_journal.clear();
    m_faults.clearAll();
    QString ignored;
    applyCommandLineFaults(&ignored);
}

bool DevServer::applyCommandLineFaults(QString* error)
{
    for (const QString& fault : std::as_const(m_options.faults)) {
        // Splits at the first "=", so the fault itself may contain more of them. An index of 0
        // means an empty service name and is refused like a missing "=", with the default reason;
        // otherwise setFault() supplies the reason.
        const qsizetype equals = fault.indexOf(u'=');
        QString reason = u"expected SERVICE=FAULT"_s;
        if (equals <= 0 || !setFault(fault.left(equals), fault.mid(equals + 1), &reason)) {
            *error = u"--fault %1: %2"_s.arg(fault, reason);
            return false;
        }
    }
    return true;
}

} // namespace devserver
