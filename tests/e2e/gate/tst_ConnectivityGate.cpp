/*
 * Runs the connectivity gate end to end against one development server process, with a fresh
 * sandbox and application delegate for each test. A test sets the delegate's flags by hand, calls
 * the gate synchronously, then compares the returned status, the flags, the overlay's history and
 * the probes in the server's journal. A replaced sleeper ties these together: it records the steps
 * of the gate's wait, so no wait, a short wait and a wait that ran to its bound can be told apart.
 * Flags must be set after init, which creates the delegate, and faults before the gate is called.
 */
#include "app/AppDelegate.h"
#include "app/ServiceAddress.h"
#include "net/CheckingInternet.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/StatusOverlay.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/TestSandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Lets the type be a column of a data table. The optional keeps an absent setting apart from an
// empty text.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(ReachabilityMonitor::Status)

namespace {

// One text serves both as the journal path that is counted and as the service name a fault is put
// on.
const QString probePath = QString::fromLatin1(ServiceAddress::probePath);
const QString updatingStatus = u"Updating network status"_s;
// The wait for the probe: six one-second tries at most, about 6 s.
constexpr qsizetype maxSleeps = 6;

// A loopback port nothing listens on.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port, and closing the server leaves that port without a
    // listener. A return of 0 means listening failed, which the caller must check.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    // Read before close(), because a server that no longer listens reports port 0.
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// The connectivity gate against the development back end: when offline mode counts, when the
// probe runs, what each probe outcome does to the process-wide flags, and how the main thread
// waits for it.
class ConnectivityGateTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offlineModeOnlyWithExactYes_data();
    void offlineModeOnlyWithExactYes();
    void probeOutcomeSetsTheFlags_data();
    void probeOutcomeSetsTheFlags();
    void waitEndsAtItsBoundWhenTheProbeDoesNot();
    void deepCheckWhileNotReachableDoesNotProbe();

private:
    int probesSent() const;

    DevServerProcess m_server;
    // Declared before the delegate, so that even without cleanup the delegate is destroyed first
    // and the sandbox after it.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    QList<std::chrono::milliseconds> m_sleeps;
};

void ConnectivityGateTest::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void ConnectivityGateTest::init()
{
    // The server process is shared by the whole class. probesSent() counts the entire journal, so
    // a probe left from an earlier test would spoil the count.
    QVERIFY(m_server.reset());
    // Order matters here: the sandbox, then the settings for this server, then the delegate, which
    // launches with both in place.
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(m_server);
    m_app = std::make_unique<AppDelegate>();
    QVERIFY(m_app->applicationDidFinishLaunching());
    m_app->mainReachability->simulateStatus(ReachabilityMonitor::ReachableViaWiFi);
    // The main thread really waits; the seam only counts the steps.
    m_sleeps.clear();
    // The sleeper is set through a static call and captures this, so it stays in force after the
    // test unless cleanup replaces it.
    CheckingInternet::setSleeper([this](std::chrono::milliseconds step) {
        m_sleeps.append(step);
        QThread::msleep(static_cast<unsigned long>(step.count()));
    });
    // Dismissed first and cleared second, so the history starts empty and a test can compare it as
    // a whole.
    StatusOverlay::dismiss();
    StatusOverlay::clearHistory();
}

void ConnectivityGateTest::cleanup()
{
    // Takes out the function that captures this before the objects of the test go.
    CheckingInternet::setSleeper(nullptr);
    StatusOverlay::dismiss();
    // The delegate goes before the sandbox it was started in, the reverse of init.
    m_app.reset();
    m_sandbox.reset();
}

int ConnectivityGateTest::probesSent() const
{
    int count = 0;
    for (const QJsonValue& entry : m_server.requests()) {
        if (entry.toObject().value("path"_L1).toString() == probePath)
            ++count;
    }
    return count;
}

void ConnectivityGateTest::offlineModeOnlyWithExactYes_data()
{
    // The status column is what the gate must return: 2 for every text other than the exact YES,
    // although the user works offline, and 0 for YES with or without the deep check.
    QTest::addColumn<std::optional<QString>>("offlineModeAllowed");
    QTest::addColumn<bool>("deepCheck");
    QTest::addColumn<int>("status");

    // The user works offline and the host is reachable over Wi-Fi in every row.
    QTest::newRow("NO") << std::optional<QString>(u"NO"_s) << true << 2;
    QTest::newRow("yes in lower case") << std::optional<QString>(u"yes"_s) << true << 2;
    QTest::newRow("1") << std::optional<QString>(u"1"_s) << true << 2;
    // The trailing blank shows that the text is compared as it stands, without trimming.
    QTest::newRow("YES with a blank") << std::optional<QString>(u"YES "_s) << true << 2;
    QTest::newRow("absent") << std::optional<QString>() << true << 2;
    QTest::newRow("YES, deep check: working offline")
        << std::optional<QString>(u"YES"_s) << true << 0;
    QTest::newRow("YES, no deep check: working offline")
        << std::optional<QString>(u"YES"_s) << false << 0;
}

void ConnectivityGateTest::offlineModeOnlyWithExactYes()
{
    QFETCH(std::optional<QString>, offlineModeAllowed);
    QFETCH(bool, deepCheck);
    QFETCH(int, status);
    m_app->offlineModeAllowed = offlineModeAllowed;
    m_app->workingInOfflineMode = true;
    // Together with the 7 below, this gives the flags a state that the checks at the end must find
    // unchanged: the gate may answer here but not write.
    m_app->isInternetReachable = false;
    m_app->networkStatus = 7; // no value the gate writes

    QCOMPARE(CheckingInternet::doDeepCheckingInternetService(deepCheck), status);

    // No probe, no wait and no overlay: in all rows the answer must come without asking the
    // network.
    QCOMPARE(probesSent(), 0);
    QVERIFY(m_sleeps.isEmpty());
    QVERIFY(StatusOverlay::history().isEmpty());
    QVERIFY(m_app->workingInOfflineMode);
    QVERIFY(!m_app->isInternetReachable);
    QCOMPARE(m_app->networkStatus, 7);
}

// Who is behind the base URL: the development server or a port without a listener. The tables
// carry it as an int, so it needs no meta-type declaration.
enum class Peer { Answers, ClosedPort };

void ConnectivityGateTest::probeOutcomeSetsTheFlags_data()
{
    QTest::addColumn<int>("peer");
    QTest::addColumn<QString>("faultService");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<ReachabilityMonitor::Status>("reachability");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("minimumSleeps");

    const auto answers = int(Peer::Answers);
    const auto wifi = ReachabilityMonitor::ReachableViaWiFi;
    // The last column is the fewest one-second sleeps the wait may take. Even a prompt answer
    // costs one, since the gate sleeps before it sees the result.
    QTest::newRow("the logo") << answers << QString() << QString() << wifi << true << 1;
    QTest::newRow("the logo over mobile data")
        << answers << QString() << QString() << ReachabilityMonitor::ReachableViaWWAN << true << 1;
    QTest::newRow("404 counts as an answer")
        << answers << probePath << u"status:404"_s << wifi << true << 1;
    QTest::newRow("500 counts as an answer")
        << answers << probePath << u"status:500"_s << wifi << true << 1;
    QTest::newRow("HTML page counts as an answer")
        << answers << probePath << u"html"_s << wifi << true << 1;
    // The probe's own 5 s time-out ends the wait, not the server.
    QTest::newRow("no answer") << answers << probePath << u"hang"_s << wifi << false << 5;
    // The fault is set on "*" and not on the probe's path, because a refused handshake ends the
    // connection before any path is sent.
    QTest::newRow("handshake refused") << answers << u"*"_s << u"handshake"_s << wifi << false << 1;
    QTest::newRow("nothing listens")
        << int(Peer::ClosedPort) << QString() << QString() << wifi << false << 1;
}

void ConnectivityGateTest::probeOutcomeSetsTheFlags()
{
    QFETCH(int, peer);
    QFETCH(QString, faultService);
    QFETCH(QString, fault);
    QFETCH(ReachabilityMonitor::Status, reachability);
    QFETCH(bool, reachable);
    QFETCH(int, minimumSleeps);

    if (Peer(peer) == Peer::ClosedPort) {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        // Takes the place of the server's base URL that init wrote, so it must happen before the
        // gate is called.
        InstallationSettings::instance().setValue(
            QLatin1String(ServiceAddress::productionBaseUrlKey),
            u"https://127.0.0.1:%1"_s.arg(port));
    }
    if (!fault.isEmpty())
        QVERIFY(m_server.setFault(faultService, fault));
    m_app->mainReachability->simulateStatus(reachability);
    m_app->offlineModeAllowed = u"YES"_s;
    // Must be false here: with YES allowed and the user already offline, the gate would return 0
    // without a probe.
    m_app->workingInOfflineMode = false;
    // The opposite of what the probe must leave, so that each flag shows it was written.
    m_app->isInternetReachable = !reachable;
    // A row that ends reachable starts at false and 0, and a row that fails starts at true and 2,
    // so a flag left alone cannot pass.
    m_app->networkStatus = reachable ? 0 : 2;

    const int status = CheckingInternet::doDeepCheckingInternetService(true);

    // An answered probe gives the number of the simulated reachability, so Wi-Fi and mobile data
    // differ; a failed one gives 0 whatever the reachability says.
    const int expected = reachable ? int(reachability) : 0;
    QCOMPARE(status, expected);
    QCOMPARE(m_app->networkStatus, expected);
    QCOMPARE(m_app->isInternetReachable, reachable);
    // A failed probe also switches the user to offline mode, which the second call at the end
    // relies on.
    QCOMPARE(m_app->workingInOfflineMode, !reachable);
    // The other two peers leave no request in the journal: one never reaches the server, the other
    // ends during the handshake.
    if (Peer(peer) == Peer::Answers && fault != u"handshake"_s)
        QCOMPARE(probesSent(), 1);

    // Whole seconds, tested before each sleep, never beyond the bound.
    QVERIFY2(m_sleeps.size() >= minimumSleeps, qPrintable(QString::number(m_sleeps.size())));
    QVERIFY2(m_sleeps.size() <= maxSleeps, qPrintable(QString::number(m_sleeps.size())));
    for (const std::chrono::milliseconds step : std::as_const(m_sleeps))
        QCOMPARE(step, 1000ms);

    // The overlay showed while the main thread waited, and goes a moment after the answer.
    QCOMPARE(StatusOverlay::history(), QStringList{updatingStatus});
    QCOMPARE(StatusOverlay::status(), updatingStatus);
    QTRY_VERIFY(!StatusOverlay::isVisible());

    // Working offline now answers at once, without another probe.
    if (!reachable) {
        // Emptied so that a list still empty after the second call proves it did not wait.
        m_sleeps.clear();
        QCOMPARE(CheckingInternet::doDeepCheckingInternetService(true), 0);
        QVERIFY(m_sleeps.isEmpty());
    }
}

void ConnectivityGateTest::waitEndsAtItsBoundWhenTheProbeDoesNot()
{
    // Steps that take no time: the probe's own time-outs never get a chance to end the wait.
    CheckingInternet::setSleeper([this](std::chrono::milliseconds step) { m_sleeps.append(step); });
    QVERIFY(m_server.setFault(probePath, u"hang"_s));
    m_app->offlineModeAllowed = u"YES"_s;
    m_app->workingInOfflineMode = false;
    m_app->isInternetReachable = true;

    QCOMPARE(CheckingInternet::doDeepCheckingInternetService(true), 0);

    // The bound counts steps, not elapsed time: these steps take no time, so a limit by the clock
    // would have recorded far more than six.
    QCOMPARE(m_sleeps.size(), maxSleeps);
    QVERIFY(m_app->workingInOfflineMode);
    QVERIFY(!m_app->isInternetReachable);
    QCOMPARE(m_app->networkStatus, 0);
    // The abandoned probe reaches the server before the next test empties its journal.
    QTRY_COMPARE(probesSent(), 1);
}

void ConnectivityGateTest::deepCheckWhileNotReachableDoesNotProbe()
{
    m_app->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    m_app->offlineModeAllowed = u"YES"_s;
    m_app->workingInOfflineMode = false;
    // Reachable and 2 contradict the simulated status on purpose. The gate returns 0 yet must
    // leave both as they are, and unlike after a failed probe the user is not switched to offline
    // mode.
    m_app->isInternetReachable = true;
    m_app->networkStatus = 2;

    QCOMPARE(CheckingInternet::doDeepCheckingInternetService(true), 0);

    QCOMPARE(probesSent(), 0);
    QVERIFY(m_sleeps.isEmpty());
    QVERIFY(StatusOverlay::history().isEmpty());
    QVERIFY(!m_app->workingInOfflineMode);
    QVERIFY(m_app->isInternetReachable);
    QCOMPARE(m_app->networkStatus, 2);
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(ConnectivityGateTest)
#include "tst_ConnectivityGate.moc"
