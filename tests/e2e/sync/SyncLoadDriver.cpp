// A real application process for the crash tests: signs in as repa1 against the development
// back end and runs one full reload from the Sync screen, with every folder under the root it
// is given. Started by tst_LoadKill, which names a kill point in KESTROVA_KILL_AT.
//
//   sync_load_driver ROOT BASEURL CAFILE   → prints "LOAD OK" or "LOAD STOPPED", exit 0

#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "security/KeychainStoreProvider.h"
#include "support/ApplicationHarness.h"
#include "support/SyncSession.h"
#include "sync/SyncViewController_iPad.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: sync_load_driver ROOT BASEURL CAFILE\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString baseUrl = QString::fromLocal8Bit(argv[2]);
    Paths::setRoot(root);
    UserDefaults::standard().setFilePath(QDir(root).filePath(QStringLiteral("defaults.ini")));
    InstallationSettings& settings = InstallationSettings::instance();
    settings.clear();
    settings.setValue(QStringLiteral("net/baseUrl/qa"), baseUrl);
    settings.setValue(QStringLiteral("net/baseUrl/www"), baseUrl);
    settings.setValue(QStringLiteral("net/caCertificates"), QString::fromLocal8Bit(argv[3]));
    settings.setValue(QStringLiteral("net/reachabilityStatus"), QStringLiteral("2"));
    settings.setValue(QStringLiteral("bundle/PXREnvironment"), QStringLiteral("qa"));
    settings.setValue(QStringLiteral("bundle/PXRClient"), QStringLiteral("demo"));
    settings.setValue(QStringLiteral("keychain/backend"), QStringLiteral("file"));
    KeychainStoreProvider::reset();
    SyncSession::useShortProbeWaits();

    ApplicationHarness harness;
    harness.start();
    if (!SyncSession::signIn(harness, QStringLiteral("repa1"), QStringLiteral("Demo-repa1"))) {
        std::printf("SIGN-IN FAILED\n");
        return 1;
    }
    SyncViewController_iPad* screen = SyncSession::showSyncTab(harness);
    if (screen == nullptr || !SyncSession::reload(screen)) {
        std::printf("NO LOAD\n");
        return 1;
    }
    std::printf("%s\n", screen->load.stopped() ? "LOAD STOPPED" : "LOAD OK");
    std::fflush(stdout);
    harness.stop();
    return 0;
}
