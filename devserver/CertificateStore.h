#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace devserver {

// The back end's own certificate authority and its server certificate for 127.0.0.1 and
// localhost, kept in the state folder. Made on first start; reused while they are sound (they
// parse, match their keys, chain to the authority and stay valid for a while); otherwise made
// again. The authority's certificate (PEM) is what the application's settings trust.
class CertificateStore
{
public:
    explicit CertificateStore(const QString& directory);

    bool ensure(QString* error);

    QString caFile() const;             // PEM: the authority the application trusts
    QString certificateFile() const;    // PEM: the server certificate
    QString certificateDerFile() const; // DER: the same certificate, for a pinned certificate
    QSslCertificate certificate() const { return m_certificate; }
    QSslCertificate caCertificate() const { return m_caCertificate; }
    QSslKey privateKey() const { return m_privateKey; }
    bool madeNewAuthority() const { return m_madeNewAuthority; }
    bool madeNewCertificate() const { return m_madeNewCertificate; }

private:
    QString path(const char* name) const;

    QString m_directory;
    QSslCertificate m_certificate;
    QSslCertificate m_caCertificate;
    QSslKey m_privateKey;
    bool m_madeNewAuthority = false;
    bool m_madeNewCertificate = false;
};

} // namespace devserver
