/*
 * Decides where the keychain item is kept and hands the same store to everyone who asks. The first
 * shared() call chooses, by the installation's setting or, when that is automatic, by whether the
 * Secret Service is available. The sealed-file store gets two callbacks that pass its content
 * through DataFileContainer. reset() exchanges the shared store under the same mutex.
 */
#include "security/KeychainStoreProvider.h"

#include "platform/foundation/Paths.h"
#include "platform/security/SealedFileKeychainStore.h"
#include "platform/security/SecretServiceKeychainStore.h"
#include "security/DataFileContainer.h"
#include "security/SecuritySettings.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMutex>

namespace {
Q_LOGGING_CATEGORY(lcSecurity, "kestrova.security")

QMutex g_mutex;
std::shared_ptr<KeychainItemStore> g_shared; // guarded by g_mutex

std::shared_ptr<KeychainItemStore> choose()
{
    using Backend = SecuritySettings::KeychainBackend;
    auto backend = SecuritySettings::keychainBackend();
    if (!backend) {
        qCWarning(lcSecurity).noquote()
            << "Unknown value of" << QLatin1String(SecuritySettings::keychainBackendKey)
            << "(expected auto, secret-service or file); choosing automatically.";
        backend = Backend::Automatic;
    }
    switch (*backend) {
    // A backend fixed by the setting is used without asking isAvailable(), so it never falls back
    // to the other store.
    case Backend::SecretService:
        qCInfo(lcSecurity) << "Keychain item store: Secret Service (set by the installation).";
        return KeychainStoreProvider::makeSecretServiceStore();
    case Backend::SealedFile:
        qCInfo(lcSecurity) << "Keychain item store: sealed file (set by the installation).";
        return KeychainStoreProvider::makeSealedFileStore(KeychainStoreProvider::sealedFilePath());
    case Backend::Automatic:
        break;
    }
    if (SecretServiceKeychainStore::isAvailable()) {
        qCInfo(lcSecurity) << "Keychain item store: Secret Service.";
        return KeychainStoreProvider::makeSecretServiceStore();
    }
    qCInfo(lcSecurity) << "Keychain item store: sealed file (no Secret Service answered).";
    return KeychainStoreProvider::makeSealedFileStore(KeychainStoreProvider::sealedFilePath());
}
} // namespace

std::shared_ptr<KeychainItemStore> KeychainStoreProvider::shared()
{
    QMutexLocker locker(&g_mutex);
    // Callers arriving during the choice wait at the mutex, so two stores are not made side by
    // side. A setting changed later has no effect while this store is held.
    if (!g_shared)
        g_shared = choose();
    return g_shared;
}

std::shared_ptr<KeychainItemStore> KeychainStoreProvider::makeSealedFileStore(const QString& path)
{
    // The pass phrase is read at every use, so it is never kept in a second place.
    return std::make_shared<SealedFileKeychainStore>(
        path,
        [](const QByteArray& plain) {
            // Salts and IV are drawn anew each time, so sealing the same content twice gives
            // different bytes.
            return DataFileContainer::encrypt(plain, SecuritySettings::passPhrase());
        },
        [](const QByteArray& sealed) {
            // Absent when the pass phrase is no longer the one used for sealing, as the tag then
            // does not match.
            return DataFileContainer::decrypt(sealed, SecuritySettings::passPhrase());
        });
}

std::shared_ptr<KeychainItemStore> KeychainStoreProvider::makeSecretServiceStore()
{
    return std::make_shared<SecretServiceKeychainStore>(QStringLiteral("org.kestrova.Keychain"),
                                                        QStringLiteral("Kestrova keychain item"));
}

QString KeychainStoreProvider::sealedFilePath()
{
    return QDir(Paths::privateDataDirectory()).filePath(QStringLiteral("keychain.sealed"));
}

void KeychainStoreProvider::reset(std::shared_ptr<KeychainItemStore> store)
{
    QMutexLocker locker(&g_mutex);
    // A null store makes the next shared() choose again. Whoever already holds the old store keeps
    // it alive and goes on using it.
    g_shared = std::move(store);
}
