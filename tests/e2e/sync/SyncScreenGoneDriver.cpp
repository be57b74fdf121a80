// A real application process for the test of a Sync screen destroyed while its run waits for
// the back end: signs in as repa1 against the development back end, loads the reference data,
// saves two orders offline, prints "READY id1 id2", then follows the commands on its standard
// input, one at a time, each answered on one line:
//
//   run load|upload SERVICE  the Sync screen's reload or synchronisation: "HELD" once a call to
//                            SERVICE waits for its reply
//   replace idle|ended       the tab bar replaced by the "Login" of the idle expiry's or of an
//                            ended session's alert: "REPLACED", then "GONE" once the old Sync
//                            screen is destroyed
//   ping                     "pong"
//   login                    signs in again on the fresh tab bar: "SIGNED IN" or "SIGN-IN FAILED"
//   pending                  "PENDING" and the sorted ids of the orders waiting for upload
//   sync                     a synchronisation on the fresh Sync screen: "SYNCED n" (n waiting)
//   quit                     ends the process
//
//   sync_screen_gone_driver ROOT BASEURL CAFILE

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "security/KeychainStoreProvider.h"
#include "store/PendingOrders.h"
#include "support/ApplicationHarness.h"
#include "support/PendingOrderMaker.h"
#include "support/SyncSession.h"
#include "sync/PendingUpload.h"
#include "sync/SyncViewController_iPad.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The calls of the run stop waiting by themselves soon after the screen has gone.
constexpr std::chrono::milliseconds kCallTimeout{6000};

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QStringList pendingIds(ManagedObjectContext& context)
{
    QStringList ids;
    for (const Order& order :
         ManagedObject::listAs<Order>(context.executeFetchRequest(PendingOrders::fetchRequest())))
        ids.append(order.iPadOrderId());
    ids.sort();
    return ids;
}

class Driver
{
public:
    explicit Driver(ApplicationHarness& harness)
        : m_harness(harness)
    {}

    void handle(const QStringList& command)
    {
        const QString verb = command.value(0);
        if (verb == u"run"_s)
            run(command.value(1), command.value(2));
        else if (verb == u"replace"_s)
            replace(command.value(1));
        else if (verb == u"ping"_s)
            say(u"pong"_s);
        else if (verb == u"login"_s)
            say(m_harness.waitForFirstScreen() &&
                        SyncSession::signIn(m_harness, u"repa1"_s, u"Demo-repa1"_s)
                    ? u"SIGNED IN"_s
                    : u"SIGN-IN FAILED"_s);
        else if (verb == u"pending"_s)
            say((QStringList{u"PENDING"_s} + pendingIds(*m_harness.app()->managedObjectContext()))
                    .join(u' '));
        else if (verb == u"sync"_s)
            synchronise();
        else if (verb == u"quit"_s)
            QCoreApplication::quit();
        else
            say(u"UNKNOWN "_s + verb);
    }

private:
    void run(const QString& kind, const QString& service)
    {
        m_screen = SyncSession::showSyncTab(m_harness);
        if (m_screen == nullptr) {
            say(u"NO SYNC SCREEN"_s);
            return;
        }
        AlertPresenter::instance().reset();
        m_held = false;
        const QString path = u'/' + service;
        NetworkSession::setWaitObserver([this, path](const NetworkRequest& request) {
            if (request.url.path() == path)
                m_held = true;
        });
        m_screen->load.timeout = kCallTimeout;
        if (kind == u"upload"_s)
            m_screen->executeSyncingProcess();
        else
            m_screen->btnLoadHCPsClick();
        if (!m_screen->isBusy()) {
            say(u"NOT STARTED"_s);
            return;
        }
        say(QTest::qWaitFor([this] { return m_held.load(); }, 30000) ? u"HELD"_s : u"NOT HELD"_s);
    }

    void replace(const QString& trigger)
    {
        AlertPresenter::instance().reset();
        AppDelegate* app = m_harness.app();
        if (trigger == u"idle"_s) {
            // Away longer than the client's time-out, then back.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            Clock::setNow(now);
            app->globalClientTimeOut = u"1"_s;
            app->applicationDidEnterBackground();
            Clock::setNow(now.addSecs(120));
            app->applicationWillEnterForeground();
            Clock::useSystemTime();
        } else {
            // Another tab's call found the session ended.
            ScreenRoutines::showEndedSessionAlert(
                m_harness.tabs()->viewControllerWithTag(TabBarController::HomeTag));
        }
        const QStringList alert = ApplicationHarness::alertTexts();
        if (!AlertPresenter::instance().tap(u"Login"_s)) {
            say(u"NO LOGIN ALERT "_s + alert.join(u" / "_s));
            return;
        }
        say(u"REPLACED "_s + alert.value(0));
        say(QTest::qWaitFor([this] { return m_screen.isNull(); }, 20000) ? u"GONE"_s
                                                                         : u"STILL THERE"_s);
    }

    void synchronise()
    {
        NetworkSession::setWaitObserver(nullptr);
        SyncViewController_iPad* screen = SyncSession::showSyncTab(m_harness);
        if (screen == nullptr) {
            say(u"NO SYNC SCREEN"_s);
            return;
        }
        AlertPresenter::instance().reset();
        screen->executeSyncingProcess();
        if (!screen->isBusy() || !SyncSession::waitForLoad(screen, 120000)) {
            say(u"NO SYNC"_s);
            return;
        }
        say(u"SYNCED %1"_s.arg(screen->pendingOrderCount()));
    }

    ApplicationHarness& m_harness;
    QPointer<SyncViewController_iPad> m_screen;
    std::atomic<bool> m_held{false};
};

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: sync_screen_gone_driver ROOT BASEURL CAFILE\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString baseUrl = QString::fromLocal8Bit(argv[2]);
    Paths::setRoot(root);
    UserDefaults::standard().setFilePath(QDir(root).filePath(u"defaults.ini"_s));
    InstallationSettings& settings = InstallationSettings::instance();
    settings.clear();
    settings.setValue(u"net/baseUrl/qa"_s, baseUrl);
    settings.setValue(u"net/baseUrl/www"_s, baseUrl);
    settings.setValue(u"net/caCertificates"_s, QString::fromLocal8Bit(argv[3]));
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    KeychainStoreProvider::reset();
    SyncSession::useShortProbeWaits();
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});
    PendingUpload::setCallTimeout(kCallTimeout);

    ApplicationHarness harness;
    harness.start();
    if (!SyncSession::signIn(harness, u"repa1"_s, u"Demo-repa1"_s)) {
        say(u"SIGN-IN FAILED"_s);
        return 1;
    }
    SyncViewController_iPad* screen = SyncSession::showSyncTab(harness);
    if (screen == nullptr || !SyncSession::reload(screen)) {
        say(u"NO LOAD"_s);
        return 1;
    }
    ManagedObjectContext& context = *harness.app()->managedObjectContext();
    const Order first = PendingOrderMaker::offlineOrder(context, 0, 2);
    const Order second = PendingOrderMaker::offlineOrder(context, 1, 1);
    if (first.isNull() || second.isNull() || !context.save()) {
        say(u"NO ORDERS"_s);
        return 1;
    }
    say((QStringList{u"READY"_s} + pendingIds(context)).join(u' '));

    // Commands, one line each, read by the main thread's event loop.
    Driver driver(harness);
    QByteArray buffer;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        buffer.append(chunk, got);
        qsizetype end = 0;
        while ((end = buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(buffer.left(end)).trimmed();
            buffer.remove(0, end + 1);
            input.setEnabled(false); // one command at a time, even through nested waits
            driver.handle(line.split(u' ', Qt::SkipEmptyParts));
            input.setEnabled(true);
        }
    });
    const int status = QCoreApplication::exec();
    NetworkSession::setWaitObserver(nullptr);
    harness.stop();
    return status;
}
