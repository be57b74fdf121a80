/*
 * Runs the Home tab inside the whole application against a local development server and checks it
 * through its widgets, its accessible tree and the requests the server received. The server
 * process is shared by the tests and reset before a test or data row, while the sandbox and the
 * application are built anew. A typical test plants a server or store fault if it needs one, signs
 * in, sets options on the application object and leaves and reopens the tab with showHomeAgain()
 * so that they take effect. Loading is asynchronous, so many checks wait for a state instead of
 * reading it once.
 */
#include "app/AppDelegate.h"
#include "app/ServiceAddress.h"
#include "app/TabBarController.h"
#include "dashboard/CircleGraph.h"
#include "dashboard/HomeViewController.h"
#include "dashboard/ProductTableView.h"
#include "net/OfflineBar.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "store/Order.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// A touch on a segment, as the user's finger gives it.
void tapSegment(HomeViewController* screen, int index)
{
    // click() emits the button's clicked signal as a finger would, which setting the index by code
    // does not do. Index 0 shows the allocations, 1 the inventory. A failed check here returns
    // from this helper alone, and the calling test goes on.
    const QList<QToolButton*> buttons = screen->btnInventory->findChildren<QToolButton*>();
    QVERIFY(index < buttons.size());
    buttons.at(index)->click();
}

// An allocation reply with one orderable product in each of the given number of territories.
QString allocationReply(int territories)
{
    // Gives two table rows per territory, a heading and one product. The product's id stands in
    // both lists, and the inventory fields are left out, so the row reads "NO" for inventory. The
    // number in the territory's name is padded to two digits so that sorting by text keeps the
    // numeric order: "Territory 09" comes before "Territory 10".
    QJsonArray list;
    for (int t = 1; t <= territories; ++t) {
        list.append(QJsonObject{
            {u"Name"_s, u"Territory %1"_s.arg(t, 2, 10, QChar(u'0'))},
            {u"AvailableOrderItems"_s, QJsonArray{QJsonObject{{u"ProductId"_s, t}}}},
            {u"Allocations"_s, QJsonArray{QJsonObject{{u"ProductId"_s, t},
                                                      {u"ProductName"_s, u"Product %1"_s.arg(t)},
                                                      {u"AvailableAllocation"_s, 10},
                                                      {u"OrderMax"_s, 5}}}}});
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"Territories"_s, list}}).toJson(QJsonDocument::Compact));
}

// The image a label shows, comparable with a named image.
QImage shownImage(const QLabel* label)
{
    // QPixmap has no comparison by content; QImage has, so both sides of a comparison are
    // converted.
    return label->pixmap().toImage();
}
} // namespace

// The Home tab through its widgets, against the development back end: what it shows online
// and offline, what a touch does and what a change made by code does not, the overlay, the
// graphs and their one timer.
class tst_HomeViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onlineShowsTheAllocations();
    void everyRowCanBeScrolledTo_data();
    void everyRowCanBeScrolledTo();
    void offlineDisplay_data();
    void offlineDisplay();
    void codeChangesDoNothing();
    void switchTouchWorksOffline_data();
    void switchTouchWorksOffline();
    void segmentTouchLoadsTheInventory();
    void productRowsReadAsTheyShow_data();
    void productRowsReadAsTheyShow();
    void keyboardMovesThroughTheRows();
    void failedLoadKeepsOnlyTheSameSegmentsRows_data();
    void failedLoadKeepsOnlyTheSameSegmentsRows();
    void graphsCountTheStoredOrders();
    void brokenStoreIsToldOncePerFailure_data();
    void brokenStoreIsToldOncePerFailure();
    void oneTimerAfterRotations();

private:
    HomeViewController* signInOnHome();
    HomeViewController* home() const;
    // Leaves Home for the Help tab and returns, which makes Home load and lay itself out again.
    void showHomeAgain();
    // Counts the requests the server has logged for exactly this path. The path starts with a
    // slash here, while setFault() is given it without one.
    int calls(const QString& path) const;
    static bool waitForOverlayEnd(const QString& text);

    // Lives from initTestCase() to the end of the run; the two members below are replaced for a
    // new test or data row.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<ApplicationHarness> m_harness;
};

void tst_HomeViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    // A failure in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // without a server.
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    SyncSession::useShortProbeWaits();
}

void tst_HomeViewController::init()
{
    // The server outlives a test, so it is reset first. The sandbox comes next, then the settings,
    // and the application last, so that the settings are already in place when it is created.
    QVERIFY(m_server->reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(*m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
    m_harness = std::make_unique<ApplicationHarness>();
}

void tst_HomeViewController::cleanup()
{
    // Store faults and alerts are reached through static functions and a shared instance, so they
    // would carry over into the next test if they were not reset. The application goes before the
    // sandbox it ran in.
    StoreFaultInjection::reset();
    AlertPresenter::instance().reset();
    m_harness.reset();
    m_sandbox.reset();
}

HomeViewController* tst_HomeViewController::home() const
{
    // Any missing link gives null: qobject_cast passes null on, and value(0) of an empty list of
    // pointers is null too.
    auto* navigation = qobject_cast<NavigationController*>(
        m_harness->tabs()->viewControllerWithTag(TabBarController::HomeTag));
    return navigation ? qobject_cast<HomeViewController*>(navigation->viewControllers().value(0))
                      : nullptr;
}

HomeViewController* tst_HomeViewController::signInOnHome()
{
    // Must come before reading anything from Home. Returns null if signing in fails, so callers
    // check the result before they use it.
    m_harness->start();
    QTest::qWait(20);
    if (!SyncSession::signIn(*m_harness, u"repa1"_s, u"Demo-repa1"_s))
        return nullptr;
    QTest::qWait(20);
    // Alerts raised on the way in are dropped, so that a test sees just those it causes itself.
    AlertPresenter::instance().reset();
    return home();
}

void tst_HomeViewController::showHomeAgain()
{
    TabBarController* tabs = m_harness->tabs();
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HelpTag));
    QTest::qWait(10);
    // Cleared while Help is showing, so the history then holds only messages from the return to
    // Home onwards.
    StatusOverlay::clearHistory();
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HomeTag));
    QTest::qWait(10);
}

int tst_HomeViewController::calls(const QString& path) const
{
    int n = 0;
    for (const QJsonValue& entry : m_server->requests())
        n += entry.toObject().value("path"_L1).toString() == path ? 1 : 0;
    return n;
}

bool tst_HomeViewController::waitForOverlayEnd(const QString& text)
{
    // Looks in the history and not at the overlay now on screen, so a message that has already
    // gone still counts. Gives up after 3 seconds.
    return QTest::qWaitFor([&text] { return StatusOverlay::history().contains(text); }, 3000);
}

void tst_HomeViewController::onlineShowsTheAllocations()
{
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    QVERIFY(QTest::qWaitFor([screen] { return !screen->products().isEmpty(); }, 5000));
    QCOMPARE(screen->products().segment(), std::optional(DashboardRows::Allocations));
    // isVisibleTo() asks whether the widget would show if the screen did, so the answer does not
    // depend on the window around it.
    QVERIFY(screen->scrollView->isVisibleTo(screen));
    QVERIFY(!screen->offlineBar->isVisibleTo(screen));
    QCOMPARE(screen->tableView->numberOfRows(), int(screen->products().rows().size()));
    // Headings first within each territory, as sorted.
    QCOMPARE(screen->tableView->rowAt(0).value(u"Row_Type"_s).toString(), u"Header"_s);
    QVERIFY(ViewTags::viewWithTag(screen, ProductTableView::viewTag) == screen->tableView);
    // The table is as high as its 50-point header, its rows (a territory's heading 50, a
    // product 44) and 50 points of room below them, inside the scroll view.
    int headings = 0;
    // The height below depends on the mix of rows. One heading with one product, for example,
    // gives 50 + 50 + 44 + 50 = 194.
    for (int row = 0; row < screen->tableView->numberOfRows(); ++row)
        headings += screen->tableView->rowAt(row).value(u"Row_Type"_s) == u"Header"_s ? 1 : 0;
    QVERIFY(headings > 0);
    QCOMPARE(screen->tableView->height(),
             50 + headings * 50 + (screen->tableView->numberOfRows() - headings) * 44 + 50);
    QCOMPARE(screen->graphs().size(), 4);
    for (CircleGraph* graph : screen->graphs())
        QCOMPARE(graph->parentWidget(), screen->headerView);
    showHomeAgain();
    QVERIFY(StatusOverlay::history().contains(u"Loading Products..."_s));
    // The sign-in caused one load and the return to the tab another. More are allowed, since the
    // screen may load again for other reasons.
    QCOMPARE(calls(u"/Services/GetAllocationByRepId"_s) >= 2, true);
}

void tst_HomeViewController::everyRowCanBeScrolledTo_data()
{
    QTest::addColumn<int>("territories");
    QTest::addColumn<int>("windowHeight"); // 0: as the window comes
    QTest::newRow("one territory") << 1 << 0;
    // Each heading is 6 points taller than a product row: past eight of them the last rows
    // would fall below the table's frame.
    QTest::newRow("nine territories") << 9 << 0;
    QTest::newRow("twenty territories") << 20 << 0;
    // The window gets lower once the rows are in: the scroll bar that now shows takes width
    // from the table's last column.
    QTest::newRow("one territory, then a lower window") << 1 << 600;
}

void tst_HomeViewController::everyRowCanBeScrolledTo()
{
    QFETCH(int, territories);
    QFETCH(int, windowHeight);
    // Set before signing in, because the first load already follows the sign-in. The text after
    // "body:" becomes the reply of that service.
    QVERIFY(m_server->setFault(u"Services/GetAllocationByRepId"_s,
                               u"body:"_s + allocationReply(territories)));
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    ProductTableView* table = screen->tableView;
    QTRY_COMPARE(table->numberOfRows(), 2 * territories);
    QTRY_VERIFY(screen->scrollView->isVisibleTo(screen));
    if (windowHeight > 0) {
        m_harness->window()->resize(m_harness->window()->width(), windowHeight);
        QTest::qWait(20);
    }
    // The user drags the scroll view to its end.
    screen->scrollView->verticalScrollBar()->setValue(
        screen->scrollView->verticalScrollBar()->maximum());
    // Lets the scrolling and any pending layout finish before positions are mapped; otherwise the
    // rectangles could be those from before the scroll.
    QCoreApplication::processEvents();

    Window* window = m_harness->window();
    // Maps a rectangle from a widget's own coordinates to the window's. The row and the two
    // viewports have different origins and can be compared only after this.
    const auto inWindow = [window](const QWidget* widget, const QRect& rect) {
        return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
    };
    // What can be seen: the scroll view's viewport, and inside it the table's own viewport,
    // which clips the rows and does not scroll by itself.
    const QRect reachable =
        inWindow(screen->scrollView->viewport(), screen->scrollView->viewport()->rect())
            .intersected(inWindow(table->viewport(), table->viewport()->rect()));
    // The last row must be a product, since a heading has another height. With the padded
    // territory names it is the product with the highest number.
    const QModelIndex last = table->model()->index(table->numberOfRows() - 1, 0);
    QCOMPARE(table->rowAt(last.row()).value(u"Name"_s).toString(),
             u"Product %1"_s.arg(territories));
    const QRect lastRow = inWindow(table->viewport(), table->visualRect(last));
    QCOMPARE(lastRow.height(), 44);
    // The whole row, its last column too.
    QVERIFY2(
        reachable.contains(lastRow),
        qPrintable(u"last row (%1,%2)..(%3,%4), reachable (%5,%6)..(%7,%8)"_s.arg(lastRow.left())
                       .arg(lastRow.top())
                       .arg(lastRow.right())
                       .arg(lastRow.bottom())
                       .arg(reachable.left())
                       .arg(reachable.top())
                       .arg(reachable.right())
                       .arg(reachable.bottom())));
}

void tst_HomeViewController::offlineDisplay_data()
{
    QTest::addColumn<QString>("offlineModeAllowed");
    QTest::addColumn<bool>("switchShown");
    QTest::newRow("YES") << u"YES"_s << true;
    // The option is matched exactly and with case: anything but "YES" in this table keeps the
    // offline group hidden.
    QTest::newRow("lower-case yes") << u"yes"_s << false;
    QTest::newRow("1") << u"1"_s << false;
}

void tst_HomeViewController::offlineDisplay()
{
    QFETCH(QString, offlineModeAllowed);
    QFETCH(bool, switchShown);
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    // These two options bring out the segment buttons. They are set once the user is signed in and
    // picked up when Home is shown again.
    m_harness->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_harness->app()->clientOptionShowDisbProdctsOnDashboard = u"YES"_s;
    m_harness->app()->offlineModeAllowed = offlineModeAllowed;
    showHomeAgain();
    QTRY_VERIFY(screen->btnInventory->isVisibleTo(screen));
    // The offline-mode group shows only where offline work is allowed exactly so.
    const QList<QWidget*> group{screen->offlineModeSwitch, screen->workingInLabel,
                                screen->offlineModeLabel, screen->workingOfflineIcon};
    // Compares the four widgets with the expected state, so it is true as well when they are all
    // hidden and should be. They must appear and vanish together.
    const auto groupShown = [&] {
        for (QWidget* widget : group) {
            if (widget->isVisibleTo(screen) != switchShown)
                return false;
        }
        return true;
    };
    QVERIFY(groupShown());
    if (switchShown) {
        QCOMPARE(screen->workingInLabel->text(), u"Working in"_s);
        QCOMPARE(screen->offlineModeLabel->text(), u"Offline Mode"_s);
        QVERIFY(!screen->offlineModeSwitch->isChecked());
        QCOMPARE(shownImage(screen->workingOfflineIcon),
                 ImageLibrary::image(u"icon-online"_s).toImage());
    }

    m_harness->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    // The view follows a turn later.
    QTRY_VERIFY(screen->offlineBar->isVisibleTo(screen));
    QVERIFY(!screen->scrollView->isVisibleTo(screen));
    QVERIFY(!screen->btnInventory->isVisibleTo(screen));
    QVERIFY(groupShown());
    if (switchShown) {
        // The switch the user sees is on and the icon says offline; the choice is not made.
        QVERIFY(screen->offlineModeSwitch->isChecked());
        QCOMPARE(shownImage(screen->workingOfflineIcon),
                 ImageLibrary::image(u"icon-offline"_s).toImage());
    }
    QVERIFY(!m_harness->app()->workingInOfflineMode);

    m_harness->app()->mainReachability->simulateStatus(ReachabilityMonitor::ReachableViaWiFi);
    QTRY_VERIFY(!screen->offlineBar->isVisibleTo(screen));
    QVERIFY(screen->scrollView->isVisibleTo(screen));
    QVERIFY(screen->btnInventory->isVisibleTo(screen));
    // After the connection returns the first segment is selected, which matches the allocation
    // rows.
    QCOMPARE(screen->btnInventory->selectedSegmentIndex(), 0);
    QVERIFY(groupShown());
    if (switchShown) {
        QVERIFY(!screen->offlineModeSwitch->isChecked());
        QCOMPARE(shownImage(screen->workingOfflineIcon),
                 ImageLibrary::image(u"icon-online"_s).toImage());
    }
}

void tst_HomeViewController::codeChangesDoNothing()
{
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    m_harness->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_harness->app()->clientOptionShowDisbProdctsOnDashboard = u"YES"_s;
    m_harness->app()->offlineModeAllowed = u"YES"_s;
    showHomeAgain();
    QTest::qWait(50);
    // The baseline is taken after a wait, so requests from reopening the tab are less likely to be
    // counted against the code changes below.
    const int inventoryCalls = calls(u"/Services/GetRepInventoryByRepId"_s);
    // setChecked() changes the switch and emits toggled() but not clicked(). The screen must react
    // to the user's touch alone, or its own updates of the switch, such as those on a lost
    // connection, would be taken for the user's choice.
    screen->offlineModeSwitch->setChecked(true);
    screen->btnInventory->setSelectedSegmentIndex(1);
    // Gives a wrongly started load time to reach the server before the count is compared.
    QTest::qWait(50);
    QVERIFY(!m_harness->app()->workingInOfflineMode);
    QCOMPARE(calls(u"/Services/GetRepInventoryByRepId"_s), inventoryCalls);
    QVERIFY(!screen->offlineBar->isVisibleTo(screen));
}

void tst_HomeViewController::switchTouchWorksOffline_data()
{
    // The screen reader's action on the switch; empty for a click.
    QTest::addColumn<QString>("action");
    // An empty action makes flip() use click(); the other two rows go through the accessibility
    // interface and must end in the same state.
    QTest::newRow("a click") << QString();
    QTest::newRow("a screen reader's toggle") << QAccessibleActionInterface::toggleAction();
    QTest::newRow("a screen reader's press") << QAccessibleActionInterface::pressAction();
}

void tst_HomeViewController::switchTouchWorksOffline()
{
    QFETCH(QString, action);
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    m_harness->app()->offlineModeAllowed = u"YES"_s;
    showHomeAgain();
    QTRY_VERIFY(screen->offlineModeSwitch->isVisibleTo(screen));
    QVERIFY(!screen->offlineModeSwitch->isChecked());
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* toggle = QAccessible::queryAccessibleInterface(screen->offlineModeSwitch);
    QCOMPARE(toggle->role(), QAccessible::CheckBox);
    QCOMPARE(toggle->text(QAccessible::Name), u"Offline Mode"_s);
    // Used for both directions, since the same touch turns offline mode on and off. A failed
    // QVERIFY inside leaves the lambda, not the test; the checks after the call then catch the
    // unchanged state.
    const auto flip = [&] {
        if (action.isEmpty()) {
            screen->offlineModeSwitch->click();
        } else {
            QVERIFY(toggle->actionInterface()->actionNames().contains(action));
            toggle->actionInterface()->doAction(action);
        }
    };
    flip();
    // Read without waiting: the choice is stored during the touch itself, while the display
    // follows later.
    QVERIFY(m_harness->app()->workingInOfflineMode);
    QVERIFY(toggle->state().checked);
    QTRY_VERIFY(screen->offlineBar->isVisibleTo(screen));
    QVERIFY(!screen->scrollView->isVisibleTo(screen));

    // Off again: the gate probes, the server answers, the online display returns.
    const QString probe = QLatin1String(ServiceAddress::probePath);
    // Counted just before the touch, so that exactly one more probe can be demanded. Both checks
    // after it are made without a wait, so the probe and its answer must be over when the touch
    // returns.
    const int probes = calls(probe);
    flip();
    QVERIFY(!m_harness->app()->workingInOfflineMode);
    QCOMPARE(calls(probe), probes + 1);
    QTRY_VERIFY(!screen->offlineBar->isVisibleTo(screen));
    QVERIFY(!screen->offlineModeSwitch->isChecked());
    QVERIFY(!toggle->state().checked);
}

void tst_HomeViewController::segmentTouchLoadsTheInventory()
{
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    m_harness->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_harness->app()->clientOptionShowDisbProdctsOnDashboard = u"YES"_s;
    showHomeAgain();
    QTRY_VERIFY(screen->btnInventory->isVisibleTo(screen));
    StatusOverlay::clearHistory();
    // A tap on "Disbursements".
    tapSegment(screen, 1);
    QCOMPARE(screen->btnInventory->selectedSegmentIndex(), 1);
    // Unsigned, because QCOMPARE needs both sides to have the same type.
    QCOMPARE(m_harness->app()->showingInventoryIndex, 1u);
    QCOMPARE(screen->products().segment(), std::optional(DashboardRows::Inventory));
    // One heading 3 high, then the lots.
    QVERIFY(screen->tableView->numberOfRows() > 1);
    QCOMPARE(screen->tableView->heightForRow(0), 3);
    QCOMPARE(screen->tableView->heightForRow(1), 44);
    QVERIFY(StatusOverlay::history().contains(u"Loading Products..."_s));

    // Offline, a tap warns, nothing goes to the server and the rows stay.
    const int rows = screen->tableView->numberOfRows();
    m_harness->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    const qsizetype sent = m_server->requests().size();
    // Losing the connection hides the segments, as offlineDisplay() checks. They are brought back
    // by hand to try a tap that arrives while offline.
    screen->btnInventory->show();
    tapSegment(screen, 0);
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"No internet connection"_s,
                          u"Internet connection is required to view reporting"_s}));
    QCOMPARE(screen->tableView->numberOfRows(), rows);
    // Waits beyond the overlay's delay, so a request sent late would still be counted. The count
    // covers all paths, not just those of the two product services.
    QTest::qWait(HomeViewController::overlayDelayMs + 100);
    QCOMPARE(m_server->requests().size(), sent);
}

void tst_HomeViewController::productRowsReadAsTheyShow_data()
{
    QTest::addColumn<int>("segment");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("descriptions");
    // A territory's heading (a heading to a screen reader), then its products: the name, the
    // maximum to order, the allocation and the inventory, as painted beside it; the titles of
    // their columns describe them, one a value read.
    QTest::newRow("allocations")
        << 0
        << QStringList{u"NORD"_s, u"Arvelia 10 mg, 5, 120, YES"_s, u"Bexitrol 2 mg, 12, 0, NO"_s}
        << QStringList{QString(),
                       u"Product, Maximum to order, Available allocation, Available inventory"_s,
                       u"Product, Maximum to order, Available allocation, Available inventory"_s};
    // The lots' heading shows no text: it reads as the column header above it, a heading too.
    QTest::newRow("inventory") << 1
                               << QStringList{u"Product, Lot Code, Virtual inventory"_s,
                                              u"Lotrix, LOT-9, 40"_s}
                               << QStringList{QString(), u"Product, Lot Code, Virtual inventory"_s};
}

void tst_HomeViewController::productRowsReadAsTheyShow()
{
    QFETCH(int, segment);
    QFETCH(QStringList, names);
    QFETCH(QStringList, descriptions);
    // The heading is read in capitals, "NORD", though the reply says "Nord". The second product
    // has no inventory fields and reads "NO", and its allocation of 0 is still read out.
    const QJsonObject territory{
        {u"Name"_s, u"Nord"_s},
        {u"AvailableOrderItems"_s,
         QJsonArray{QJsonObject{{u"ProductId"_s, 1}}, QJsonObject{{u"ProductId"_s, 2}}}},
        {u"Allocations"_s, QJsonArray{QJsonObject{{u"ProductId"_s, 1},
                                                  {u"ProductName"_s, u"Arvelia 10 mg"_s},
                                                  {u"AvailableAllocation"_s, 120},
                                                  {u"PercentageUsed"_s, 10},
                                                  {u"AvailableInventory"_s, 300},
                                                  {u"HasAvailableInventory"_s, u"1"_s},
                                                  {u"OrderMax"_s, 5}},
                                      QJsonObject{{u"ProductId"_s, 2},
                                                  {u"ProductName"_s, u"Bexitrol 2 mg"_s},
                                                  {u"AvailableAllocation"_s, 0},
                                                  {u"OrderMax"_s, 12}}}}};
    // Both replies are planted before the sign-in. The inventory one is used just by the row of
    // data that taps the second segment.
    QVERIFY(m_server->setFault(
        u"Services/GetAllocationByRepId"_s,
        u"body:"_s +
            QString::fromUtf8(QJsonDocument(QJsonObject{{u"Territories"_s, QJsonArray{territory}}})
                                  .toJson(QJsonDocument::Compact))));
    QVERIFY(m_server->setFault(
        u"Services/GetRepInventoryByRepId"_s,
        u"body:[{\"ProductName\":\"Lotrix\",\"LotCode\":\"LOT-9\",\"QtyAvailable\":40}]"_s));
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    // One heading and two products. Waiting for the allocations first keeps a late reply from
    // being mixed up with the inventory that may be loaded next.
    QTRY_COMPARE(screen->tableView->numberOfRows(), 3);
    if (segment == 1) {
        m_harness->app()->globalClientOptionCanDisburse = u"YES"_s;
        m_harness->app()->clientOptionShowDisbProdctsOnDashboard = u"YES"_s;
        showHomeAgain();
        QTRY_VERIFY(screen->btnInventory->isVisibleTo(screen));
        tapSegment(screen, 1);
        // One heading and one lot.
        QTRY_COMPARE(screen->tableView->numberOfRows(), 2);
    }
    QAccessibleInterface* list = AccessibleTree::of(screen->tableView);
    QCOMPARE(list->role(), QAccessible::List);
    const QList<QAccessibleInterface*> rows = AccessibleTree::shownChildren(list);
    QStringList read;
    QStringList described;
    QList<QAccessible::Role> roles;
    for (QAccessibleInterface* row : rows) {
        read.append(AccessibleTree::name(row));
        described.append(row->text(QAccessible::Description));
        roles.append(row->role());
        // A tap on a product row does nothing: no row offers an action, nor actions at all.
        QVERIFY(!AccessibleTree::canPress(row));
        // Without an action interface a screen reader has no press or toggle to offer on a row
        // that does nothing.
        QVERIFY(row->actionInterface() == nullptr);
        QCOMPARE(row->childCount(), 0);
    }
    QCOMPARE(read, names);
    QCOMPARE(described, descriptions);
    // The first row heads the products under it.
    QList<QAccessible::Role> expected(names.size(), QAccessible::ListItem);
    expected.first() = QAccessible::Heading;
    QCOMPARE(roles, expected);

    // Under an alert the rows are as disabled as the rest of the screen.
    auto alert = AlertController::create(u"Offline"_s, u"No connection"_s);
    alert->addAction(u"OK"_s, AlertController::Action::Style::Default);
    // The rows are fetched again after the alert opens and after it closes, so the state is read
    // from the tree as it is at that moment.
    AlertPresenter::instance().present(alert);
    for (QAccessibleInterface* row : AccessibleTree::shownChildren(list))
        QVERIFY(row->state().disabled);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    for (QAccessibleInterface* row : AccessibleTree::shownChildren(list))
        QVERIFY(!row->state().disabled);
}

void tst_HomeViewController::keyboardMovesThroughTheRows()
{
    // Twelve territories give 24 rows, which do not fit in the window once it is lowered to 600,
    // so moving down has to scroll.
    QVERIFY(
        m_server->setFault(u"Services/GetAllocationByRepId"_s, u"body:"_s + allocationReply(12)));
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    ProductTableView* table = screen->tableView;
    QTRY_COMPARE(table->numberOfRows(), 24);
    QTRY_VERIFY(screen->scrollView->isVisibleTo(screen));
    m_harness->window()->resize(m_harness->window()->width(), 600);
    m_harness->window()->activateWindow();
    // Focus needs an active window; without this wait focusWidget() could still be null and the
    // Tab key would have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(m_harness->window()));
    QTest::qWait(20);
    QAccessibleInterface* list = AccessibleTree::of(table);
    // The Tab key leads from the scroll view into the table, at its first row.
    screen->scrollView->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), table);
    QCOMPARE(AccessibleTree::name(list->focusChild()), u"TERRITORY 01"_s);
    QTest::keyClick(table, Qt::Key_Down);
    // Name, maximum to order, allocation and inventory, as allocationReply() fills them: 5, 10 and
    // no inventory field.
    QCOMPARE(AccessibleTree::name(list->focusChild()), u"Product 1, 5, 10, NO"_s);
    // Down to the last row: the scroll view follows, so the focused row is always in sight.
    const QRect sight(screen->scrollView->viewport()->mapToGlobal(QPoint(0, 0)),
                      screen->scrollView->viewport()->size());
    // Starts at 2 because the Down key above has already moved from row 0 to row 1. Another 22
    // presses, for steps 2 to 23, end on the last row, index 23.
    for (int step = 2; step < table->numberOfRows(); ++step) {
        QTest::keyClick(table, Qt::Key_Down);
        QAccessibleInterface* focused = list->focusChild();
        QVERIFY(focused != nullptr);
        // Both rectangles are in screen coordinates. The row must lie wholly inside the viewport
        // after each press, not just at the end.
        QVERIFY2(sight.contains(focused->rect()), qPrintable(AccessibleTree::name(focused)));
    }
    QCOMPARE(AccessibleTree::name(list->focusChild()), u"Product 12, 5, 10, NO"_s);
    // Shows that the outer view really moved; had everything fitted, the check inside the loop
    // would have proved nothing about scrolling.
    QVERIFY(screen->scrollView->verticalScrollBar()->value() > 0);
    // Return on a row that a tap leaves alone does nothing either.
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(table->numberOfRows(), 24);
    QVERIFY(AlertPresenter::instance().current() == nullptr);
}

void tst_HomeViewController::failedLoadKeepsOnlyTheSameSegmentsRows_data()
{
    QTest::addColumn<QString>("fault");
    // The same fault is used for both services in turn: an error status, and replies that arrive
    // but cannot be used as a product list.
    QTest::newRow("500") << u"status:500"_s;
    QTest::newRow("login page") << u"html"_s;
    QTest::newRow("null") << u"null"_s;
    QTest::newRow("truncated") << u"truncated"_s;
    QTest::newRow("wrong kind") << u"wrong-kind"_s;
}

void tst_HomeViewController::failedLoadKeepsOnlyTheSameSegmentsRows()
{
    QFETCH(QString, fault);
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    // The first load must succeed, or there would be no rows to keep when the next one fails.
    QTRY_VERIFY(!screen->products().isEmpty());
    const int rows = screen->tableView->numberOfRows();
    QVERIFY(m_server->setFault(u"Services/GetAllocationByRepId"_s, fault));
    showHomeAgain();
    // A failed reload of the same segment leaves the old rows in place.
    QCOMPARE(screen->tableView->numberOfRows(), rows);
    // The rows stay, so the overlay simply ends.
    QTest::qWait(HomeViewController::overlayDelayMs + 100);
    QVERIFY(!StatusOverlay::history().contains(u"No Orders Found!"_s));

    // The inventory fails too: the allocation rows do not show under its columns.
    QVERIFY(m_server->setFault(u"Services/GetRepInventoryByRepId"_s, fault));
    m_harness->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_harness->app()->clientOptionShowDisbProdctsOnDashboard = u"YES"_s;
    showHomeAgain();
    QTRY_VERIFY(screen->btnInventory->isVisibleTo(screen));
    StatusOverlay::clearHistory();
    tapSegment(screen, 1);
    // Read right after the tap: the old rows are gone by the time it returns, before the overlay
    // has ended.
    QCOMPARE(screen->tableView->numberOfRows(), 0);
    QVERIFY(waitForOverlayEnd(u"No Orders Found!"_s));
}

void tst_HomeViewController::graphsCountTheStoredOrders()
{
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    ManagedObjectContext* context = m_harness->app()->managedObjectContext();
    // Four orders are stored, but the total expected below is 3, so one of these statuses is left
    // out of it. "DRAFT" in capitals also checks that statuses need not be in mixed case to be
    // stored and read without trouble.
    for (const QString& status : {u"New"_s, u"Shipped"_s, u"DRAFT"_s, u"Disbursement"_s})
        context->insertNewObject(Order::entityName()).setValue(u"status"_s, status);
    QVERIFY(context->save());
    showHomeAgain();
    // Waits for the end of the animation, when percent has climbed to the number of orders: 1.0
    // here means one order, not a share of the total.
    QTRY_VERIFY(!screen->isAnimating());
    const QList<CircleGraph*> graphs = screen->graphs();
    QCOMPARE(graphs.size(), 4);
    QCOMPARE(graphs.at(0)->orders(), 1);
    QCOMPARE(graphs.at(0)->total_orders(), 3);
    QCOMPARE(graphs.at(0)->percent(), 1.0);
    QCOMPARE(graphs.at(2)->orders(), 1);
    QCOMPARE(graphs.at(3)->orders(), 0);
    // A cancelled order arrives: the graphs are rebuilt at once and show in the header.
    context->insertNewObject(Order::entityName()).setValue(u"status"_s, u"Cancelled"_s);
    QVERIFY(context->save());
    // The graphs are fetched again and not taken from the list above, whose pointers are to the
    // ones from before the rebuild. Saving alone triggers this; the tab is not reopened.
    QTRY_COMPARE(screen->graphs().value(3)->orders(), 1);
    QCOMPARE(screen->graphs().value(3)->parentWidget(), screen->headerView);
    QCOMPARE(screen->graphs().value(0)->total_orders(), 4);
}

void tst_HomeViewController::brokenStoreIsToldOncePerFailure_data()
{
    // Ways the screen lays itself out again, each of which counts the stored orders anew.
    QTest::addColumn<QString>("steps");
    // The name of the row is for the report; the step is what layOutAgain() compares, with
    // anything unrecognised falling through to the tab change.
    QTest::newRow("rotations") << u"rotate"_s;
    QTest::newRow("reachability changes") << u"reachability"_s;
    QTest::newRow("the tab shown again") << u"tab"_s;
}

void tst_HomeViewController::brokenStoreIsToldOncePerFailure()
{
    QFETCH(QString, steps);
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    QTRY_VERIFY(!screen->products().isEmpty());
    Window* window = m_harness->window();
    const QSize landscape = window->size();
    // Each way goes there and back, so the screen ends as it began, in landscape, online and on
    // Home, and the steps can be repeated. The short wait at the end lets updates that follow a
    // turn later happen before the alerts are counted.
    const auto layOutAgain = [&] {
        if (steps == u"rotate"_s) {
            window->resize(landscape.transposed());
            // Lets the first resize be handled on its own; two in a row could otherwise end as no
            // visible change of size.
            QCoreApplication::processEvents();
            window->resize(landscape);
        } else if (steps == u"reachability"_s) {
            m_harness->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
            QTest::qWait(10);
            m_harness->app()->mainReachability->simulateStatus(
                ReachabilityMonitor::ReachableViaWiFi);
        } else {
            TabBarController* tabs = m_harness->tabs();
            tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HelpTag));
            QTest::qWait(10);
            tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HomeTag));
        }
        QTest::qWait(20);
    };
    const QStringList storeAlert{u"Error!"_s, u"The local data could not be opened."_s};
    AlertPresenter::instance().reset();

    // The store's reads fail from now on: one alert, however often the screen lays out.
    StoreFaultInjection::failFromNthRead(1);
    // Three rounds with failing reads. A screen that reported each failed count would show one
    // alert and queue more behind it.
    for (int i = 0; i < 3; ++i)
        layOutAgain();
    // alertTexts() gives the alert on screen, and the empty queue shows that no second one waits
    // behind it.
    QCOMPARE(ApplicationHarness::alertTexts(), storeAlert);
    QCOMPARE(AlertPresenter::instance().queuedCount(), 0);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    // Closing the alert does not make the screen ready to tell it again: as long as no read has
    // succeeded, it is the same failure.
    layOutAgain();
    QVERIFY(AlertPresenter::instance().current() == nullptr);

    // The store reads again: the graphs count, nothing is said.
    StoreFaultInjection::reset();
    // This successful count is what allows the next failure to be reported. Without it the last
    // part would stay silent.
    layOutAgain();
    QVERIFY(AlertPresenter::instance().current() == nullptr);
    QCOMPARE(screen->graphs().size(), 4);

    // A new failure after that success is told again, once.
    StoreFaultInjection::failFromNthRead(1);
    // Laid out twice, so that both halves are checked: the new failure is told, and the second one
    // in a row is not.
    layOutAgain();
    layOutAgain();
    QCOMPARE(ApplicationHarness::alertTexts(), storeAlert);
    QCOMPARE(AlertPresenter::instance().queuedCount(), 0);
}

void tst_HomeViewController::oneTimerAfterRotations()
{
    HomeViewController* screen = signInOnHome();
    QVERIFY(screen != nullptr);
    Window* window = m_harness->window();
    const QSize landscape = window->size();
    // Signing in has already started timers, so the count is compared with this number and not
    // with 0.
    const int started = screen->timersStarted();
    for (int i = 0; i < 3; ++i) {
        window->resize(landscape.transposed());
        QCoreApplication::processEvents();
        window->resize(landscape);
        QCoreApplication::processEvents();
    }
    // Confirms that the rotations did restart the animation; otherwise finding at most one running
    // timer would prove little.
    QVERIFY(screen->timersStarted() > started);
    int running = 0;
    // Counts active timers with an interval of 0, the kind that fires on each turn of the event
    // loop and drives the graphs. Timers with another interval are ignored. Six resizes could
    // leave several behind if a rebuild did not stop the previous one.
    for (QTimer* timer : screen->findChildren<QTimer*>())
        running += timer->isActive() && timer->interval() == 0 ? 1 : 0;
    QVERIFY(running <= 1);
    QTRY_VERIFY(!screen->isAnimating());
    running = 0;
    for (QTimer* timer : screen->findChildren<QTimer*>())
        running += timer->isActive() && timer->interval() == 0 ? 1 : 0;
    // Once the graphs are full the timer must stop, or it would keep the event loop busy for as
    // long as the screen exists.
    QCOMPARE(running, 0);
    // Rebuilt for the orientation now: the rings stand at fifths of the header's width.
    const QList<CircleGraph*> graphs = screen->graphs();
    // The second graph stands at two fifths, and the cast cuts off the fraction: a header 1024
    // wide gives 409.6 and so 409. A graph left from the portrait layout would stand at another x.
    QCOMPARE(graphs.at(1)->x_position(), std::int32_t(2 * screen->headerView->width() / 5.0));
}

QTEST_MAIN(tst_HomeViewController)
#include "tst_HomeViewController.moc"
