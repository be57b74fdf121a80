/*
 * Reads the carrier's address from the installation settings and checks it before use as a link.
 */
#include "app/CarrierSite.h"

#include "platform/foundation/InstallationSettings.h"

QString CarrierSite::address()
{
    QString site = InstallationSettings::instance()
                       .text(QLatin1String(settingKey), QLatin1String(defaultAddress))
                       .trimmed();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QUrl CarrierSite::url()
{
    // "carrier.kestrova.com" without a scheme parses as a path with no host and so gives an empty
    // URL.
    const QUrl url(address(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}
