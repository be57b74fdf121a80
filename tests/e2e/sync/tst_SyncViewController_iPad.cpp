/*
 * Runs the whole application inside the test process against one shared development server, and
 * compares the device's store, the server's orders and request log, and the tab badge after each
 * synchronisation. A test first calls signInAndLoad(), which sets m_screen, then makes and saves
 * orders in the application's own context, and only then calls synchronise(), which hands back the
 * alert titles. PendingUpload's sleeper and call time-out are static settings that outlast a test,
 * so a test that changes them sets them again as soon as its synchronisation is over.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/MainQueue.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TabBarItem.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/PendingOrders.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/PendingOrderMaker.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/PendingUpload.h"
#include "sync/SyncView.h"
#include "sync/SyncViewController_iPad.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The synchronisation of the Sync screen with orders waiting on the device, against the
// development back end over TLS: the upload goes first, the accepted orders leave the device,
// the reload brings the server's copies back, and whatever the server did not take stays.
class tst_SyncViewController_iPad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offlineOrdersAreSentAndComeBack();
    void refusedReplyKeepsTheOrder_data();
    void refusedReplyKeepsTheOrder();
    void reloadStartsBeforeTheUploadEnds();

private:
    // Signs in, opens the Sync tab and loads the reference data the orders are made from.
    void signInAndLoad();
    // Runs the synchronisation to the end of its reload; the titles of the alerts it showed.
    QStringList synchronise();
    QStringList pendingIds() const;
    std::optional<QString> badge() const;
    QJsonArray serverOrders() const;
    QStringList requestPaths() const;
    ManagedObjectContext* context() const { return m_harness.app()->managedObjectContext(); }

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    // Null until signInAndLoad() has found the screen, and never deleted here; cleanup() relies on
    // the null to know that there is no load to wait for.
    SyncViewController_iPad* m_screen = nullptr;
};

void tst_SyncViewController_iPad::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    SyncSession::useShortProbeWaits();
    // The upload's pauses are not what is tested here.
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});
}

void tst_SyncViewController_iPad::init()
{
    // The server process outlives each test. offlineOrdersAreSentAndComeBack() expects the
    // references 1000001 and 1000002, which holds only if the numbering starts afresh.
    QVERIFY(m_server->reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(*m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
}

void tst_SyncViewController_iPad::cleanup()
{
    // A test that failed midway can leave a load running. It is waited for while the application
    // still stands; the sandbox goes last, after the application that worked in it has stopped.
    if (m_screen != nullptr)
        SyncSession::waitForLoad(m_screen);
    m_screen = nullptr;
    m_harness.stop();
    m_sandbox.reset();
}

void tst_SyncViewController_iPad::signInAndLoad()
{
    m_harness.start();
    QTest::qWait(50);
    QVERIFY(SyncSession::signIn(m_harness, u"repa1"_s, u"Demo-repa1"_s));
    m_screen = SyncSession::showSyncTab(m_harness);
    QVERIFY(m_screen != nullptr);
    QTest::qWait(50);
    // Cleared before the reload and again after it, so that no alert from signing in or loading is
    // still up when the test proper begins.
    AlertPresenter::instance().reset();
    QVERIFY(SyncSession::reload(m_screen));
    AlertPresenter::instance().reset();
}

QStringList tst_SyncViewController_iPad::synchronise()
{
    QStringList titles;
    // Context object of the connection: declared after titles, it is destroyed first and ends the
    // connection, so the lambda never appends to a list that is gone.
    QObject watcher;
    QObject::connect(&AlertPresenter::instance(), &AlertPresenter::alertShown, &watcher,
                     [&titles](AlertController* alert) { titles.append(alert->title()); });
    m_screen->executeSyncingProcess();
    // The screen must be busy as soon as the call returns. If it is not, there is no end to wait
    // for, and the marker alone is returned in place of any titles.
    if (!m_screen->isBusy())
        return {u"(nothing started)"_s};
    // After two minutes the wait is given up and a marker joins the titles, so callers look for
    // "(no end)" before they trust the other results.
    if (!SyncSession::waitForLoad(m_screen, 120000))
        titles.append(u"(no end)"_s);
    return titles;
}

QStringList tst_SyncViewController_iPad::pendingIds() const
{
    QStringList ids;
    for (const Order& order : ManagedObject::listAs<Order>(
             context()->executeFetchRequest(PendingOrders::fetchRequest())))
        ids.append(order.iPadOrderId());
    // Sorted so that comparisons do not depend on the order in which the store returns the rows.
    ids.sort();
    return ids;
}

// An empty optional means a tab without a badge. A missing tab gives the text "(no item)" instead,
// so it cannot pass for a badge that was cleared.
std::optional<QString> tst_SyncViewController_iPad::badge() const
{
    TabBarItem* item = m_harness.tabs()->itemWithTag(TabBarController::SyncTag);
    return item != nullptr ? item->badgeValue() : std::optional<QString>(u"(no item)"_s);
}

QJsonArray tst_SyncViewController_iPad::serverOrders() const
{
    return QJsonDocument::fromJson(
               SyncSession::fetch(m_server->baseUrl().toString(), u"Services/GetOrdersByRepId"_s))
        .array();
}

// The log only grows during a test: callers note its size first and later use mid() to see just
// the requests made since. Logged paths start with a slash, unlike the service names given to
// fetch() and setFault().
QStringList tst_SyncViewController_iPad::requestPaths() const
{
    QStringList paths;
    for (const QJsonValue& request : m_server->requests())
        paths.append(request[u"path"_s].toString());
    return paths;
}

void tst_SyncViewController_iPad::offlineOrdersAreSentAndComeBack()
{
    signInAndLoad();
    // The server's list need not start empty, so later counts are taken relative to this one.
    const qsizetype copiesBefore = serverOrders().size();
    // The last argument is the number of lines: 2 here and 1 for the next order, which makes the 3
    // lines counted after the reload.
    const Order first = PendingOrderMaker::offlineOrder(*context(), 0, 2);
    const Order second = PendingOrderMaker::offlineOrder(*context(), 2, 1);
    const Order refused = PendingOrderMaker::unreadableOrder(*context());
    QVERIFY(!first.isNull() && !second.isNull() && !refused.isNull());
    const QString refusedId = refused.iPadOrderId();
    QVERIFY(context()->save());
    m_screen->updateSyncBadge();
    QTRY_COMPARE(badge(), std::optional<QString>(u"3"_s));

    const qsizetype before = requestPaths().size();
    const QStringList alerts = synchronise();
    QVERIFY2(!alerts.contains(u"(no end)"_s), qPrintable(alerts.join(u", "_s)));

    // The three uploads went first, the reload after them.
    const QStringList paths = requestPaths().mid(before);
    QCOMPARE(paths.count(u"/Services/CreateOrder"_s), 3);
    // Also fails when the reload never asked for this service: indexOf() then gives -1, which no
    // upload's position is below.
    QVERIFY(paths.lastIndexOf(u"/Services/CreateOrder"_s) <
            paths.indexOf(u"/Services/GetActiveHcpsInARepsReach"_s));

    // The accepted ones left the device; the refused one stayed with its data and lines.
    QCOMPARE(pendingIds(), QStringList{refusedId});
    // The comparison above has shown that exactly one order is waiting, so first() has a row to
    // take and it is the refused one.
    const Order stayed(context()->executeFetchRequest(PendingOrders::fetchRequest()).first());
    QCOMPARE(stayed.projectcode(), u"OFFLINE"_s);
    QCOMPARE(stayed.toOrderDetails().size(), 1);
    QVERIFY(!stayed.shipping_addressid().isEmpty());
    QVERIFY(alerts.contains(u"Upload Not Complete"_s));

    // The reload brought the server's copies of the two accepted orders.
    QCOMPARE(serverOrders().size(), copiesBefore + 2);
    FetchRequest copies(Order::entityName());
    copies.setPredicate(Predicate::equal(u"refprefix"_s, u"SR"_s) &&
                        Predicate::in(u"reference"_s, {u"1000001"_s, u"1000002"_s}));
    const QList<Order> comeBack =
        ManagedObject::listAs<Order>(context()->executeFetchRequest(copies));
    QCOMPARE(comeBack.size(), 2);
    // The device's own orders carry "OFFLINE" here, so a null code tells a downloaded copy from a
    // local order that was merely renumbered.
    QVERIFY(comeBack.first().projectcode().isNull());
    QCOMPARE(comeBack.first().toOrderDetails().size() + comeBack.last().toOrderDetails().size(), 3);
    QTRY_COMPARE(badge(), std::optional<QString>(u"1"_s));

    // The refused order alone is sent at the next synchronisation; nothing else is doubled.
    const QString product = comeBack.first().toOrderDetails().first().productid();
    QVERIFY(!product.isEmpty());
    // Giving the lines a product the server knows makes the refused order acceptable. Each line is
    // a handle, so setting the product through the loop's copy reaches the stored line that save()
    // writes.
    for (OrderLineItem line : stayed.toOrderDetails())
        line.setProductid(product);
    QVERIFY(context()->save());
    const qsizetype again = requestPaths().size();
    synchronise();
    QCOMPARE(requestPaths().mid(again).count(u"/Services/CreateOrder"_s), 1);
    QVERIFY(pendingIds().isEmpty());
    QCOMPARE(serverOrders().size(), copiesBefore + 3);
    // With nothing left waiting the badge is removed altogether; it does not show "0".
    QTRY_COMPARE(badge(), std::optional<QString>());
    QVERIFY(!m_harness.app()->isInSyncingProcess);
}

void tst_SyncViewController_iPad::refusedReplyKeepsTheOrder_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("login page at 200") << u"html"_s;
    QTest::newRow("status 500") << u"status:500"_s;
    QTest::newRow("an answer cut short") << u"truncated"_s;
    QTest::newRow("an answer without a reference") << u"empty-object"_s;
    QTest::newRow("no answer: time-out") << u"hang"_s;
}

void tst_SyncViewController_iPad::refusedReplyKeepsTheOrder()
{
    QFETCH(QString, fault);
    signInAndLoad();
    const qsizetype copiesBefore = serverOrders().size();
    const Order order = PendingOrderMaker::offlineOrder(*context(), 0, 2);
    const QString id = order.iPadOrderId();
    QVERIFY(context()->save());
    // Set after signing in and for this one service, so that the first load and the reload after
    // the upload are answered normally.
    QVERIFY(m_server->setFault(u"Services/CreateOrder"_s, fault));
    // Ends the "hang" row after 1.5 s, well within the two minutes that synchronise() waits.
    PendingUpload::setCallTimeout(std::chrono::milliseconds(1500));

    const QStringList alerts = synchronise();
    // Done before the checks, because a failing check returns from the test at once and would
    // leave the short limit to the following ones.
    PendingUpload::setCallTimeout(std::chrono::milliseconds(0));
    QCOMPARE(pendingIds(), QStringList{id});
    QCOMPARE(Order(context()->executeFetchRequest(PendingOrders::fetchRequest()).first())
                 .toOrderDetails()
                 .size(),
             2);
    QVERIFY2(alerts.contains(u"Upload Not Complete"_s), qPrintable(alerts.join(u", "_s)));
    // A cut-short answer may still have been recorded: then the re-send is answered alike.
    QVERIFY(serverOrders().size() <= copiesBefore + 1);
    QTRY_COMPARE(badge(), std::optional<QString>(u"1"_s));
}

void tst_SyncViewController_iPad::reloadStartsBeforeTheUploadEnds()
{
    signInAndLoad();
    QVERIFY(!PendingOrderMaker::offlineOrder(*context(), 0, 1).isNull());
    QVERIFY(context()->save());
    // The upload's overlay at its first pause; at its last pause (after the badge refresh, just
    // before it returns) the overlays over the screen and the one the screen shows.
    QPointer<ProgressOverlay> upload;
    int overlaysAtEnd = 0;
    bool loadsOverlayAtEnd = false;
    // syncOnMain() reads the screen on the main thread and holds the upload until that is done, so
    // the overlays cannot change under the reading and the captured locals need no lock.
    PendingUpload::setSleeper([&](std::chrono::milliseconds pause) {
        MainQueue::syncOnMain([&] {
            // Only the first such pause is used; once upload is set, later records do not replace
            // it.
            if (pause == PendingUpload::pauseBeforeEachRecord && !upload) {
                upload = m_screen->HUD;
            } else if (pause == PendingUpload::pauseAtEnd) {
                overlaysAtEnd =
                    int(m_screen->view()->synctopview->findChildren<ProgressOverlay*>().size());
                loadsOverlayAtEnd = m_screen->HUD && m_screen->HUD != upload;
            }
        });
    });
    const QStringList alerts = synchronise();
    // The sleeper above holds references to locals of this test, so it must be replaced before any
    // check can return.
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});
    QVERIFY2(!alerts.contains(u"(no end)"_s), qPrintable(alerts.join(u", "_s)));
    QVERIFY(pendingIds().isEmpty());
    // The load started under its own overlay while the upload's still showed.
    QVERIFY(loadsOverlayAtEnd);
    // A destroyed upload overlay would leave the QPointer null, and the load's overlay would still
    // differ from it. The count of 2 is what shows that both were there together.
    QCOMPARE(overlaysAtEnd, 2);
}

QTEST_MAIN(tst_SyncViewController_iPad)
#include "tst_SyncViewController_iPad.moc"
