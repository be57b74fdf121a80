/*
 * Decides whether a certificate's alternative names cover a host. The host is first tried as an IP
 * address, and that choice is final: an address is compared with IP entries only, anything else
 * with DNS entries only. Both sides of a name comparison are normalized in the same way.
 */
#include "platform/net/CertificateHostName.h"

#include <QHostAddress>

namespace {

QString normalizedName(QString name)
{
    // "example.com." and "example.com" name the same host; one final dot is dropped.
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.toLower();
}

bool matchesDnsEntry(const QString& pattern, const QString& host)
{
    const QString entry = normalizedName(pattern);
    if (entry.isEmpty())
        return false;
    if (!entry.startsWith(QLatin1String("*.")))
        return !entry.contains(QLatin1Char('*')) && entry == host;
    // "*.example.com": exactly one label in front of a name of at least two labels.
    const QString suffix = entry.mid(1); // ".example.com"
    // The dot count includes the leading one: ".example.com" has two and passes, ".com" from
    // "*.com" has one and is refused.
    if (suffix.contains(QLatin1Char('*')) || suffix.count(QLatin1Char('.')) < 2)
        return false;
    if (!host.endsWith(suffix))
        return false;
    // For "a.b.example.com" the label is "a.b", whose dot rules it out.
    const QString label = host.left(host.size() - suffix.size());
    return !label.isEmpty() && !label.contains(QLatin1Char('.'));
}

} // namespace

bool CertificateHostName::matches(const QSslCertificate& certificate, const QString& host)
{
    const auto names = certificate.subjectAlternativeNames();
    const QList<QString> dnsEntries = names.values(QSsl::DnsEntry);
    const QList<QString> ipEntries = names.values(QSsl::IpAddressEntry);
    if (dnsEntries.isEmpty() && ipEntries.isEmpty())
        return true;

    QString bare = host;
    // An IPv6 host may come in URL brackets, which QHostAddress does not parse.
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    const QHostAddress address(bare);
    if (!address.isNull()) {
        for (const QString& entry : ipEntries) {
            if (QHostAddress(entry).isEqual(address, QHostAddress::StrictConversion))
                return true;
        }
        return false;
    }
    const QString name = normalizedName(bare);
    if (name.isEmpty())
        return false;
    for (const QString& entry : dnsEntries) {
        if (matchesDnsEntry(entry, name))
            return true;
    }
    return false;
}
