/*
 * Drives the Orders tab end to end against a development server process. One sign-in and one
 * reference-data load serve the whole run; the tests then click in the list and check the calls
 * the server logged, the alerts, the presented form and the rows in the store. They share the
 * server, the list screen and the allocations read after the load, so init puts the rows and the
 * app's mode back, and cleanup lifts faults and dismisses what was presented. Qt Test runs the
 * slots in declaration order, which keeps the test that expires the session behind those that need
 * it.
 */
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "orders/OrderCell.h"
#include "orders/OrderListModel.h"
#include "orders/OrderTableView.h"
#include "orders/OrderViewController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/RepInventory.h"
#include "store/TerritoryFSA.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/SampleOrders.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/AllocationRefresh.h"
#include "sync/SyncViewController_iPad.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The Orders tab signed in against the development back end, with the reference data loaded:
// requests started while the server is reachable, and what each failing allocation reply
// leaves.
class tst_OrderListOnline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void deliveryRefreshesUnderTheOverlay();
    void disbursementAfterTheSheet();
    void reopenedDraftOnline();
    void storedOrderMakesNoCall();
    void failingRefreshKeepsTheRows_data();
    void failingRefreshKeepsTheRows();
    // Last: it ends the session of the run.
    void expiredSessionEndsTheRoad();

private:
    OrderViewController* signInAndShowOrders();
    ManagedObjectContext& context() const { return *m_harness.app()->managedObjectContext(); }
    QStringList allocations() const;
    QStringList lines() const;
    int allocationCalls() const;
    ViewController* presentedForm() const;

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    OrderViewController* m_screen = nullptr;
    QStringList m_loaded; // the allocations the load stored
};

// One sign-in and one load for the whole run; each test starts from the list as it was.
void tst_OrderListOnline::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    SyncSession::useShortProbeWaits();
    // The time-out row waits this limit out, so it is kept to 1.5 seconds.
    AllocationRefresh::setCallTimeout(std::chrono::milliseconds(1500));
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(*m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
    m_screen = signInAndShowOrders();
    QVERIFY(m_screen != nullptr);
    QVERIFY(!m_loaded.isEmpty());
}

// A check that fails here makes Qt Test skip the test function, so no test runs on changed rows or
// without a screen.
void tst_OrderListOnline::init()
{
    QVERIFY(m_screen != nullptr);
    // The allocations as the load left them (a test's refresh may have changed them).
    if (allocations() != m_loaded)
        AllocationRefresh::getAllocationDetailData(m_screen, AllocationRefresh::Option::orderList());
    // Compared straight after the refresh returns, with no waiting: the call has to have replaced
    // the rows by then.
    QCOMPARE(allocations(), m_loaded);
    AppDelegate* app = m_harness.app();
    // The mode and the offline permission are set by single tests and would leak into the next.
    // globalClientOptionCanDisburse is not reset here, so a test that clicks the new-request
    // button sets it first.
    app->globalMode.reset();
    app->offlineModeAllowed.reset();
    app->workingInOfflineMode = false;
    m_screen->searchBar->setSelectedScopeButtonIndex(0);
    m_screen->rebuildResultSet();
}

// Runs after a failed test too, because a failed check only returns from the test function.
void tst_OrderListOnline::cleanup()
{
    m_server->clearFaults();
    StatusOverlay::dismiss();
    AlertPresenter::instance().reset();
    // Back to the list.
    if (m_screen != nullptr && m_screen->presentedViewController())
        m_screen->dismissViewControllerAnimated(false);
    QCoreApplication::processEvents();
}

void tst_OrderListOnline::cleanupTestCase()
{
    // Order matters: the borrowed screen pointer goes first, then the app stops, and the sandbox
    // is released after that.
    m_screen = nullptr;
    m_harness.stop();
    m_sandbox.reset();
}

// Signs in, loads the reference data, and only then reads the baseline and opens the Orders tab,
// since the allocations come from that load. A failed step gives null, which initTestCase turns
// into a failure.
OrderViewController* tst_OrderListOnline::signInAndShowOrders()
{
    m_harness.start();
    QTest::qWait(50);
    if (!SyncSession::signIn(m_harness, u"repa1"_s, u"Demo-repa1"_s))
        return nullptr;
    SyncViewController_iPad* sync = SyncSession::showSyncTab(m_harness);
    AlertPresenter::instance().reset(); // the first-load prompt
    if (!SyncSession::reload(sync))
        return nullptr;
    AlertPresenter::instance().reset();
    m_loaded = allocations();
    TabBarController* tabs = m_harness.tabs();
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::OrdersTag));
    auto* navigation =
        qobject_cast<NavigationController*>(tabs->viewControllerWithTag(TabBarController::OrdersTag));
    return navigation ? qobject_cast<OrderViewController*>(navigation->viewControllers().value(0))
                      : nullptr;
}

// One string for each row, such as "T01/20001". Sorting by both fields lets two readings be
// compared as plain lists, whatever order the store keeps. Quantities are left out, so a change in
// them alone is no difference.
QStringList tst_OrderListOnline::allocations() const
{
    FetchRequest request(Allocation::entityName());
    request.setSortDescriptors({SortDescriptor(u"territoryid"_s), SortDescriptor(u"productid"_s)});
    QStringList rows;
    for (const ManagedObject& row : context().executeFetchRequest(request))
        rows.append(row.value(u"territoryid"_s).toString() + u'/' +
                    row.value(u"productid"_s).toString());
    return rows;
}

// Working lines in the same form as allocations(), so the two lists can be compared directly, with
// "@" and the lot added where there is one. A line without a territory starts with the slash:
// product 20001 of lot L1 reads "/20001@L1".
QStringList tst_OrderListOnline::lines() const
{
    FetchRequest request(ActiveOrder::entityName());
    request.setSortDescriptors({SortDescriptor(u"territoryid"_s), SortDescriptor(u"productid"_s),
                                SortDescriptor(u"productlotnumber"_s)});
    QStringList rows;
    for (const ManagedObject& row : context().executeFetchRequest(request)) {
        QString text = row.value(u"territoryid"_s).toString() + u'/' +
                       row.value(u"productid"_s).toString();
        if (const QString lot = row.value(u"productlotnumber"_s).toString(); !lot.isEmpty())
            text += u'@' + lot;
        rows.append(text);
    }
    return rows;
}

// Counts over the server's request log, which may already hold calls from the load, from init or
// from earlier tests. Tests therefore take the count before an action and compare with it
// afterwards.
int tst_OrderListOnline::allocationCalls() const
{
    int calls = 0;
    for (const QJsonValue& entry : m_server->requests())
        if (entry[u"path"_s].toString().endsWith(u"GetAllocationByRepId"_s))
            ++calls;
    return calls;
}

// Gives the top screen of the navigation controller presented last. Null means that nothing is
// presented or that the last one is not a navigation controller, so a bare screen does not count
// as a form.
ViewController* tst_OrderListOnline::presentedForm() const
{
    const QList<ViewController*> shown = m_harness.window()->presentedControllers();
    auto* navigation = shown.isEmpty() ? nullptr : qobject_cast<NavigationController*>(shown.last());
    return navigation ? navigation->topViewController() : nullptr;
}

void tst_OrderListOnline::deliveryRefreshesUnderTheOverlay()
{
    QVERIFY(!m_loaded.isEmpty());
    m_harness.app()->globalClientOptionCanDisburse = u"NO"_s;
    const int before = allocationCalls();
    // The refresh in init or an earlier test may have shown the same text, so the history must
    // start empty for the check below to mean this click.
    StatusOverlay::clearHistory();
    QTest::mouseClick(m_screen->newRequestButton, Qt::LeftButton);
    QCOMPARE(allocationCalls(), before + 1);
    QVERIFY(StatusOverlay::history().contains(u"Updating allocation, please wait"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!StatusOverlay::isVisible(), 3000);
    QCOMPARE(ApplicationHarness::alertTexts(), QStringList());
    ViewController* form = presentedForm();
    QVERIFY(form != nullptr);
    QCOMPARE(form->storyboardIdentifier(), AppScenes::requestForm);
    // The refreshed allocations, one working line each, of every territory.
    QCOMPARE(allocations(), m_loaded);
    QCOMPARE(lines(), m_loaded);
    QVERIFY(!m_harness.app()->globalMode);
}

// With disbursing allowed, the click only opens a sheet and the call waits for the choice. The
// lines then come from the RepInventory rows, one line per row, and not from the allocations.
void tst_OrderListOnline::disbursementAfterTheSheet()
{
    m_harness.app()->globalClientOptionCanDisburse = u"YES"_s;
    const int before = allocationCalls();
    QTest::mouseClick(m_screen->newRequestButton, Qt::LeftButton);
    QCOMPARE(allocationCalls(), before); // the sheet first
    QVERIFY(AlertPresenter::instance().tap(u"Disbursement"_s));
    QCOMPARE(allocationCalls(), before + 1);
    QVERIFY(presentedForm() != nullptr);
    QCOMPARE(m_harness.app()->globalMode, std::optional<QString>(u"DISBURSEMENT"_s));
    const qint64 lots = context().countForFetchRequest(FetchRequest(RepInventory::entityName()));
    // Without a lot, the size check and the loop below would pass without testing anything.
    QVERIFY(lots > 0);
    QCOMPARE(lines().size(), lots);
    // Inventory lines have no territory and do have a lot, hence the leading slash and the "@"
    // that lines() writes.
    for (const QString& line : lines())
        QVERIFY2(line.startsWith(u'/') && line.contains(u'@'), qPrintable(line));
}

// Stores a draft with three lines, finds it through the list and reopens it. Two of its products
// are read from the loaded data, so they match allocations whatever that data holds.
void tst_OrderListOnline::reopenedDraftOnline()
{
    // A draft for a postal area and two allocated products of the loaded data, one unknown.
    FetchRequest areas(TerritoryFSA::entityName());
    areas.setSortDescriptors({SortDescriptor(u"fsa"_s)});
    const TerritoryFSA area(context().executeFetchRequest(areas).value(0));
    QVERIFY(!area.isNull());
    FetchRequest inTerritory(Allocation::entityName());
    inTerritory.setPredicate(Predicate::equal(u"territoryid"_s, area.territory_id()));
    const QList<Allocation> allocated =
        ManagedObject::listAs<Allocation>(context().executeFetchRequest(inTerritory));
    QVERIFY(allocated.size() >= 2);
    // The refresh replaces these rows: their values are taken now.
    const QVariant first = allocated.at(0).value(u"productid"_s);
    const QVariant second = allocated.at(1).value(u"productid"_s);
    // The area's code plus " 1A1" makes a complete postal code inside that area, for example "M5V
    // 1A1". The quantities cover a small request and one far above what is left.
    SampleOrders::insert(
        context(), {.reference = u"D-7"_s, .status = u"DRAFT"_s, .projectcode = u"DRAFT"_s,
                    .firstName = u"Élise"_s, .lastName = u"Bélanger"_s,
                    .postalCode = area.fsa() + u" 1A1"_s, .created = QDateTime::currentDateTimeUtc(),
                    .territoryId = area.territory_id(), .shippingType = u"ground"_s,
                    .lines = {{u"One"_s, qint64(1), {}, {}, first},
                              {u"Two"_s, qint64(100000), {}, {}, second},
                              {u"None"_s, qint64(1), {}, {}, u"NOPE"_s}}});
    QVERIFY(context().save());
    m_screen->rebuildResultSet();
    // Scope 5 has to narrow the list to the new draft, which the check for exactly one section
    // confirms.
    m_screen->searchBar->setSelectedScopeButtonIndex(5);
    m_screen->rebuildResultSet();
    const int before = allocationCalls();
    OrderListModel* model = m_screen->listModel();
    QCOMPARE(model->numberOfSections(), 1);
    m_screen->tableView->scrollToRow(model->rowCount() - 1);
    auto* summary = qobject_cast<OrderCell*>(m_screen->tableView->cellForRow(model->rowCount() - 1));
    QVERIFY(summary != nullptr);
    QTest::mouseClick(summary->viewDetailsButton(), Qt::LeftButton);
    QCOMPARE(allocationCalls(), before + 1);
    QVERIFY(presentedForm() != nullptr);
    QCOMPARE(m_harness.app()->globalMode, std::optional<QString>(u"DRAFT"_s));
    QCOMPARE(UserDefaultKeys::territoryId.read(), std::optional<QString>(area.territory_id()));
    QCOMPARE(m_harness.app()->globalShipType, std::optional<QString>(u"ground"_s));
    QVERIFY(m_harness.app()->globalShipDays.has_value());
    // Both allocated lines come back after the refresh, the unknown product does not; the
    // large quantity is capped by what is left.
    const QString territory = area.territory_id();
    QStringList expected{territory + u'/' + first.toString(), territory + u'/' + second.toString()};
    expected.sort();
    QCOMPARE(lines(), expected);
    FetchRequest capped(ActiveOrder::entityName());
    capped.setPredicate(Predicate::equal(u"productid"_s, second.toString()));
    const ActiveOrder line(context().executeFetchRequest(capped).value(0));
    // With 40 left, the requested 100000 comes back as 40 in both fields. The first check alone
    // would also accept an uncapped quantity; the second ties it to the remainder.
    QVERIFY(line.value(u"user_input"_s).toLongLong() <= 100000);
    QCOMPARE(line.value(u"user_input"_s), line.value(u"avail_allocation"_s));
}

void tst_OrderListOnline::storedOrderMakesNoCall()
{
    OrderListModel* model = m_screen->listModel();
    QVERIFY(model->numberOfSections() > 0);
    const int before = allocationCalls();
    m_screen->tableView->scrollToRow(model->rowForIndexPath(0, model->numberOfRowsInSection(0) - 1));
    auto* summary = qobject_cast<OrderCell*>(
        m_screen->tableView->cellForRow(model->rowForIndexPath(0, model->numberOfRowsInSection(0) - 1)));
    QVERIFY(summary != nullptr);
    // Read before the click, because the status decides which outcome is expected: a call report
    // presents a screen, other orders set the mode to VIEW.
    const Order order = model->orderAt(0);
    QTest::mouseClick(summary->viewDetailsButton(), Qt::LeftButton);
    QCOMPARE(allocationCalls(), before);
    if (order.status() == u"CallReport"_s)
        QVERIFY(!m_harness.window()->presentedControllers().isEmpty());
    else
        QCOMPARE(m_harness.app()->globalMode, std::optional<QString>(u"VIEW"_s));
}

void tst_OrderListOnline::failingRefreshKeepsTheRows_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("alert"); // empty: none
    QTest::addColumn<int>("rows");      // -1: the loaded rows, otherwise how many
    const QString refresh = u"Services/GetAllocationByRepId"_s;
    QTest::newRow("500") << refresh << u"status:500"_s << QString() << -1;
    QTest::newRow("HTML at 200") << refresh << u"html"_s << u"Ended Session"_s << -1;
    QTest::newRow("[]") << refresh << u"empty-array"_s << u"Ended Session"_s << -1;
    QTest::newRow("{}") << refresh << u"empty-object"_s << u"Ended Session"_s << -1;
    QTest::newRow("null") << refresh << u"null"_s << u"Ended Session"_s << -1;
    QTest::newRow("truncated") << refresh << u"truncated"_s << u"Ended Session"_s << -1;
    QTest::newRow("Territories null")
        << refresh << uR"(body:{"Territories":null})"_s << u"No territories defined"_s << -1;
    QTest::newRow("Territories not a list")
        << refresh << uR"(body:{"Territories":{"T01":[]}})"_s << u"No territories defined"_s << -1;
    // The one reply that replaces the rows with nothing; the data file then restores them.
    QTest::newRow("Territories empty")
        << refresh << uR"(body:{"Territories":[]})"_s << u"No territories defined"_s << -1;
    // Of the three elements only the object counts. Inside it the 2 and the 5 are dropped, and the
    // allocation T01/20001 finds its product "20001" among the available items, which leaves 1
    // row.
    QTest::newRow("elements that are not objects")
        << refresh
        << uR"(body:{"Territories":[1,"x",{"AvailableOrderItems":[{"ProductId":"20001"},2],"Allocations":[{"TerritoryId":"T01","ProductId":"20001"},5]}]})"_s
        << QString() << 1;
    // Ids are matched with their JSON type: the number 20001 does not match the text "20001", so
    // the reply yields no row and the baseline is expected again.
    QTest::newRow("a number ProductId against a text one: the file restores the rows")
        << refresh
        << uR"(body:{"Territories":[{"AvailableOrderItems":[{"ProductId":20001}],"Allocations":[{"TerritoryId":"T01","ProductId":"20001"}]}]})"_s
        << QString() << -1;
    QTest::newRow("a time-out") << refresh << u"hang"_s << QString() << -1;
    QTest::newRow("a refused handshake: the gate finds no server")
        << u"*"_s << u"handshake"_s << QString() << -1;
}

// The fault is set after init, so the refresh that restores the rows is not hit, and it stays
// until cleanup.
void tst_OrderListOnline::failingRefreshKeepsTheRows()
{
    QFETCH(QString, service);
    QFETCH(QString, fault);
    QFETCH(QString, alert);
    QFETCH(int, rows);
    m_harness.app()->globalClientOptionCanDisburse = u"NO"_s;
    // A refused handshake only shows through the probe, which asks only where offline work is
    // allowed.
    if (service == u"*"_s)
        m_harness.app()->offlineModeAllowed = u"YES"_s;
    QVERIFY(m_server->setFault(service, fault));
    QTest::mouseClick(m_screen->newRequestButton, Qt::LeftButton);
    // value(0) of an empty list is an empty string, which is how the table writes "no alert".
    QCOMPARE(ApplicationHarness::alertTexts().value(0), alert);
    if (rows < 0)
        QCOMPARE(allocations(), m_loaded);
    else
        QCOMPARE(allocations().size(), rows);
    // The form is still required after every failure except an ended session.
    if (alert != u"Ended Session"_s)
        QVERIFY(presentedForm() != nullptr);
    AlertPresenter::instance().reset();
}

// The server drops its sessions while the app still holds its sign-in, so the click is what finds
// out. The refusal must leave the allocations as they were.
void tst_OrderListOnline::expiredSessionEndsTheRoad()
{
    m_harness.app()->globalClientOptionCanDisburse = u"NO"_s;
    QVERIFY(m_server->expireSessions());
    QTest::mouseClick(m_screen->newRequestButton, Qt::LeftButton);
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Ended Session"_s, u"Session has expired"_s}));
    QCOMPARE(allocations(), m_loaded);
    QVERIFY(AlertPresenter::instance().tap(u"Login"_s));
    // Lets the events queued by the tap run first. The tab bar is then asked for again, because
    // the one used until now has been replaced.
    QCoreApplication::processEvents();
    // Back at sign-in: a fresh tab bar on its first tab.
    QCOMPARE(m_harness.tabs()->selectedIndex(), 0);
}

QTEST_MAIN(tst_OrderListOnline)
#include "tst_OrderListOnline.moc"
