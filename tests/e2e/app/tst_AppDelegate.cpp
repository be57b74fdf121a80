/*
 * Checks the application's start, idle expiry and termination from outside its classes. Two tests
 * run it in this process through the harness, reading the screen, the alerts and the server's
 * request list; the termination test starts a probe process and inspects its exit code, log and
 * stored files. The server is started once and reset before a test, while the sandbox is made
 * anew. The observer, alerts, overlay and clock are process-wide, so init() and cleanup() clear
 * them to keep one test from affecting the next.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "login/LoginView.h"
#include "login/LoginViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "store/KestrovaModel.h"
#include "store/StoreStack.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {
const QString configurationPath = u"Services/GetClientById"_s;

// Counts the requests the server has recorded whose path ends in the given text, so whatever
// stands before it in the path does not matter.
int requestsTo(const DevServerProcess& server, const QString& path)
{
    int count = 0;
    for (const QJsonValue& entry : server.requests()) {
        if (entry.toObject().value("path"_L1).toString().endsWith(path))
            ++count;
    }
    return count;
}

// What the application showed at the moment the main thread began to wait for a call.
struct WaitSnapshot
{
    // Set at the first matching wait. It keeps later waits from overwriting the snapshot and tells
    // "not shown" apart from "the call was never made".
    bool seen = false;
    bool windowOnScreen = false;
    bool loginScreenShown = false;
    bool overlayShown = false;
};
} // namespace

// The application's start and idle expiry against the development back end: the window comes
// first, the first screen's load after it, and an expired session says so before the fresh
// login screen talks to the server.
class tst_AppDelegate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndLoginShowWhileTheConfigurationHangs();
    void idleExpirySaysSoBeforeTheNewLoginCalls();
    void terminationOfARealProcess_data();
    void terminationOfARealProcess();

private:
    void useServer(const DevServerProcess& server);

    std::unique_ptr<DevServerProcess> m_server;
    // Released last in cleanup(), after the harness has stopped the application that works inside
    // it.
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
};

void tst_AppDelegate::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_AppDelegate::init()
{
    QVERIFY(m_server->reset());
    m_sandbox = std::make_unique<TestSandbox>();
    AlertPresenter::instance().reset();
    StatusOverlay::dismiss();
    StatusOverlay::clearHistory();
}

void tst_AppDelegate::cleanup()
{
    // The observer refers to local variables of the test that set it, so it has to go even when a
    // failed check made that test return early.
    NetworkSession::setWaitObserver(nullptr);
    m_harness.stop();
    StatusOverlay::dismiss();
    Clock::setNow(QDateTime());
    m_sandbox.reset();
}

// Called before the harness starts, so that the application launches with these settings in place.
void tst_AppDelegate::useServer(const DevServerProcess& server)
{
    DevServerSettings::apply(server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
}

void tst_AppDelegate::windowAndLoginShowWhileTheConfigurationHangs()
{
    // A back end of its own, that never answers the configuration call.
    DevServerProcess hanging({u"--fault"_s, configurationPath + u"=hang"_s});
    QVERIFY2(hanging.start(), qPrintable(hanging.errorString()));
    useServer(hanging);

    WaitSnapshot snapshot;
    std::thread ender;
    ApplicationHarness* harness = &m_harness;
    NetworkSession::setWaitObserver([&](const NetworkRequest& request) {
        if (!request.url.path().endsWith(configurationPath) || snapshot.seen)
            return;
        // On the main thread, as it begins to wait: what does the representative see?
        snapshot.seen = true;
        Window* window = harness->window();
        // isVisible() is already true once the window has been asked to show; only an exposed
        // native window is really on screen. The handle is checked first because it is null until
        // the native window exists.
        snapshot.windowOnScreen = window != nullptr && window->isVisible() &&
                                  window->windowHandle() != nullptr &&
                                  window->windowHandle()->isExposed();
        TabBarController* tabs = harness->tabs();
        auto* login = tabs != nullptr
                          ? qobject_cast<LoginViewController*>(tabs->selectedViewController())
                          : nullptr;
        snapshot.loginScreenShown = login != nullptr && login->isVisible() &&
                                    login->view() != nullptr && login->view()->isVisible();
        snapshot.overlayShown = StatusOverlay::isVisible();
        // The server goes away once it holds the call: the wait ends as a lost connection
        // would end it, instead of at the call's one-minute time-out.
        const qint64 pid = hanging.processId();
        const DevServerProcess* server = &hanging;
        // The main thread is about to block in the call, so another thread has to end the server.
        // It polls up to 200 times with 25 ms pauses, about 5 s plus the time of the queries, so
        // that the server normally goes away while holding the call; after that it is stopped in
        // any case.
        ender = std::thread([server, pid] {
            for (int i = 0; i < 200 && requestsTo(*server, configurationPath) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        });
    });

    m_harness.start();
    // Joined before the checks, since a failed check returns from the test and destroying a thread
    // that is still joinable terminates the program. It is not joinable when the observer never
    // saw the call.
    if (ender.joinable())
        ender.join();
    NetworkSession::setWaitObserver(nullptr);

    QVERIFY(snapshot.seen);
    QVERIFY2(snapshot.windowOnScreen, "the window was not on screen while the call waited");
    QVERIFY2(snapshot.loginScreenShown, "the login screen was not shown while the call waited");
    QVERIFY2(snapshot.overlayShown, "no overlay while the call waited");
    // The call failed as a lost connection: the overlay is gone, the message is up, the screen
    // stays usable.
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Error!"_s, u"Connection is not available"_s}));
    QVERIFY(!StatusOverlay::isVisible());
    hanging.stop();
}

void tst_AppDelegate::idleExpirySaysSoBeforeTheNewLoginCalls()
{
    useServer(*m_server);
    m_harness.start();
    QCOMPARE(requestsTo(*m_server, configurationPath), 1);
    // The time-out is overwritten below; doing so before the configuration has arrived would let
    // the reply replace it.
    QTRY_VERIFY(m_harness.app()->globalClientTimeOut.has_value()); // the configuration applied
    AlertPresenter::instance().reset();

    const QDateTime now = QDateTime::fromString(u"2026-12-18T09:00:00Z"_s, Qt::ISODate);
    Clock::setNow(now);
    m_harness.app()->globalClientTimeOut = u"1"_s;
    m_harness.app()->applicationDidEnterBackground();
    // Taken after the move to the background, so a request made by that step is not blamed on the
    // expiry.
    const int requestsBefore = m_server->requests().size();

    // -1 means no alert yet. Only the first alert is recorded, with the request count at that very
    // moment; if none shows, both comparisons below fail.
    int requestsWhenShown = -1;
    QString shownTitle;
    QMetaObject::Connection watch =
        connect(&AlertPresenter::instance(), &AlertPresenter::alertShown, this,
                [&](AlertController* alert) {
                    if (requestsWhenShown < 0) {
                        shownTitle = alert->title();
                        requestsWhenShown = m_server->requests().size();
                    }
                });
    // Moves the clock from 09:00:00 to 09:01:01 without real waiting; the expiry is then expected
    // on the return to the foreground.
    Clock::setNow(now.addSecs(61));
    m_harness.app()->applicationWillEnterForeground();
    // The slot writes to local variables, and the alert presenter outlives them.
    disconnect(watch);

    QCOMPARE(shownTitle, u"Idle Session"_s);
    QCOMPARE(requestsWhenShown, requestsBefore);
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Idle Session"_s, u"Session has expired due to inactivity"_s}));
    // Nothing of the new login screen has gone out while the alert asks.
    QTest::qWait(100);
    QCOMPARE(m_server->requests().size(), requestsBefore);

    // The answer brings the fresh login screen, which loads its configuration then.
    QVERIFY(AlertPresenter::instance().tap(u"Login"_s));
    // One call from the first start and one from the fresh screen make 2; the check retries
    // because the load follows the answer through the event loop.
    QTRY_COMPARE(requestsTo(*m_server, configurationPath), 2);
    TabBarController* tabs = m_harness.tabs();
    QVERIFY(tabs != nullptr);
    QVERIFY(qobject_cast<LoginViewController*>(tabs->selectedViewController()) != nullptr);
}

enum class Ending { Signal, TwoSignals, Quit, SessionEnd };
// Lets the enum be used as a column type of the test data, so it has to come before the
// addColumn() call.
Q_DECLARE_METATYPE(Ending)

void tst_AppDelegate::terminationOfARealProcess_data()
{
    QTest::addColumn<Ending>("ending");
    // Only the signal endings use this column; the other rows hold 0.
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("failingCommits");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("SIGTERM") << Ending::Signal << SIGTERM << 0 << 0;
    QTest::newRow("SIGINT") << Ending::Signal << SIGINT << 0 << 0;
    QTest::newRow("SIGHUP") << Ending::Signal << SIGHUP << 0 << 0;
    QTest::newRow("SIGTERM twice") << Ending::TwoSignals << SIGTERM << 0 << 0;
    QTest::newRow("quit") << Ending::Quit << 0 << 0 << 0;
    QTest::newRow("session end, then quit") << Ending::SessionEnd << 0 << 0 << 0;
    // This row and the next expect a failed save to be tried once more and no further: one failing
    // commit still ends with 0 and the order stored, two end with 1 and no order.
    QTest::newRow("SIGTERM, one failed commit") << Ending::Signal << SIGTERM << 1 << 0;
    QTest::newRow("SIGTERM, the store stays broken") << Ending::Signal << SIGTERM << 2 << 1;
}

void tst_AppDelegate::terminationOfARealProcess()
{
    QFETCH(Ending, ending);
    QFETCH(int, signal);
    QFETCH(int, failingCommits);
    QFETCH(int, exitCode);

    // The process gets a home and settings of its own: no back end, the sealed-file keychain.
    const QString home = QDir(m_sandbox->root()).filePath(u"process"_s);
    QVERIFY(QDir().mkpath(home));
    const QString config = QDir(home).filePath(u"kestrova.conf"_s);
    {
        // The inner block matters: the settings are written to the file at the latest when this
        // object is destroyed, which has to happen before the process starts.
        QSettings settings(config, QSettings::IniFormat);
        settings.setValue(u"keychain/backend"_s, u"file"_s);
        settings.setValue(u"net/reachabilityStatus"_s, u"0"_s);
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"KESTROVA_HOME"_s, home);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"QT_LOGGING_RULES"_s, u"kestrova.app.info=true"_s);
    environment.insert(u"KESTROVA_PROBE_FAILING_COMMITS"_s, QString::number(failingCommits));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESTROVA_TERMINATION_PROBE), {u"--config"_s, config});
    QVERIFY(process.waitForStarted());
    QByteArray output;
    // Output is gathered over several reads because "ready" may arrive in pieces. The wait also
    // ends when the process dies, so a failed launch is reported at once instead of after 20 s.
    QTRY_VERIFY_WITH_TIMEOUT((output += process.readAllStandardOutput()).contains("ready") ||
                                 process.state() != QProcess::Running,
                             20000);
    QVERIFY2(process.state() == QProcess::Running, process.readAllStandardError().constData());

    const auto pid = static_cast<pid_t>(process.processId());
    QByteArray errors;
    switch (ending) {
    case Ending::Signal:
        ::kill(pid, signal);
        break;
    // The second signal may arrive during the clean-up; the count below then shows that the
    // clean-up did not run again.
    case Ending::TwoSignals:
        ::kill(pid, signal);
        ::kill(pid, signal);
        break;
    case Ending::Quit:
        process.write("quit\n");
        break;
    case Ending::SessionEnd:
        // The clean-up runs at the session's request; the process ends when it is told to.
        process.write("session-end\n");
        // Reading empties the stream, so the text is kept in errors for the counts after the
        // process has ended.
        QTRY_VERIFY_WITH_TIMEOUT(
            (errors += process.readAllStandardError()).contains("terminating: clean-up"), 20000);
        QCOMPARE(process.state(), QProcess::Running);
        process.write("quit\n");
        break;
    }
    QVERIFY(process.waitForFinished(20000));
    errors += process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == exitCode, errors.constData());
    // Exactly one clean-up is expected in all rows, also when a quit follows the session's end.
    QVERIFY2(errors.count("terminating: clean-up") == 1, errors.constData());
    QCOMPARE(errors.count("could not be saved at termination"), exitCode == 0 ? 0 : 1);

    // What the process left: the order it had not saved, and no working default.
    Paths::setRoot(home);
    const QString storePath =
        QDir(Paths::documentsDirectory()).filePath(StoreStack::storeFileName());
    const QString defaultsPath = UserDefaults::defaultFilePath();
    // The root pointed at the process's home only while the two paths were worked out; the rest of
    // the test uses the sandbox again.
    Paths::setRoot(m_sandbox->root());
    PersistentStoreCoordinator reader(KestrovaModel::create());
    QVERIFY(reader.addSqliteStore(storePath));
    ManagedObjectContext context(&reader);
    // The probe inserts one order and leaves it unsaved, so a count of 1 shows that the
    // termination saved it.
    QCOMPARE(context.countForFetchRequest(FetchRequest(u"Order"_s)), exitCode == 0 ? 1 : 0);
    QSettings defaults(defaultsPath, QSettings::IniFormat);
    // Checked for both exit codes: the working default has to go even when the order could not be
    // saved.
    QVERIFY(!defaults.contains(UserDefaultKeys::territoryId.name()));
}

// The test class with Q_OBJECT is declared in this source file, so its moc output has to be
// included here, after the class.
QTEST_MAIN(tst_AppDelegate)
#include "tst_AppDelegate.moc"
