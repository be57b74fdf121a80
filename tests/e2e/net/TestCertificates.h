#pragma once

#include <QString>
#include <QTemporaryDir>

// Throw-away certificates made with the openssl tool: a trusted CA and server certificates
// signed by it or by a second CA that nothing trusts.
class TestCertificates
{
public:
    TestCertificates();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The CA that the tests add to the installation settings.
    QString trustedCaFile() const;
    // Server certificate and key by name:
    //   "loopback"   127.0.0.1 and localhost, signed by the trusted CA
    //   "loopback2"  the same names, another key, signed by the trusted CA
    //   "otherHost"  other.example only, signed by the trusted CA
    //   "untrusted"  127.0.0.1 and localhost, signed by a CA nobody trusts
    //   "elsewhereCnIp"         elsewhere.invalid only, common name 127.0.0.1, trusted CA
    //   "elsewhereCnLocalhost"  elsewhere.invalid only, common name localhost, trusted CA
    //   "ipAsName"              the name (DNS entry) "127.0.0.1" only, trusted CA
    //   "ipOnly"                the IP entry 127.0.0.1 only, common name elsewhere.invalid
    //   "expired"     127.0.0.1 and localhost, trusted CA, valid in January 2020 only
    //   "selfSigned"  127.0.0.1 and localhost, signed by its own key
    QString certificateFile(const QString& name) const;
    QString keyFile(const QString& name) const;
    // One more server certificate signed by the trusted CA, for example
    // makeServer("wild", "ca", "DNS:*.example.test", "example.test").
    bool makeServer(const QString& name, const QString& ca, const QString& subjectAltName,
                    const QString& commonName = {});

private:
    bool run(const QStringList& arguments);
    bool makeCa(const QString& name);
    bool makeExpired(const QString& name, const QString& ca, const QString& subjectAltName);
    bool makeSelfSigned(const QString& name, const QString& subjectAltName);
    QString path(const QString& file) const;

    QTemporaryDir m_dir;
    QString m_error;
};
