/*
 * Opens the table reports from their rows in the reports menu and checks what they show, what they
 * announce and how they react to bad replies. The server process is kept for the whole run, while
 * the signed-in application is new for each test and each data row. Faults, reachability and the
 * wait observer are set before a report is opened, because its call runs during the opening and
 * blocks the main thread. The last test uses that blocking to look at the window from inside the
 * call.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/net/NetworkRequest.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reports/MEMenuViewController.h"
#include "reports/myTeamViewController.h"
#include "reports/myUsageViewController.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/SignedInApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The usage and team reports through their tables against the back end: the rows, the
// overlay's texts, the ended session for anything but a non-empty list, offline; and for every
// table report, the overlay's status as a screen reader reads it while the call blocks.
class tst_myUsageViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void usageRows();
    void teamRows();
    void teamRowsReadAsTheyShow();
    void replies_data();
    void replies();
    void offlineMakesNoCall();
    void statusReadsWhileTheCallWaits_data();
    void statusReadsWhileTheCallWaits();

private:
    // The row selects the report: 0 is usage, 1 territory allocation and 2 team. The common base
    // type is returned, and tests that need one report cast further.
    ReportTableViewController* open(int row);

    // Must outlive the session that is built on it, hence declared first.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_session;
};

void tst_myUsageViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_myUsageViewController::init()
{
    QVERIFY(m_server->reset());
    m_session = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_session->start());
    // The sign-in may leave texts of its own, so the history is emptied only after it.
    StatusOverlay::clearHistory();
}

void tst_myUsageViewController::cleanup()
{
    // The observer is set through a static function and outlives the session. The one installed by
    // the last test refers to a local variable there, so it is removed before the session is torn
    // down.
    NetworkSession::setWaitObserver(nullptr);
    m_session.reset();
}

// Null means that the menu was not on top or that the row opened something other than a table
// report.
ReportTableViewController* tst_myUsageViewController::open(int row)
{
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    if (menu == nullptr)
        return nullptr;
    QTest::mouseClick(menu->rowCells().at(row), Qt::LeftButton);
    return qobject_cast<ReportTableViewController*>(SignedInApplication::top(reports));
}

void tst_myUsageViewController::usageRows()
{
    auto* screen = qobject_cast<myUsageViewController*>(open(0));
    QVERIFY(screen != nullptr);
    ReportTableView* table = screen->tableView;
    // More than two sections give the order check below at least two pairs to compare.
    QVERIFY(table->numberOfSections() > 2);
    bool withoutMonths = false;
    for (int s = 0; s < table->numberOfSections(); ++s) {
        // Each header is compared with the one before it, so section 0 is skipped. Equal names
        // pass.
        if (s > 0)
            QVERIFY(QString::compare(table->headerText(s - 1), table->headerText(s),
                                     Qt::CaseInsensitive) <= 0);
        QCOMPARE(table->labelText(s, 0, ReportTableView::titleTag), u"YTD"_s);
        QVERIFY(!table->labelText(s, 0, ReportTableView::detailTag).isEmpty());
        // A section with exactly two rows counts as one without months, and the server's data has
        // to contain at least one.
        withoutMonths = withoutMonths || table->numberOfRowsInSection(s) == 2;
    }
    QVERIFY(withoutMonths);
    // The first section's first row, under its header: each value pairs with its column.
    QAccessibleInterface* ytd = AccessibleTree::of(table)->child(1);
    QCOMPARE(AccessibleTree::columnsRead(ytd),
             (QStringList{u"Period: YTD"_s,
                          u"Usage: "_s + table->labelText(0, 0, ReportTableView::detailTag)}));
    // Takes the last three texts in order, so a missing, repeated or swapped step near the end
    // fails.
    QCOMPARE(
        StatusOverlay::history().mid(StatusOverlay::history().size() - 3),
        (QStringList{u"Loading Usage..."_s, u"Completing Process..."_s, u"Loading Complete!"_s}));
}

void tst_myUsageViewController::teamRows()
{
    auto* screen = qobject_cast<myTeamViewController*>(open(2));
    QVERIFY(screen != nullptr);
    ReportTableView* table = screen->tableView;
    QVERIFY(table->numberOfSections() >= 2);
    // The first territory: capitals first in plain order, equal names by phone.
    QStringList names;
    QStringList phones;
    // Names and phones are filled in step, so an index found in one list is valid in the other.
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
        names.append(table->labelText(0, r, ReportTableView::titleTag));
        phones.append(table->labelText(0, r, ReportTableView::detailTag));
    }
    // In plain character order a small a (0x61) comes after a capital Z (0x5A), so a name can show
    // as ALAIN and still be last.
    QCOMPARE(names.last(), u"ALAIN BOUCHARD"_s);
    QCOMPARE(names.count(u"MARC ROY"_s), 2);
    // indexOf() finds the first of the two equal names, and that one must carry the 418 number.
    QVERIFY(phones.at(names.indexOf(u"MARC ROY"_s)).startsWith(u"418"_s));
    // A territory without members keeps its header; a member without phone shows none.
    QCOMPARE(table->numberOfRowsInSection(table->numberOfSections() - 1), 0);
    QCOMPARE(table->labelText(1, 0, ReportTableView::titleTag), u"CLAIRE DUBÉ"_s);
    // A null QString compares equal to an empty one, so this passes for either.
    QCOMPARE(table->labelText(1, 0, ReportTableView::detailTag), QString());
    QVERIFY(StatusOverlay::history().contains(u"Loading Team..."_s));
}

void tst_myUsageViewController::teamRowsReadAsTheyShow()
{
    auto* screen = qobject_cast<myTeamViewController*>(open(2));
    QVERIFY(screen != nullptr);
    QAccessibleInterface* list = AccessibleTree::of(screen->tableView);
    QCOMPARE(list->role(), QAccessible::List);
    // A territory's name heads its members; a member reads the name and the phone it shows, one
    // without a phone the name alone.
    QAccessibleInterface* territory = AccessibleTree::anyChild(list, u"QUÉBEC"_s);
    QVERIFY(territory != nullptr);
    QCOMPARE(AccessibleTree::name(territory), u"QUÉBEC–CHAUDIÈRE-APPALACHES"_s);
    // Headers and members are siblings in one flat list, so the members of a territory are the
    // children that directly follow it.
    const int at = list->indexOfChild(territory);
    QCOMPARE(AccessibleTree::name(list->child(at + 1)), u"CLAIRE DUBÉ"_s);
    QCOMPARE(AccessibleTree::name(list->child(at + 2)), u"ÉTIENNE LAVOIE, 418-555-0156"_s);
    // Each value pairs with its column, the phone left out where it is empty.
    QCOMPARE(AccessibleTree::columnsRead(list->child(at + 1)), QStringList{u"Name: CLAIRE DUBÉ"_s});
    QCOMPARE(AccessibleTree::columnsRead(list->child(at + 2)),
             (QStringList{u"Name: ÉTIENNE LAVOIE"_s, u"Phone: 418-555-0156"_s}));
    // The territory reads as a heading, its members as list items; a tap on no row does
    // anything, so none has an action.
    QCOMPARE(territory->role(), QAccessible::Heading);
    QCOMPARE(list->child(at + 1)->role(), QAccessible::ListItem);
    QCOMPARE(list->child(at + 2)->role(), QAccessible::ListItem);
    for (int i = 0; i < list->childCount(); ++i)
        QVERIFY(!AccessibleTree::canPress(list->child(i)));
}

void tst_myUsageViewController::replies_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("endedSession");
    // Gives the same seven replies to both reports, 14 data rows in all. Only the 500 leaves the
    // session alone; even an object where a list is expected counts as an ended session, unlike in
    // the territory allocation report.
    for (int row : {0, 2}) {
        const char* name = row == 0 ? "usage" : "team";
        QTest::addRow("%s, 500", name) << row << u"status:500"_s << false;
        QTest::addRow("%s, []", name) << row << u"empty-array"_s << true;
        QTest::addRow("%s, {}", name) << row << u"empty-object"_s << true;
        QTest::addRow("%s, null", name) << row << u"null"_s << true;
        QTest::addRow("%s, login page", name) << row << u"html"_s << true;
        QTest::addRow("%s, truncated", name) << row << u"truncated"_s << true;
        QTest::addRow("%s, an object", name) << row << u"wrong-kind"_s << true;
    }
}

void tst_myUsageViewController::replies()
{
    QFETCH(int, row);
    QFETCH(QString, fault);
    QFETCH(bool, endedSession);
    // The data holds only rows 0 and 2, so anything but 0 means the team report.
    QVERIFY(m_server->setFault(
        row == 0 ? u"Services/GetUsageReportData"_s : u"Services/GetTeamReport"_s, fault));
    ReportTableViewController* screen = open(row);
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->tableView->numberOfSections(), 0);
    // The last text, not just one in the history: nothing may replace it once the call has failed.
    QCOMPARE(StatusOverlay::history().last(), u"No Records Found!"_s);
    // value(0) gives an empty string when there are no alerts, so the comparison is simply false
    // in that case instead of reading past the end.
    QCOMPARE(ApplicationHarness::alertTexts().value(0) == u"Ended Session"_s, endedSession);
}

void tst_myUsageViewController::offlineMakesNoCall()
{
    m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    const qsizetype calls = m_server->requests().size();
    for (int row : {0, 2}) {
        ReportTableViewController* screen = open(row);
        QVERIFY(screen != nullptr);
        AlertPresenter::instance().reset();
        QCOMPARE(screen->tableView->backgroundImageName(), u"no_cloud.png"_s);
        QCOMPARE(screen->tableView->numberOfSections(), 0);
        // open() needs the menu on top of the tab, so the first report is popped before the second
        // one is opened.
        screen->navigationController()->popViewControllerAnimated(false);
    }
    // Compared after both reports, so one check covers the two of them.
    QCOMPARE(m_server->requests().size(), calls);
    QVERIFY(!StatusOverlay::history().contains(u"No Records Found!"_s));
}

// The paths have no leading slash, because the observer matches them against the end of the
// request's path.
void tst_myUsageViewController::statusReadsWhileTheCallWaits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("status");
    QTest::newRow("usage") << 0 << u"Services/GetUsageReportData"_s << u"Loading Usage..."_s;
    QTest::newRow("territory allocation")
        << 1 << u"Services/GetAllocationByRepId"_s << u"Updating allocation, please wait"_s;
    QTest::newRow("team") << 2 << u"Services/GetTeamReport"_s << u"Loading Team..."_s;
}

void tst_myUsageViewController::statusReadsWhileTheCallWaits()
{
    QFETCH(int, row);
    QFETCH(QString, path);
    QFETCH(QString, status);
    // What the window tells a screen reader at the moment the report's call begins to wait.
    struct Snapshot
    {
        bool seen = false;
        bool onMainThread = false;
        QStringList statuses;
        bool busy = false;
    } snapshot;
    // Holds the snapshot by reference, so it must be removed before this function returns; the
    // path is copied.
    NetworkSession::setWaitObserver([&snapshot, path](const NetworkRequest& request) {
        // Requests for other paths are ignored, and so is a second one for this path: the snapshot
        // keeps the first moment of waiting.
        if (!request.url.path().endsWith(path) || snapshot.seen)
            return;
        snapshot.seen = true;
        snapshot.onMainThread = QThread::currentThread() == qApp->thread();
        // Widgets and their accessible objects belong to the main thread, so on another thread
        // only that fact is recorded.
        if (!snapshot.onMainThread)
            return;
        for (QAccessibleInterface* shown : AccessibleTree::shownWithRole(
                 AccessibleTree::of(Window::keyWindow()), QAccessible::StatusBar)) {
            snapshot.statuses.append(AccessibleTree::name(shown));
            snapshot.busy = shown->state().busy;
        }
    });
    ReportTableViewController* screen = open(row);
    // Removed before the first check, since a failing check returns at once and would leave the
    // observer pointing at a dead snapshot.
    NetworkSession::setWaitObserver(nullptr);
    QVERIFY(screen != nullptr);
    QVERIFY(snapshot.seen);
    // The report's call still blocks the main thread; its status is up, and readable, first.
    QVERIFY(snapshot.onMainThread);
    // Compares the whole list, so exactly one status may be up. That also ties the busy flag,
    // which the loop overwrites each time, to this status.
    QCOMPARE(snapshot.statuses, QStringList{status});
    QVERIFY(snapshot.busy);
}

// Q_OBJECT in a source file needs its moc output included at the end.
QTEST_MAIN(tst_myUsageViewController)
#include "tst_myUsageViewController.moc"
