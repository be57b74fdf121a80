/*
 * Copies the address and CA file of a started server into the installation settings and the user
 * defaults, then has the process make its keychain choice again. The back end "file" is written
 * before the KeychainStoreProvider reset, so the next choice can find it.
 */
#include "support/DevServerSettings.h"

#include "app/ServiceAddress.h"
#include "app/UserDefaultKeys.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "security/KeychainStoreProvider.h"
#include "security/SecuritySettings.h"
#include "support/DevServerProcess.h"

void DevServerSettings::apply(const DevServerProcess& server)
{
    InstallationSettings& settings = InstallationSettings::instance();
    // One string goes to the QA key, the production key and the stored base URL, so whichever of
    // the three is read names the same server.
    const QString baseUrl = server.baseUrl().toString();
    settings.setValue(QLatin1String(NetworkSession::caCertificatesKey), server.caFile());
    settings.setValue(QLatin1String(ServiceAddress::qaBaseUrlKey), baseUrl);
    settings.setValue(QLatin1String(ServiceAddress::productionBaseUrlKey), baseUrl);
    settings.setValue(QStringLiteral("bundle/PXREnvironment"), QStringLiteral("qa"));
    settings.setValue(QLatin1String(SecuritySettings::keychainBackendKey), QStringLiteral("file"));
    UserDefaultKeys::globalBaseUrl.write(baseUrl);
    // The choice of keychain back end is made once per process: make it again for this sandbox.
    KeychainStoreProvider::reset();
    ServiceRequest::setCookieProvider(nullptr);
}
