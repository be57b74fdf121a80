#include "security/SecuritySettings.h"

#include "platform/foundation/InstallationSettings.h"

namespace {
// Fixed for the life of every installation: stored enciphered values depend on them.
const char* const builtInPassPhrase = "JFsN2z5DSH";
const char* const builtInInitVector = "B135A0BAE7C17F840BBF06B2A9E58325";

QString settingOr(const char* key, const char* fallback)
{
    const QString value = InstallationSettings::instance().text(QLatin1String(key));
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}
} // namespace

QString SecuritySettings::passPhrase()
{
    return settingOr(passPhraseKey, builtInPassPhrase);
}

QString SecuritySettings::initVector()
{
    return settingOr(initVectorKey, builtInInitVector);
}

QString SecuritySettings::storagePivot()
{
    return passPhrase();
}

std::optional<SecuritySettings::KeychainBackend> SecuritySettings::keychainBackend()
{
    const QString value = InstallationSettings::instance()
                              .text(QLatin1String(keychainBackendKey))
                              .trimmed()
                              .toLower();
    if (value.isEmpty() || value == QLatin1String("auto"))
        return KeychainBackend::Automatic;
    if (value == QLatin1String("secret-service"))
        return KeychainBackend::SecretService;
    if (value == QLatin1String("file"))
        return KeychainBackend::SealedFile;
    return std::nullopt;
}
