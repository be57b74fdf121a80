#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

TestCertificates::TestCertificates()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString loopback = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    if (makeCa(QStringLiteral("ca")) && makeCa(QStringLiteral("otherCa")) &&
        makeServer(QStringLiteral("loopback"), QStringLiteral("ca"), loopback) &&
        makeServer(QStringLiteral("loopback2"), QStringLiteral("ca"), loopback) &&
        makeServer(QStringLiteral("otherHost"), QStringLiteral("ca"),
                   QStringLiteral("DNS:other.example")) &&
        makeServer(QStringLiteral("untrusted"), QStringLiteral("otherCa"), loopback) &&
        makeServer(QStringLiteral("elsewhereCnIp"), QStringLiteral("ca"),
                   QStringLiteral("DNS:elsewhere.invalid"), QStringLiteral("127.0.0.1")) &&
        makeServer(QStringLiteral("elsewhereCnLocalhost"), QStringLiteral("ca"),
                   QStringLiteral("DNS:elsewhere.invalid"), QStringLiteral("localhost")) &&
        makeServer(QStringLiteral("ipAsName"), QStringLiteral("ca"),
                   QStringLiteral("DNS:127.0.0.1"), QStringLiteral("127.0.0.1")) &&
        makeServer(QStringLiteral("ipOnly"), QStringLiteral("ca"), QStringLiteral("IP:127.0.0.1"),
                   QStringLiteral("elsewhere.invalid")))
        return;
    if (m_error.isEmpty())
        m_error = QStringLiteral("certificate generation failed");
}

QString TestCertificates::trustedCaFile() const
{
    return path(QStringLiteral("ca.pem"));
}

QString TestCertificates::certificateFile(const QString& name) const
{
    return path(name + QStringLiteral(".pem"));
}

QString TestCertificates::keyFile(const QString& name) const
{
    return path(name + QStringLiteral(".key"));
}

QString TestCertificates::path(const QString& file) const
{
    return QDir(m_dir.path()).filePath(file);
}

bool TestCertificates::run(const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) +
                  QStringLiteral(": ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

bool TestCertificates::makeCa(const QString& name)
{
    return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=Throw-away ") + name,
                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

bool TestCertificates::makeServer(const QString& name, const QString& ca,
                                  const QString& subjectAltName, const QString& commonName)
{
    QFile extensions(path(name + QStringLiteral(".ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\nsubjectAltName=");
    extensions.write(subjectAltName.toLatin1());
    extensions.write("\n");
    extensions.close();
    return run({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                name + QStringLiteral(".csr"), QStringLiteral("-subj"),
                QStringLiteral("/CN=") + (commonName.isEmpty() ? name : commonName)}) &&
           run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                name + QStringLiteral(".csr"), QStringLiteral("-CA"), ca + QStringLiteral(".pem"),
                QStringLiteral("-CAkey"), ca + QStringLiteral(".key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), name + QStringLiteral(".ext")});
}
