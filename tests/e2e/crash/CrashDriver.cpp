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
// The request form's saves, through the routines its Done, Save Draft and template list call,
// on the device as the last load left it (no load of their own; only "online" signs in):
//
//   ... online   Done with the back end reachable: the request sent and stored → "STORED"
//   ... offline  Done offline: the request stored for upload                   → "STORED"
//   ... draft    Save Draft                                                     → "STORED"
//   ... replace  Save Draft of the reopened draft (the only one on the device)  → "STORED"
//   ... untemplate  the template named "Crash template" deleted with its lines  → "DELETED"
//
// The request is FormRequestMaker's (the first stored HCP, three working lines), its working
// lines saved before the step begins, as the form holds them before Done.
//
// Each completed step also prints "CALLS store=S request=R": the length of the step, from which
// the campaign draws its kill points.

#include "app/AppDelegate.h"
#include "orders/TemplateListQuery.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TestKillPoint.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/RequestCompletion.h"
#include "security/KeychainStoreProvider.h"
#include "store/OrderTemplate.h"
#include "support/ApplicationHarness.h"
#include "support/FormRequestMaker.h"
#include "support/SyncSession.h"
#include "sync/PendingUpload.h"
#include "sync/SyncViewController_iPad.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {
void printCalls()
{
    std::printf("CALLS store=%lld request=%lld\n",
                static_cast<long long>(TestKillPoint::counted(TestKillPoint::Counted::StoreCall)),
                static_cast<long long>(TestKillPoint::counted(TestKillPoint::Counted::Request)));
}

const QStringList kFormSteps = {u"online"_s, u"offline"_s, u"draft"_s, u"replace"_s,
                                u"untemplate"_s};

// One of the form's saves; the text the driver prints for it.
QString runFormStep(AppDelegate& app, const QString& step)
{
    ManagedObjectContext& context = *app.managedObjectContext();
    if (step == u"untemplate"_s) {
        FetchRequest named(OrderTemplate::entityName());
        named.setPredicate(Predicate::equal(u"templatename"_s, u"Crash template"_s));
        const QList<ManagedObject> found = context.executeFetchRequest(named);
        if (found.size() != 1)
            return u"NO TEMPLATE"_s;
        TestKillPoint::setCounting(true);
        const bool deleted =
            TemplateListQuery::deleteTemplate(context, OrderTemplate(found.first()));
        TestKillPoint::setCounting(false);
        return deleted ? u"DELETED"_s : u"NOT DELETED"_s;
    }
    const std::optional<RequestCompletion::Request> request =
        FormRequestMaker::request(app, 0, step == u"replace"_s);
    if (!request)
        return u"NO REQUEST"_s;
    TestKillPoint::setCounting(true);
    const RequestCompletion::Result result =
        step == u"online"_s    ? RequestCompletion::done(context, *request, true)
        : step == u"offline"_s ? RequestCompletion::done(context, *request, false)
                               : RequestCompletion::saveDraft(context, *request, true);
    TestKillPoint::setCounting(false);
    if (!result.storage.stored)
        return u"NOT STORED"_s;
    if (step == u"online"_s && !result.sent)
        return u"NOT SENT"_s;
    return u"STORED"_s;
}
} // namespace

int main(int argc, char* argv[])
{
    TestKillPoint::setCounting(false);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString step = argc == 7 ? QString::fromLocal8Bit(argv[6]) : QString();
    if (step != QLatin1String("signin") && step != QLatin1String("load") &&
        step != QLatin1String("sync") && !kFormSteps.contains(step)) {
        std::fprintf(stderr, "usage: crash_driver ROOT BASEURL CAFILE USER PASSWORD "
                             "signin|load|sync|online|offline|draft|replace|untemplate\n");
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
    // The form's offline saves need no session: the application as it starts, before any
    // sign-in, holds everything they use (the store, the client's values); only the online
    // order signs in.
    const bool offlineStep = kFormSteps.contains(step) && step != u"online"_s;
    if (!offlineStep && !SyncSession::signIn(harness, user, password)) {
        std::printf("SIGN-IN FAILED\n");
        return 1;
    }
    if (kFormSteps.contains(step)) {
        std::printf("%s\n", qPrintable(runFormStep(*harness.app(), step)));
        printCalls();
        std::fflush(stdout);
        harness.stop();
        return 0;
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
