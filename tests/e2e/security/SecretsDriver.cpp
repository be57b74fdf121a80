// A real application process for the secrets and personal data run. With KESTROVA_HOME naming
// its folders and its temporary folder inside them, it signs repa1 in with remember-me through
// the login screen, loads the reference data, sends an order online, saves one offline and
// keeps a draft (through the routines the request form's Done and Save Draft call), runs a
// synchronisation (the upload, then the reload) and logs off. Every log category is on, so what
// the run printed can be searched afterwards.
//
//   secrets_driver BASEURL CAFILE KEYCHAIN   → prints "DONE" (KEYCHAIN: file or auto)

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "login/LoginView.h"
#include "login/LoginViewController.h"
#include "login/SignIn.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/RequestCompletion.h"
#include "security/KeychainStoreProvider.h"
#include "store/OrderVocabulary.h"
#include "support/ApplicationHarness.h"
#include "support/FormRequestMaker.h"
#include "support/SyncSession.h"
#include "sync/PendingUpload.h"
#include "sync/SyncViewController_iPad.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

namespace {
int fail(const char* what)
{
    std::printf("FAILED %s\n", what);
    std::fflush(stdout);
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: secrets_driver BASEURL CAFILE file|auto\n");
        return 2;
    }
    const QString baseUrl = QString::fromLocal8Bit(argv[1]);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.clear();
    settings.setValue(QStringLiteral("net/baseUrl/qa"), baseUrl);
    settings.setValue(QStringLiteral("net/baseUrl/www"), baseUrl);
    settings.setValue(QStringLiteral("net/caCertificates"), QString::fromLocal8Bit(argv[2]));
    settings.setValue(QStringLiteral("net/reachabilityStatus"), QStringLiteral("2"));
    settings.setValue(QStringLiteral("bundle/PXREnvironment"), QStringLiteral("qa"));
    settings.setValue(QStringLiteral("bundle/PXRClient"), QStringLiteral("demo"));
    settings.setValue(QStringLiteral("keychain/backend"), QString::fromLocal8Bit(argv[3]));
    KeychainStoreProvider::reset();
    SyncSession::useShortProbeWaits();
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});

    ApplicationHarness harness;
    harness.start();
    auto* login = qobject_cast<LoginViewController*>(harness.tabs()->viewControllerWithTag(0));
    if (login == nullptr)
        return fail("no login screen");
    login->view()->Remember_Button->setChecked(true);
    login->view()->txtUserName->setText(QStringLiteral("repa1"));
    login->view()->txtPassword->setText(QStringLiteral("Demo-repa1"));
    QSignalSpy ended(login->signIn(), &SignIn::attemptEnded);
    login->LoginButton();
    if ((ended.isEmpty() && !ended.wait(20000)) || !ended.first().first().toBool())
        return fail("sign-in");

    SyncViewController_iPad* sync = SyncSession::showSyncTab(harness);
    if (sync == nullptr || !SyncSession::reload(sync, 120000))
        return fail("load");
    // To the first HCP: an order sent online, one saved offline, and a draft kept for later.
    ManagedObjectContext* context = harness.app()->managedObjectContext();
    std::optional<RequestCompletion::Request> request = FormRequestMaker::request(*harness.app());
    if (!request)
        return fail("online request");
    const RequestCompletion::Result online = RequestCompletion::done(*context, *request, true);
    if (!online.sent || !online.storage.stored ||
        online.storage.order.projectcode() != OrderVocabulary::projectCodeTemp())
        return fail("online order");
    request = FormRequestMaker::request(*harness.app());
    if (!request || !RequestCompletion::done(*context, *request, false).storage.stored)
        return fail("offline order");
    request = FormRequestMaker::request(*harness.app());
    if (!request || !RequestCompletion::saveDraft(*context, *request, true).storage.stored)
        return fail("draft");
    sync->executeSyncingProcess();
    if (!sync->isBusy() || !SyncSession::waitForLoad(sync, 120000))
        return fail("synchronisation");
    if (sync->pendingOrderCount() != 0)
        return fail("upload");

    // The sign-in's screen has gone with the tab bar it opened; the log-off is the same call
    // from the screen showing now.
    auto* logOff = new SignIn(sync); // the screen owns it
    logOff->globalBaseUrl = baseUrl;
    logOff->logOff();
    QTest::qWait(1500); // the call runs in the background and answers nothing
    harness.stop();
    std::printf("DONE\n");
    std::fflush(stdout);
    return 0;
}
