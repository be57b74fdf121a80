/*
 * Checks how a reachability monitor arrives at its status and how it announces a change. The
 * mapping is tested as a plain function of reachability and medium; the other tests build monitors
 * and drive them through an installation setting or through simulateStatus. Changes travel through
 * the default NotificationCenter, where observers register for one monitor as sender. A change
 * made on the main thread is delivered before simulateStatus returns, whereas one made on another
 * thread needs the main event loop to run.
 */
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QThread>

#include <memory>

using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

// Makes the status usable as a test data column and in QFETCH.
Q_DECLARE_METATYPE(ReachabilityMonitor::Status)

// The reachability monitor: the mapping of the system's network information, the forcing
// setting, and change notifications on the main thread in registration order.
class ReachabilityMonitorTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every data row, not just every test function, so each
    // row starts with a sandbox of its own.
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    void statusForNetworkInformation_data();
    void statusForNetworkInformation();
    void settingForcesTheStatus_data();
    void settingForcesTheStatus();
    void changeReachesObserversInRegistrationOrder();
    void changeFromAnotherThreadArrivesOnTheMainThread();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

void ReachabilityMonitorTest::statusForNetworkInformation_data()
{
    // Reachability is judged first: Disconnected and Local mean not reachable whatever the medium.
    // Only past that does the medium count, with cellular giving WWAN and the others listed giving
    // WiFi.
    QTest::addColumn<Reachability>("reachability");
    QTest::addColumn<Medium>("medium");
    QTest::addColumn<ReachabilityMonitor::Status>("status");
    using M = ReachabilityMonitor;
    QTest::newRow("disconnected") << Reachability::Disconnected << Medium::WiFi << M::NotReachable;
    QTest::newRow("local network only")
        << Reachability::Local << Medium::Ethernet << M::NotReachable;
    QTest::newRow("disconnected cellular")
        << Reachability::Disconnected << Medium::Cellular << M::NotReachable;
    QTest::newRow("online over cellular")
        << Reachability::Online << Medium::Cellular << M::ReachableViaWWAN;
    QTest::newRow("site over cellular")
        << Reachability::Site << Medium::Cellular << M::ReachableViaWWAN;
    QTest::newRow("online over Wi-Fi")
        << Reachability::Online << Medium::WiFi << M::ReachableViaWiFi;
    // There is no separate status for a wired network; it is reported as WiFi.
    QTest::newRow("online over Ethernet")
        << Reachability::Online << Medium::Ethernet << M::ReachableViaWiFi;
    // Lack of information counts as reachable, so a system that reports nothing is not taken to be
    // offline.
    QTest::newRow("unknown") << Reachability::Unknown << Medium::Unknown << M::ReachableViaWiFi;
}

void ReachabilityMonitorTest::statusForNetworkInformation()
{
    QFETCH(Reachability, reachability);
    QFETCH(Medium, medium);
    QFETCH(ReachabilityMonitor::Status, status);
    QCOMPARE(ReachabilityMonitor::statusFor(reachability, medium), status);
}

void ReachabilityMonitorTest::settingForcesTheStatus_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("status"); // -1: whatever the system reports
    // The accepted settings are the numeric values of the status itself, 0 to 2. The text "3" lies
    // outside that range and is ignored.
    QTest::newRow("0") << QStringLiteral("0") << 0;
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("2") << QStringLiteral("2") << 2;
    QTest::newRow("not a status") << QStringLiteral("3") << -1;
}

void ReachabilityMonitorTest::settingForcesTheStatus()
{
    QFETCH(QString, setting);
    QFETCH(int, status);
    ReachabilityMonitor monitor(QStringLiteral("www.kestrova.com"));
    monitor.startNotifier();
    // Must be read before the setting is written, since afterwards the same call returns the
    // forced status. It is the expected value for the row with -1.
    const int system = monitor.currentReachabilityStatus();
    // Written after the monitor was started: the setting has to take effect on the next status
    // query, without a restart.
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              setting);
    QCOMPARE(static_cast<int>(monitor.currentReachabilityStatus()), status < 0 ? system : status);
}

void ReachabilityMonitorTest::changeReachesObserversInRegistrationOrder()
{
    ReachabilityMonitor monitor(QStringLiteral("www.kestrova.com"));
    // A second sender of the same notification, there to show that observers tied to one monitor
    // do not hear another.
    ReachabilityMonitor otherMonitor(QStringLiteral("other.example"));
    QObject first;
    QObject second;
    QObject third;
    QStringList calls;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const QString name = QLatin1String(ReachabilityMonitor::changedNotification);
    // The label is captured by value because the parameter is gone when the notification arrives;
    // the call list and the monitor outlive the registrations' use in this test.
    const auto observe = [&](QObject* observer, const QString& label) {
        center.addObserver(
            observer, name, &monitor, [&calls, label, &monitor](const Notification& n) {
                // The status is read inside the callback, so "second:0" also proves that the
                // monitor updates its status before it notifies.
                calls.append(label + QLatin1Char(':') +
                             QString::number(static_cast<const ReachabilityMonitor*>(n.object)
                                                 ->currentReachabilityStatus()));
                QCOMPARE(n.object, static_cast<const void*>(&monitor));
            });
    };
    // Registered in a different order from the declarations above, so the expected list can only
    // come from the order of registration.
    observe(&second, QStringLiteral("second"));
    observe(&first, QStringLiteral("first"));
    observe(&third, QStringLiteral("third"));

    monitor.simulateStatus(ReachabilityMonitor::NotReachable);
    otherMonitor.simulateStatus(ReachabilityMonitor::ReachableViaWWAN);

    // Compared with no event processing in between, so delivery has to be immediate. Three
    // entries, not six, show that the other monitor's change was filtered out.
    QCOMPARE(calls, (QStringList{QStringLiteral("second:0"), QStringLiteral("first:0"),
                                 QStringLiteral("third:0")}));
    QCOMPARE(monitor.currentReachabilityStatus(), ReachabilityMonitor::NotReachable);
}

void ReachabilityMonitorTest::changeFromAnotherThreadArrivesOnTheMainThread()
{
    ReachabilityMonitor monitor(QStringLiteral("www.kestrova.com"));
    QObject observer;
    // The callback writes these locals; that is sound only while it runs on the main thread, which
    // is what the test checks.
    QThread* deliveredOn = nullptr;
    int deliveries = 0;
    NotificationCenter::defaultCenter().addObserver(
        &observer, QLatin1String(ReachabilityMonitor::changedNotification), &monitor,
        [&](const Notification&) {
            deliveredOn = QThread::currentThread();
            ++deliveries;
        });
    std::unique_ptr<QThread> worker(QThread::create(
        [&monitor] { monitor.simulateStatus(ReachabilityMonitor::ReachableViaWWAN); }));
    worker->start();
    // The main thread is blocked here for up to ten seconds, so no queued notification can be
    // handled until the wait ends.
    QVERIFY(worker->wait(10000));

    // Runs the event loop until the queued notification arrives or the macro's time limit passes.
    // A plain comparison would still see 0 deliveries.
    QTRY_COMPARE(deliveries, 1);
    QCOMPARE(deliveredOn, QThread::currentThread());
    QCOMPARE(monitor.currentReachabilityStatus(), ReachabilityMonitor::ReachableViaWWAN);
}

// Posted events need an application object, but nothing here needs a user interface, so a core
// application is enough.
QTEST_GUILESS_MAIN(ReachabilityMonitorTest)
#include "tst_ReachabilityMonitor.moc"
