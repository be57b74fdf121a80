#include "support/TestSandbox.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "security/KeychainStoreProvider.h"
#include "security/SecuritySettings.h"

#include <QDir>

namespace {
// Set by run-with-keyring.sh to the address of the private bus it started.
constexpr char kPrivateBusVariable[] = "KESTROVA_PRIVATE_SECRET_SERVICE";
} // namespace

TestSandbox::TestSandbox(Keychain keychain)
    : m_dir(std::make_unique<QTemporaryDir>())
{
    Paths::setRoot(m_dir->path());
    InstallationSettings::instance().clear();
    if (keychain == Keychain::PrivateSecretService) {
        // Refuse rather than let a test clear the items of someone's real keyring.
        if (!hasPrivateSecretService())
            qFatal("This test needs the private Secret Service of run-with-keyring.sh "
                   "(ctest starts it so); it never uses the account's own keychain.");
    } else {
        // The choice is made again from this setting, so even a test that forgets the choice
        // ends at the sandbox's own sealed file.
        InstallationSettings::instance().setValue(
            QLatin1String(SecuritySettings::keychainBackendKey), QStringLiteral("file"));
    }
    KeychainStoreProvider::reset();
    UserDefaults::standard().setFilePath(
        QDir(m_dir->path()).filePath(QStringLiteral("defaults.ini")));
    Localization::setPreferredLanguages({QStringLiteral("en")});
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
}

TestSandbox::~TestSandbox()
{
    KeychainStoreProvider::reset();
    UserDefaults::standard().setFilePath(QString());
    Paths::setRoot(QString());
    InstallationSettings::instance().clear();
    Clock::useSystemTime();
    Clock::useSystemTimeZone();
}

QString TestSandbox::root() const
{
    return m_dir->path();
}

QString TestSandbox::documents() const
{
    return Paths::documentsDirectory();
}

QString TestSandbox::dataPath(const QString& relative)
{
    QString source = qEnvironmentVariable("KESTROVA_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(KESTROVA_SOURCE_DIR_FALLBACK);
    return QDir(source).filePath(QStringLiteral("tests/data/") + relative);
}

bool TestSandbox::hasPrivateSecretService()
{
    const QByteArray privateBus = qgetenv(kPrivateBusVariable);
    return !privateBus.isEmpty() && privateBus == qgetenv("DBUS_SESSION_BUS_ADDRESS");
}
