/*
 * Drives the allocation report from a tap in the reports menu to the labels in its table, against
 * a local server process started once and a signed-in application built anew for each test. A test
 * first puts rows in the application's object store, sets a fault on the server or simulates being
 * offline, and opens the screen last, because opening it is what triggers the refresh. The checks
 * then read the table by section, row and label tag, together with the stored row count, the
 * alerts and the overlay's history. The last test reads the same rows through the accessibility
 * tree and the keyboard.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reports/MEMenuViewController.h"
#include "reports/myAllocationViewController.h"
#include "store/Allocation.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/SignedInApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The territory allocation report through its table: the refresh online, the stored rows kept
// by every failed refresh and shown offline, the ended session.
class tst_myAllocationViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void onlineShowsTheServersAllocations();
    void failedRefreshKeepsAndShowsTheRows_data();
    void failedRefreshKeepsAndShowsTheRows();
    void endedSessionLoginGivesAFreshTabBar();
    void offlineShowsTheStoredRowsOverTheCloud();
    void rowsReadInTheOrderTheyShow();

private:
    myAllocationViewController* open();
    void storeRows();
    qint64 storedRows() const;

    // The session is built on *m_server and members are destroyed in reverse order, so this order
    // of declaration lets the server outlive the session.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_session;
};

// Runs once before the tests. If the server does not start, the failed check here makes QtTest run
// none of them.
void tst_myAllocationViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

// Runs before each test and before each row of a data-driven one. The server is reset before the
// sign-in, so the session starts against the state the reset leaves.
void tst_myAllocationViewController::init()
{
    QVERIFY(m_server->reset());
    m_session = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_session->start());
    // Cleared after the sign-in, so a text found in the history comes from the test itself. The
    // offline test needs this to prove that a text was not shown.
    StatusOverlay::clearHistory();
}

void tst_myAllocationViewController::cleanup()
{
    m_session.reset();
}

// Returns null when the menu is not on top of the Reports tab or when the tap leads to another
// kind of screen, so callers check the result before using it.
myAllocationViewController* tst_myAllocationViewController::open()
{
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    if (menu == nullptr)
        return nullptr;
    // Cells count from zero, so this is the menu's second row. The top screen is read straight
    // after the click, with no wait between.
    QTest::mouseClick(menu->rowCells().at(1), Qt::LeftButton);
    return qobject_cast<myAllocationViewController*>(SignedInApplication::top(reports));
}

// Stores two territories with three products. A failed save returns from this helper alone: the
// test is marked as failed, but the caller's next lines still run.
void tst_myAllocationViewController::storeRows()
{
    ManagedObjectContext* context = m_session->app()->managedObjectContext();
    // Zeta goes in before alpha, and plain character order would also put Z (0x5A) before a
    // (0x61). Seeing alpha first in the table therefore proves a sort that ignores case.
    const struct
    {
        const char* territory;
        const char* product;
        qint64 total;
    } rows[] = {{"Ouest", "Zeta", 10}, {"Est", "beta", 20}, {"Ouest", "alpha", 30}};
    for (const auto& r : rows) {
        Allocation row(context->insertNewObject(Allocation::entityName()));
        row.setTerritoryname(QLatin1String(r.territory));
        row.setProductname(QLatin1String(r.product));
        row.setTotalmax(r.total);
        // A stock of 1 shows as YES in the table; the last test stores 0 and reads NO.
        row.setAvail_inventory(qint64(1));
    }
    QVERIFY(context->save());
}

// Counts with an unfiltered request, so rows of both territories are included: 3 after
// storeRows().
qint64 tst_myAllocationViewController::storedRows() const
{
    return m_session->app()->managedObjectContext()->countForFetchRequest(
        FetchRequest(Allocation::entityName()));
}

void tst_myAllocationViewController::onlineShowsTheServersAllocations()
{
    // These rows are there to be replaced: the refresh must remove them, which the missing OUEST
    // header shows further down.
    storeRows();
    myAllocationViewController* screen = open();
    QVERIFY(screen != nullptr);
    // The outcome is optional, so this fails both when no refresh was recorded and when one ended
    // differently.
    QCOMPARE(screen->lastRefresh(), std::optional(AllocationRefresh::Outcome::Replaced));
    ReportTableView* table = screen->tableView;
    QVERIFY(table->numberOfSections() >= 2);
    QVERIFY(!table->headerText(0).isEmpty());
    // Comparing a header with its own upper-case form checks the capitals without knowing which
    // territories the server sends.
    QCOMPARE(table->headerText(0), table->headerText(0).toUpper());
    // Every section starts with its heading row, then its products by name ignoring case.
    for (int s = 0; s < table->numberOfSections(); ++s) {
        QCOMPARE(table->prototype(s, 0), ReportTableView::allocationHeader);
        // Tags from 201 belong to the heading row and tags from 101 to the product rows. Their
        // numbers do not follow the columns: Remaining is 207 but shows before % Used, which is
        // 204.
        QCOMPARE(table->labelText(s, 0, 201), u"Product"_s);
        QCOMPARE(table->labelText(s, 0, 207), u"Remaining"_s);
        QCOMPARE(table->labelText(s, 0, 204), u"% Used"_s);
        // Row 0 is the heading and row 1 has no product before it, so the first pair compared is
        // rows 1 and 2.
        for (int r = 2; r < table->numberOfRowsInSection(s); ++r)
            QVERIFY(QString::compare(table->labelText(s, r - 1, 101), table->labelText(s, r, 101),
                                     Qt::CaseInsensitive) <= 0);
    }
    // Names that differ only in case are sections of their own.
    QStringList headers;
    for (int s = 0; s < table->numberOfSections(); ++s)
        headers.append(table->headerText(s));
    // Headers show in capitals, so two names differing only in case give the same text twice.
    // removeDuplicates() returns how many entries it dropped, and 1 means the server's data holds
    // exactly one such repeat.
    QCOMPARE(headers.removeDuplicates(), 1);
    QVERIFY(!headers.contains(u"OUEST"_s));
    QVERIFY(StatusOverlay::history().contains(u"Updating allocation, please wait"_s));
    QVERIFY(StatusOverlay::history().contains(u"Loading Complete!"_s));
    QVERIFY(table->backgroundImageName().isEmpty());
}

// The stored rows must survive each of these replies; endedSession says only whether the session
// alert is expected as well.
void tst_myAllocationViewController::failedRefreshKeepsAndShowsTheRows_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("endedSession");
    QTest::newRow("500") << u"status:500"_s << false;
    QTest::newRow("truncated") << u"truncated"_s << true;
    QTest::newRow("wrong kind") << u"wrong-kind"_s << false;
    QTest::newRow("{}") << u"empty-object"_s << true;
    // A bare {} counts as an ended session, but a reply that merely lacks Territories, or has it
    // as null, fails without an alert.
    QTest::newRow("no Territories") << u"missing:Territories"_s << false;
    QTest::newRow("Territories null") << uR"(body:{"Territories":null})"_s << false;
    QTest::newRow("a short page at 200") << u"status:200"_s << true;
}

void tst_myAllocationViewController::failedRefreshKeepsAndShowsTheRows()
{
    QFETCH(QString, fault);
    QFETCH(bool, endedSession);
    storeRows();
    // Set before open(), because the report makes its call while it is being opened.
    QVERIFY(m_server->setFault(u"Services/GetAllocationByRepId"_s, fault));
    myAllocationViewController* screen = open();
    QVERIFY(screen != nullptr);
    // All three rows from storeRows() are still there, so the failed refresh deleted nothing and
    // added nothing.
    QCOMPARE(storedRows(), 3);
    ReportTableView* table = screen->tableView;
    QCOMPARE(table->numberOfSections(), 2);
    QCOMPARE(table->headerText(0), u"OUEST"_s);
    // Row 0 is the heading, so products start at row 1: alpha with its total of 30, then Zeta. Est
    // forms section 1 with beta alone.
    QCOMPARE(table->labelText(0, 1, 101), u"alpha"_s);
    QCOMPARE(table->labelText(0, 1, 102), u"30"_s);
    QCOMPARE(table->labelText(0, 2, 101), u"Zeta"_s);
    QCOMPARE(table->labelText(1, 1, 105), u"YES"_s);
    QVERIFY(table->backgroundImageName().isEmpty());
    QVERIFY(StatusOverlay::history().contains(u"Loading Complete!"_s));
    if (endedSession)
        QCOMPARE(ApplicationHarness::alertTexts(),
                 (QStringList{u"Ended Session"_s, u"Session has expired"_s}));
    else
        QCOMPARE(ApplicationHarness::alertTexts(), QStringList());
}

void tst_myAllocationViewController::endedSessionLoginGivesAFreshTabBar()
{
    storeRows();
    QVERIFY(m_server->setFault(u"Services/GetAllocationByRepId"_s, u"html"_s));
    Window* window = m_session->harness().window();
    // Kept for its address only: it is compared with the new root controller after the login and
    // never dereferenced.
    ViewController* before = window->rootViewController();
    QVERIFY(open() != nullptr);
    // The parentheses around the list keep the commas inside its braces from being taken as
    // separators of the macro's arguments.
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Ended Session"_s, u"Session has expired"_s}));
    QVERIFY(AlertPresenter::instance().tap(u"Login"_s));
    // Lets the event loop run before the root controller is read again.
    QTest::qWait(10);
    auto* fresh = qobject_cast<TabBarController*>(window->rootViewController());
    QVERIFY(fresh != nullptr);
    QVERIFY(fresh != before);
    QCOMPARE(fresh->selectedIndex(), 0);
    // Ending the session and logging in again leave the stored rows in place.
    QCOMPARE(storedRows(), 3);
}

void tst_myAllocationViewController::offlineShowsTheStoredRowsOverTheCloud()
{
    storeRows();
    m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    // Counted after the wait, so a request caused by the change of status is not blamed on opening
    // the report.
    const int calls = int(m_server->requests().size());
    myAllocationViewController* screen = open();
    QVERIFY(screen != nullptr);
    AlertPresenter::instance().reset(); // the menu's warning
    QCOMPARE(int(m_server->requests().size()), calls);
    QCOMPARE(screen->tableView->backgroundImageName(), u"no_cloud.png"_s);
    QCOMPARE(screen->tableView->numberOfSections(), 2);
    QVERIFY(StatusOverlay::history().contains(u"Loading Complete!"_s));
    // Without a connection the overlay goes to its closing text and never announces an update.
    QVERIFY(!StatusOverlay::history().contains(u"Updating allocation, please wait"_s));
}

void tst_myAllocationViewController::rowsReadInTheOrderTheyShow()
{
    ManagedObjectContext* context = m_session->app()->managedObjectContext();
    // The figures agree with each other: 40 in total less 15 used leaves 25, and 15 of 40 is 37.5
    // percent. Gamma is stored before Banana, so the expected order cannot come from the order of
    // insertion.
    Allocation row(context->insertNewObject(Allocation::entityName()));
    row.setTerritoryname(u"Nord"_s);
    row.setProductname(u"Gamma"_s);
    row.setTotalmax(qint64(40));
    row.setQuantity_used(qint64(15));
    row.setValue(u"avail_allocation"_s, qint64(25));
    row.setPercentage_used(37.5);
    row.setAvail_inventory(qint64(0));
    // One whose total and remaining the service did not give.
    Allocation partial(context->insertNewObject(Allocation::entityName()));
    partial.setTerritoryname(u"Nord"_s);
    partial.setProductname(u"Banana"_s);
    partial.setQuantity_used(qint64(3));
    partial.setPercentage_used(12.5);
    partial.setAvail_inventory(qint64(0));
    QVERIFY(context->save());
    // Taken offline before opening, so that no refresh replaces the two rows just stored.
    m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    myAllocationViewController* screen = open();
    QVERIFY(screen != nullptr);
    AlertPresenter::instance().reset(); // the menu's warning
    QCOMPARE(screen->tableView->numberOfSections(), 1);

    // The rows as a screen reader reads them: left to right as the columns show (Remaining
    // fourth); the section's name and the column titles are headings; a tap on no row does
    // anything, so none has an action.
    QAccessibleInterface* list = AccessibleTree::of(screen->tableView);
    QCOMPARE(list->role(), QAccessible::List);
    const QList<QAccessibleInterface*> rows = AccessibleTree::shownChildren(list);
    QStringList read;
    for (QAccessibleInterface* shown : rows)
        read.append(AccessibleTree::name(shown));
    // Sections and rows read as one flat list of four entries. Banana's missing total and
    // remaining are left out of its text, not read as zero.
    QCOMPARE(read, (QStringList{u"NORD"_s, u"Product, Total, Used, Remaining, % Used, Stock"_s,
                                u"Banana, 3, 12.5, NO"_s, u"Gamma, 40, 15, 25, 37.5, NO"_s}));
    // Matched to the rows by index; the comparison above has already fixed their number at four.
    const QList<QAccessible::Role> roles{QAccessible::Heading, QAccessible::Heading,
                                         QAccessible::ListItem, QAccessible::ListItem};
    // Each value pairs with the column it shows under, empty cells or not.
    QCOMPARE(AccessibleTree::columnsRead(rows.at(2)),
             (QStringList{u"Product: Banana"_s, u"Used: 3"_s, u"% Used: 12.5"_s, u"Stock: NO"_s}));
    QCOMPARE(AccessibleTree::columnsRead(rows.at(3)),
             (QStringList{u"Product: Gamma"_s, u"Total: 40"_s, u"Used: 15"_s, u"Remaining: 25"_s,
                          u"% Used: 37.5"_s, u"Stock: NO"_s}));
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->role(), roles.at(i));
        QVERIFY(!AccessibleTree::canPress(rows.at(i)));
    }

    // The keyboard alone: into the table, then down its rows; Return opens nothing.
    Window* window = m_session->harness().window();
    // Focus is tracked for the active window, so the Tab keys below need this window to be active
    // first.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The limit of 30 steps makes a table that Tab cannot reach fail at the next check instead of
    // looping forever. With no focused widget yet, the key goes to the window.
    for (int step = 0; step < 30 && QApplication::focusWidget() != screen->tableView; ++step)
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                               : static_cast<QWidget*>(window),
                        Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen->tableView);
    QCOMPARE(AccessibleTree::name(list->focusChild()), u"NORD"_s);
    // Focus starts on NORD, so three steps down pass the column titles and Banana and end on
    // Gamma.
    QTest::keyClick(screen->tableView, Qt::Key_Down);
    QTest::keyClick(screen->tableView, Qt::Key_Down);
    QTest::keyClick(screen->tableView, Qt::Key_Down);
    QCOMPARE(AccessibleTree::name(list->focusChild()), u"Gamma, 40, 15, 25, 37.5, NO"_s);
    QVERIFY(list->focusChild()->state().focused);
    QTest::keyClick(screen->tableView, Qt::Key_Return);
    // The report is still the top screen, so Return pushed nothing. The cast gives both sides of
    // the comparison the same pointer type.
    QCOMPARE(SignedInApplication::top(screen->navigationController()),
             static_cast<ViewController*>(screen));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it.
QTEST_MAIN(tst_myAllocationViewController)
#include "tst_myAllocationViewController.moc"
