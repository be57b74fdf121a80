/*
 * Looks up a value by key, first among the installation settings and then among the constants
 * built in. The settings are asked again at each call, so an override set later shows at the next
 * one.
 */
#include "platform/foundation/BundleInfo.h"

#include "platform/foundation/BuildInfo.h"
#include "platform/foundation/InstallationSettings.h"

QString BundleInfo::value(const QString& key)
{
    const QString overrideKey = QStringLiteral("bundle/") + key;
    InstallationSettings& settings = InstallationSettings::instance();
    // An override that is present but empty still wins over the built-in value.
    if (settings.contains(overrideKey))
        return settings.text(overrideKey);
    if (key == QLatin1String(clientKey))
        return QStringLiteral(KESTROVA_BUILD_CLIENT);
    if (key == QLatin1String(environmentKey))
        return QStringLiteral(KESTROVA_BUILD_ENVIRONMENT);
    if (key == QLatin1String(shortVersionKey))
        return QStringLiteral(KESTROVA_BUILD_VERSION_SHORT);
    if (key == QLatin1String(versionKey))
        return QStringLiteral(KESTROVA_BUILD_NUMBER);
    return QString();
}
