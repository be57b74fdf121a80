/*
 * Turns installation settings into base URLs and joins service paths to them. Each call reads the
 * setting again and passes through baseUrlSetting, whose trimming the joining code depends on.
 */
#include "app/ServiceAddress.h"

#include "platform/foundation/InstallationSettings.h"

namespace {

QString baseUrlSetting(const char* key, const char* fallback)
{
    QString url =
        InstallationSettings::instance().text(QLatin1String(key), QLatin1String(fallback));
    url = url.trimmed();
    // Strips all trailing slashes, because serviceUrl adds its own: "host//" becomes "host", and
    // joining "Services/x" gives "host/Services/x".
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

} // namespace

std::optional<QString> ServiceAddress::baseUrlForEnvironment(const QString& environment)
{
    const QString folded = environment.toLower();
    if (folded == QLatin1String("www"))
        return baseUrlSetting(productionBaseUrlKey, defaultProductionBaseUrl);
    if (folded == QLatin1String("qa"))
        return baseUrlSetting(qaBaseUrlKey, defaultQaBaseUrl);
    return std::nullopt;
}

QString ServiceAddress::productionBaseUrl()
{
    return baseUrlSetting(productionBaseUrlKey, defaultProductionBaseUrl);
}

QString ServiceAddress::productionHost()
{
    // The host is empty if the setting has no scheme, since QUrl then parses the text as a path.
    return QUrl(productionBaseUrl()).host();
}

QUrl ServiceAddress::serviceUrl(const QString& baseUrl, const QString& path)
{
    // In strict mode a malformed address yields an invalid QUrl rather than a silently corrected
    // one.
    if (path.startsWith(QLatin1Char('/')))
        return QUrl(baseUrl + path, QUrl::StrictMode);
    return QUrl(baseUrl + QLatin1Char('/') + path, QUrl::StrictMode);
}

QUrl ServiceAddress::probeUrl()
{
    return serviceUrl(productionBaseUrl(), QLatin1String(probePath));
}
