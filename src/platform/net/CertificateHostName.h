#pragma once

#include <QSslCertificate>
#include <QString>

// Whether a server certificate names the host a call went to, by its subject alternative names
// alone. The system's own check also takes the subject's common name, even when the certificate
// lists alternative names that leave the host out; a certificate for "elsewhere.invalid" whose
// common name happens to be "127.0.0.1" must not stand for 127.0.0.1.
class CertificateHostName
{
public:
    // With DNS or IP alternative names: true only when the host matches one of them, an IP
    // address only an IP entry and a name only a DNS entry (a wildcard for the left-most label
    // alone, never for an IP address). Without any: true, and the system's check decides.
    static bool matches(const QSslCertificate& certificate, const QString& host);
};
