#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Starts the development back end (kestrova-devserver) on free loopback ports with a private
// state folder, waits for its ready line, and stops it again. Its control calls block plainly on
// a loopback socket (no event loop), so any test thread may make them. The server's log goes to
// a file in the state folder (log()).
class DevServerProcess
{
public:
    struct ControlReply
    {
        int status = 0; // 0: the control port did not answer
        QByteArray body;
    };

    // extraArguments go to the server as they are (e.g. "--fault", "Services/GetClientById=html").
    // Without a state folder a temporary one is made and removed with this object.
    explicit DevServerProcess(QStringList extraArguments = {}, QString stateDirectory = {});
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // Starts the server and waits (at most timeoutMs) for it to listen; false with errorString().
    bool start(int timeoutMs = 30000);
    // Stops the server; true when it ended by itself with exit code 0 (a sanitizer finding or a
    // crash gives false). Nothing running counts as true.
    bool stop();
    bool isRunning() const;
    // The server's process id while it runs, else 0 (a test may end it abruptly).
    qint64 processId() const;
    QString errorString() const { return m_error; }

    QUrl baseUrl() const; // https://127.0.0.1:PORT, no trailing slash
    quint16 port() const { return m_port; }
    quint16 controlPort() const { return m_controlPort; }
    QString caFile() const { return m_caFile; }                   // PEM
    QString certificateFile() const { return m_certificateFile; } // DER, for a pinned certificate
    QList<QSslCertificate> caCertificates() const;
    QString stateDirectory() const { return m_stateDirectory; }
    QByteArray log() const;

    // The control port (see kestrova-devserver --help).
    ControlReply control(const QByteArray& method, const QString& path,
                         const QList<QPair<QString, QString>>& query = {}) const;
    bool setFault(const QString& service, const QString& spec) const;
    bool clearFaults(const QString& service = QString()) const;
    bool expireSessions() const;
    bool reset() const;
    QJsonObject status() const;
    QJsonArray requests() const;

    static QString executablePath();

private:
    QStringList m_arguments;
    std::unique_ptr<QTemporaryDir> m_temporaryState;
    QString m_stateDirectory;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
    QString m_caFile;
    QString m_certificateFile;
};
