#include "security/SecuritySettings.h"

#include "platform/foundation/BuildInfo.h"
#include "platform/foundation/InstallationSettings.h"

namespace {
// The build's values, fixed for the life of every installation of it: stored enciphered values
// and the client table's identifiers (enciphered when the build ran) depend on them.
const char* const builtInPassPhrase = KESTROVA_BUILD_PASS_PHRASE;
const char* const builtInInitVector = KESTROVA_BUILD_INIT_VECTOR;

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
