/*
 * Creates short-lived EC keys and certificates by running the openssl tool in a temporary folder.
 * The constructor makes two CAs and then a fixed set of server certificates; makeServer() can add
 * more afterwards. Every openssl call goes through run(), which works inside the folder, so the
 * commands name files relatively while Qt code uses path() for the same files. The folder is
 * removed with the object, so the object must outlive any use of the paths it hands out.
 */
#include "TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// The && chain stops at the first failure. Both CAs come first, because signing a server
// certificate reads the CA's .pem and .key files.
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
                   QStringLiteral("elsewhere.invalid")) &&
        makeExpired(QStringLiteral("expired"), QStringLiteral("ca"), loopback) &&
        makeSelfSigned(QStringLiteral("selfSigned"), loopback))
        return;
    // A failed openssl call has already left its own message. This text covers failures without
    // one, such as an extension file that could not be opened.
    if (m_error.isEmpty())
        m_error = QStringLiteral("certificate generation failed");
}

QString TestCertificates::trustedCaFile() const
{
    return path(QStringLiteral("ca.pem"));
}

// Builds the path without looking for the file, so an unknown name gives a path to nothing and the
// error shows when the caller opens it.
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

// Runs one openssl command to its end and returns true for a normal exit with code 0. On failure
// m_error gets the command line and the tool's error output. Nothing clears m_error again, so a
// failed makeServer() call from a test also turns isValid() false.
bool TestCertificates::run(const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    // waitForFinished() also returns false when the tool could not be started, so a machine
    // without openssl ends up here and not in a later step.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl ") + arguments.join(QLatin1Char(' ')) +
                  QStringLiteral(": ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }
    return true;
}

// Makes a self-signed certificate with the rights to sign others. With -nodes the key is stored
// without a passphrase, so neither this command nor a later signing stops to ask for one.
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
    // The extensions go into a file for the signing step, because x509 -req does not take them
    // over from the request by default.
    extensions.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\nsubjectAltName=");
    extensions.write(subjectAltName.toLatin1());
    extensions.write("\n");
    // Closing writes out the buffered text; openssl would otherwise read an incomplete file.
    extensions.close();
    // The && keeps the signing from running without a request. -CAcreateserial makes the CA's
    // serial file when it is missing, so the first signing by each CA needs no preparation.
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

bool TestCertificates::makeExpired(const QString& name, const QString& ca,
                                   const QString& subjectAltName)
{
    // The x509 command dates a certificate from now; the ca command takes given dates, and
    // wants a configuration, a database and a serial file of its own.
    QFile configuration(path(name + QStringLiteral(".cnf")));
    QFile extensions(path(name + QStringLiteral(".ext")));
    QFile database(path(name + QStringLiteral(".index")));
    QFile serial(path(name + QStringLiteral(".serial")));
    // Opening the database for writing creates it, and an empty file is all the ca command needs
    // to begin with.
    if (!configuration.open(QIODevice::WriteOnly) || !extensions.open(QIODevice::WriteOnly) ||
        !database.open(QIODevice::WriteOnly) || !serial.open(QIODevice::WriteOnly))
        return false;
    // For "expired" the configuration names expired.index and expired.serial. The policy demands a
    // common name and nothing else, which the request below supplies. new_certs_dir is the working
    // folder, where the ca command puts a second copy named after the serial number.
    configuration.write("[ca]\ndefault_ca=throwaway\n[throwaway]\ndatabase=" + name.toLatin1() +
                        ".index\nnew_certs_dir=.\nserial=" + name.toLatin1() +
                        ".serial\ndefault_md=sha256\npolicy=anything\n[anything]\n"
                        "commonName=supplied\n");
    extensions.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                     "extendedKeyUsage=serverAuth\nsubjectAltName=" +
                     subjectAltName.toLatin1() + "\n");
    // The ca command reads the next serial number from this file, as hexadecimal digits.
    serial.write("01\n");
    // All four files must be closed, and so flushed, before openssl opens them.
    configuration.close();
    extensions.close();
    database.close();
    serial.close();
    // -batch signs without asking for confirmation, which nobody could give here. The two dates
    // span 1 January to 1 February 2020, so the certificate has run out by any later clock, while
    // its chain and names are otherwise those of "loopback".
    return run({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                name + QStringLiteral(".csr"), QStringLiteral("-subj"),
                QStringLiteral("/CN=") + name}) &&
           run({QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"),
                QStringLiteral("-config"), name + QStringLiteral(".cnf"), QStringLiteral("-cert"),
                ca + QStringLiteral(".pem"), QStringLiteral("-keyfile"),
                ca + QStringLiteral(".key"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-startdate"),
                QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"),
                QStringLiteral("20200201000000Z"), QStringLiteral("-extfile"),
                name + QStringLiteral(".ext")});
}

bool TestCertificates::makeSelfSigned(const QString& name, const QString& subjectAltName)
{
    return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=CA:FALSE"), QStringLiteral("-addext"),
                QStringLiteral("subjectAltName=") + subjectAltName});
}
