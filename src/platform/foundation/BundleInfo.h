#pragma once

#include <QString>

// The application's information values (client code, environment, version strings), compiled
// in at build time; the installation settings file can override each under "bundle/<key>".
class BundleInfo
{
public:
    static constexpr const char* clientKey = "PXRClient";
    static constexpr const char* environmentKey = "PXREnvironment";
    static constexpr const char* shortVersionKey = "CFBundleShortVersionString";
    static constexpr const char* versionKey = "CFBundleVersion";

    // The value for key, or an empty text when the key is unknown.
    static QString value(const QString& key);

    static QString client() { return value(QLatin1String(clientKey)); }
    static QString environment() { return value(QLatin1String(environmentKey)); }
    static QString shortVersion() { return value(QLatin1String(shortVersionKey)); }
    static QString buildVersion() { return value(QLatin1String(versionKey)); }
};
