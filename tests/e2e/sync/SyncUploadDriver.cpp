// A real application process for the upload's crash test: signs in as repa1 against the
// development back end and, with every folder under the root it is given, either loads the
// reference data and saves one order offline ("prepare"), or runs one synchronisation from the
// Sync screen ("sync"). Started by tst_UploadKill, which names a kill point in KESTROVA_KILL_AT.
//
//   sync_upload_driver prepare ROOT BASEURL CAFILE   → prints "PREPARED <iPadOrderId>"
//   sync_upload_driver sync ROOT BASEURL CAFILE      → prints "SYNCED <orders still pending>"

#include "app/AppDelegate.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "security/KeychainStoreProvider.h"
#include "support/ApplicationHarness.h"
#include "support/PendingOrderMaker.h"
#include "support/SyncSession.h"
#include "sync/PendingUpload.h"
#include "sync/SyncViewController_iPad.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString mode = argc == 5 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode != QLatin1String("prepare") && mode != QLatin1String("sync")) {
        std::fprintf(stderr, "usage: sync_upload_driver prepare|sync ROOT BASEURL CAFILE\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[2]);
    const QString baseUrl = QString::fromLocal8Bit(argv[3]);
    Paths::setRoot(root);
    UserDefaults::standard().setFilePath(QDir(root).filePath(QStringLiteral("defaults.ini")));
    InstallationSettings& settings = InstallationSettings::instance();
    settings.clear();
    settings.setValue(QStringLiteral("net/baseUrl/qa"), baseUrl);
    settings.setValue(QStringLiteral("net/baseUrl/www"), baseUrl);
    settings.setValue(QStringLiteral("net/caCertificates"), QString::fromLocal8Bit(argv[4]));
    settings.setValue(QStringLiteral("net/reachabilityStatus"), QStringLiteral("2"));
    settings.setValue(QStringLiteral("bundle/PXREnvironment"), QStringLiteral("qa"));
    settings.setValue(QStringLiteral("bundle/PXRClient"), QStringLiteral("demo"));
    settings.setValue(QStringLiteral("keychain/backend"), QStringLiteral("file"));
    KeychainStoreProvider::reset();
    SyncSession::useShortProbeWaits();
    // The pauses between records are no part of what the crash test looks at.
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});

    ApplicationHarness harness;
    harness.start();
    if (!SyncSession::signIn(harness, QStringLiteral("repa1"), QStringLiteral("Demo-repa1"))) {
        std::printf("SIGN-IN FAILED\n");
        return 1;
    }
    SyncViewController_iPad* screen = SyncSession::showSyncTab(harness);
    if (screen == nullptr) {
        std::printf("NO SYNC SCREEN\n");
        return 1;
    }
    ManagedObjectContext* context = harness.app()->managedObjectContext();
    if (mode == QLatin1String("prepare")) {
        if (!SyncSession::reload(screen)) {
            std::printf("NO LOAD\n");
            return 1;
        }
        const Order order = PendingOrderMaker::offlineOrder(*context);
        if (order.isNull() || !context->save()) {
            std::printf("NO ORDER\n");
            return 1;
        }
        std::printf("PREPARED %s\n", qPrintable(order.iPadOrderId()));
    } else {
        screen->executeSyncingProcess();
        if (!screen->isBusy() || !SyncSession::waitForLoad(screen, 120000)) {
            std::printf("NO SYNC\n");
            return 1;
        }
        std::printf("SYNCED %d\n", screen->pendingOrderCount());
    }
    std::fflush(stdout);
    harness.stop();
    return 0;
}
