// The real application process of the crash campaign. With every folder under the root it is
// given, it signs in against the development back end through the login screen and runs one
// scenario step; store calls and web calls are counted from the moment the step begins (the
// sign-in itself for "signin"), so a kill named "store#N" or "request#N" in KESTROVA_KILL_AT
// lands inside the step. tst_CrashCampaign starts it, kills it and checks what it left.
//
//   crash_driver ROOT BASEURL CAFILE USER PASSWORD signin   → "SIGNED IN" / "SIGN-IN REFUSED"
//   crash_driver ROOT BASEURL CAFILE USER PASSWORD load     → "LOAD OK" / "LOAD STOPPED"
//   crash_driver ROOT BASEURL CAFILE USER PASSWORD sync     → "SYNCED <orders still pending>"
//
// Each completed step also prints "CALLS store=S request=R": the length of the step, from which
// the campaign draws its kill points.

#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TestKillPoint.h"
#include "platform/foundation/UserDefaults.h"
#include "security/KeychainStoreProvider.h"
#include "support/ApplicationHarness.h"
#include "support/SyncSession.h"
#include "sync/PendingUpload.h"
#include "sync/SyncViewController_iPad.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {
void printCalls()
{
    std::printf("CALLS store=%lld request=%lld\n",
                static_cast<long long>(TestKillPoint::counted(TestKillPoint::Counted::StoreCall)),
                static_cast<long long>(TestKillPoint::counted(TestKillPoint::Counted::Request)));
}
} // namespace

int main(int argc, char* argv[])
{
    TestKillPoint::setCounting(false);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString step = argc == 7 ? QString::fromLocal8Bit(argv[6]) : QString();
    if (step != QLatin1String("signin") && step != QLatin1String("load") &&
        step != QLatin1String("sync")) {
        std::fprintf(stderr,
                     "usage: crash_driver ROOT BASEURL CAFILE USER PASSWORD signin|load|sync\n");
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
    // The pauses between uploaded records are no part of what the campaign looks at.
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});

    ApplicationHarness harness;
    harness.start();
    const QString user = QString::fromLocal8Bit(argv[4]);
    const QString password = QString::fromLocal8Bit(argv[5]);
    if (step == QLatin1String("signin")) {
        TestKillPoint::setCounting(true);
        const bool signedIn = SyncSession::signIn(harness, user, password);
        TestKillPoint::setCounting(false);
        std::printf("%s\n", signedIn ? "SIGNED IN" : "SIGN-IN REFUSED");
        printCalls();
        std::fflush(stdout);
        harness.stop();
        return 0;
    }
    if (!SyncSession::signIn(harness, user, password)) {
        std::printf("SIGN-IN FAILED\n");
        return 1;
    }
    SyncViewController_iPad* screen = SyncSession::showSyncTab(harness);
    if (screen == nullptr) {
        std::printf("NO SYNC SCREEN\n");
        return 1;
    }
    TestKillPoint::setCounting(true);
    if (step == QLatin1String("load")) {
        if (!SyncSession::reload(screen, 120000)) {
            std::printf("NO LOAD\n");
            return 1;
        }
        TestKillPoint::setCounting(false);
        std::printf("%s\n", screen->load.stopped() ? "LOAD STOPPED" : "LOAD OK");
    } else {
        screen->executeSyncingProcess();
        if (!screen->isBusy() || !SyncSession::waitForLoad(screen, 120000)) {
            std::printf("NO SYNC\n");
            return 1;
        }
        TestKillPoint::setCounting(false);
        std::printf("SYNCED %d\n", screen->pendingOrderCount());
    }
    printCalls();
    std::fflush(stdout);
    harness.stop();
    return 0;
}
