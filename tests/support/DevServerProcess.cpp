/*
 * Runs the development back end as a child process and talks to its control port. start() launches
 * it, reads its output until the ready line and takes the ports and certificate paths from there;
 * until then port() and controlPort() are 0. The control functions build on control(), which sends
 * one blocking HTTP request for each call and opens a new connection for it. stop() ends the
 * process and reports whether it ended well; the state folder and its log outlive it, so a later
 * start() continues with the same folder.
 */
#include "support/DevServerProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kControlTimeoutMs = 10000;

} // namespace

DevServerProcess::DevServerProcess(QStringList extraArguments, QString stateDirectory)
    : m_arguments(std::move(extraArguments))
    , m_stateDirectory(std::move(stateDirectory))
{
    if (m_stateDirectory.isEmpty()) {
        // The temporary folder belongs to this object and is removed with it. The destructor body
        // stops the server before the members go, so the folder isn't removed under a running
        // process.
        m_temporaryState = std::make_unique<QTemporaryDir>();
        m_stateDirectory = QDir(m_temporaryState->path()).filePath(u"state"_s);
    }
}

DevServerProcess::~DevServerProcess()
{
    stop();
}

QString DevServerProcess::executablePath()
{
    // The environment variable wins over the path built into the test.
    const QString fromEnvironment = qEnvironmentVariable("KESTROVA_DEVSERVER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStringLiteral(KESTROVA_DEVSERVER_EXECUTABLE);
}

bool DevServerProcess::start(int timeoutMs)
{
    stop();
    m_error.clear();
    QDir().mkpath(m_stateDirectory);
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(executablePath());
    // Port 0 lets the system choose free ports, so servers of parallel tests don't collide. The
    // ready line tells which ones were chosen.
    m_process->setArguments(QStringList{u"--state-dir"_s, m_stateDirectory, u"--port"_s, u"0"_s,
                                        u"--control-port"_s, u"0"_s} +
                            m_arguments);
    m_process->setStandardErrorFile(QDir(m_stateDirectory).filePath(u"devserver.log"_s),
                                    QIODevice::Append);
    // A test that dies must not leave its server behind on the shared machine.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start(QIODevice::ReadOnly);
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = u"cannot start %1: %2"_s.arg(executablePath(), m_process->errorString());
        m_process.reset();
        return false;
    }

    // A line with ":40001 control=40002" sets m_port to 40001 and m_controlPort to 40002. The
    // paths are matched as \S+, so they can't contain spaces.
    static const QRegularExpression ready(
        uR"(^kestrova-devserver listening on https://127\.0\.0\.1:(\d+) control=(\d+) ca=(\S+) cert=(\S+)$)"_s);
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray output;
    while (!deadline.hasExpired()) {
        // A line already buffered is read at once; waiting for new data first could block until
        // the deadline. The inner loop takes whole lines only, and half a line stays buffered
        // until its rest arrives.
        if (m_process->canReadLine() ||
            m_process->waitForReadyRead(int(deadline.remainingTime()))) {
            while (m_process->canReadLine()) {
                const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
                const QRegularExpressionMatch match = ready.match(line);
                if (match.hasMatch()) {
                    m_port = quint16(match.captured(1).toUInt());
                    m_controlPort = quint16(match.captured(2).toUInt());
                    m_caFile = match.captured(3);
                    m_certificateFile = match.captured(4);
                    return true;
                }
                // Lines other than the ready line are kept for the error message.
                output += line.toUtf8() + '\n';
            }
        }
        // A server that has already exited won't get ready, so the rest of the timeout isn't
        // waited out.
        if (m_process->state() != QProcess::Running)
            break;
    }
    m_error = u"the development back end did not get ready; output:\n%1\nlog:\n%2"_s.arg(
        QString::fromUtf8(output), QString::fromUtf8(log()));
    // stop() leaves m_error alone, so the message survives it.
    stop();
    return false;
}

bool DevServerProcess::stop()
{
    if (!m_process)
        return true;
    bool clean = true;
    if (m_process->state() != QProcess::NotRunning) {
        // On Unix this sends SIGTERM. A server that merely died of it would count as a crash, so
        // true needs one that handles the signal and returns 0. With the wait after kill(), stop()
        // can block for about 20 seconds.
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(10000);
            clean = false;
        }
    }
    // Also covers a server that ended before stop() was called: a crash or a nonzero exit code
    // still gives false.
    clean = clean && m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    m_process.reset();
    m_port = 0;
    m_controlPort = 0;
    return clean;
}

qint64 DevServerProcess::processId() const
{
    return m_process ? m_process->processId() : 0;
}

bool DevServerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QUrl DevServerProcess::baseUrl() const
{
    return QUrl(u"https://127.0.0.1:%1"_s.arg(m_port));
}

QList<QSslCertificate> DevServerProcess::caCertificates() const
{
    return QSslCertificate::fromPath(m_caFile, QSsl::Pem);
}

QByteArray DevServerProcess::log() const
{
    QFile file(QDir(m_stateDirectory).filePath(u"devserver.log"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

DevServerProcess::ControlReply
DevServerProcess::control(const QByteArray& method, const QString& path,
                          const QList<QPair<QString, QString>>& query) const
{
    QUrl url;
    url.setPath(path);
    if (!query.isEmpty()) {
        QUrlQuery items;
        // Keys and values are encoded beforehand so that separators inside them survive: "a&b=c"
        // travels as "a%26b%3Dc" and remains one value.
        for (const auto& [key, value] : query)
            items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                               QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(items);
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_controlPort);
    // A default reply has status 0, which the callers comparing with 200 take as failure.
    if (!socket.waitForConnected(kControlTimeoutMs))
        return {};
    socket.write(method + ' ' + url.toEncoded() +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Content-Length: 0\r\nConnection: close\r\n\r\n");
    if (!socket.waitForBytesWritten(kControlTimeoutMs))
        return {};

    // The reply carries a Content-Length; read the head, then exactly that many bytes.
    const QDeadlineTimer deadline(kControlTimeoutMs);
    QByteArray data;
    qsizetype headEnd = -1;
    qsizetype length = -1;
    while (!deadline.hasExpired()) {
        // The 4 is the blank line "\r\n\r\n" that ends the head. With headEnd 100 and a length of
        // 16, reading stops once 120 bytes are there.
        if (headEnd >= 0 && data.size() - headEnd - 4 >= length)
            break;
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return {};
        data += socket.readAll();
        // headEnd is set only once, so the length is parsed a single time, when the head is
        // complete.
        if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
            static const QRegularExpression contentLength(
                u"\r\ncontent-length:\\s*(\\d+)"_s, QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch match =
                contentLength.match(QString::fromLatin1(data.left(headEnd)));
            // Without the header the length is 0, and the reply's body comes back empty.
            length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        }
    }
    if (headEnd < 0)
        return {};
    const QList<QByteArray> statusLine = data.left(data.indexOf("\r\n")).split(' ');
    // "HTTP/1.1 200 OK" splits into three parts, and the second gives 200. value() yields an empty
    // part when there is none, which becomes status 0.
    return ControlReply{statusLine.value(1).toInt(), data.mid(headEnd + 4, length)};
}

bool DevServerProcess::setFault(const QString& service, const QString& spec) const
{
    return control("POST", u"/faults"_s, {{u"service"_s, service}, {u"spec"_s, spec}}).status ==
           200;
}

bool DevServerProcess::clearFaults(const QString& service) const
{
    // An empty service sends no query at all, rather than one with an empty name.
    if (service.isEmpty())
        return control("POST", u"/faults/clear"_s).status == 200;
    return control("POST", u"/faults/clear"_s, {{u"service"_s, service}}).status == 200;
}

bool DevServerProcess::expireSessions() const
{
    return control("POST", u"/sessions/expire"_s).status == 200;
}

bool DevServerProcess::reset() const
{
    return control("POST", u"/reset"_s).status == 200;
}

QJsonObject DevServerProcess::status() const
{
    // No answer leaves an empty body, which parses to an empty object, so a caller can't tell it
    // from an empty status. The same holds for the array from requests().
    return QJsonDocument::fromJson(control("GET", u"/status"_s).body).object();
}

QJsonArray DevServerProcess::requests() const
{
    return QJsonDocument::fromJson(control("GET", u"/requests"_s).body).array();
}
