/*
 * Drives the report menu in a running application against a development server and checks its four
 * rows, the report each of them opens and the return from the select-report placeholder. One
 * server serves the whole run and is reset before each test, which then gets a freshly signed-in
 * session. choosingARow takes the way of input, the connection state and the expected effects from
 * choosingARow_data, and openedRow turns the screen left on top into a row index. The order of the
 * rows is shared by the expected titles, the data and openedRow, so a reordered menu changes all
 * three.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "net/OfflineBar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "reports/MEMenuViewController.h"
#include "reports/ReportMenu.h"
#include "reports/ReportScenes.h"
#include "reports/myAllocationViewController.h"
#include "reports/myFacilityViewController.h"
#include "reports/myTeamViewController.h"
#include "reports/myUsageViewController.h"
#include "reports/selectReport.h"
#include "storyboard/MainStoryboard.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/SignedInApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// How a row is chosen: clicked, by its press action, or else by a key (Qt::Key) once the
// keyboard alone has brought the focus to it.
constexpr int byClick = -1;
// A way that is neither of these two markers is passed on as a Qt::Key. Key_Return and Key_Enter
// are large positive numbers, so one int column can carry all the ways without a clash.
constexpr int byPress = 0;
} // namespace

// The report menu through its rows, on- and offline, and the select-report placeholder.
class tst_MEMenuViewController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, then init and cleanup around each test function and around
    // each of choosingARow's twelve data rows, so a row taken offline leaves the next one a new
    // session.
    void initTestCase();
    void init();
    void cleanup();
    void fixedRows();
    void choosingARow_data();
    void choosingARow();
    void selectReportReturnsToTheMenu();

private:
    // The report a row opened on top of the menu, by its row; -1 for none or another screen.
    static int openedRow(NavigationController* reports);

    // Declared before the session, which is built on it: members are destroyed in reverse order,
    // so the server outlives the session even without cleanup.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_session;
};

// Starts the server process once for all tests. A failed start is reported with the server's own
// error text, and Qt Test then skips the test functions.
void tst_MEMenuViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

// The server is reset first, so the session starts against the reset state and not against what
// the previous test left there.
void tst_MEMenuViewController::init()
{
    QVERIFY(m_server->reset());
    m_session = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_session->start());
}

// Ends the session while its server is still running; the server stays up for the next test.
void tst_MEMenuViewController::cleanup()
{
    m_session.reset();
}

void tst_MEMenuViewController::fixedRows()
{
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->rowCells().size(), 4);
    const QStringList titles{u"My Usage"_s, u"Territory Allocation"_s, u"My Team"_s,
                             u"Orders by Facility"_s};
    for (int i = 0; i < 4; ++i) {
        QWidget* cell = menu->rowCells().at(i);
        QCOMPARE(cell->height(), ReportMenu::rowHeight);
        // The rows stack without gaps under the header: row 0 starts at headerHeight, row 3 at
        // headerHeight plus three row heights.
        QCOMPARE(cell->y(), ReportMenu::headerHeight + i * ReportMenu::rowHeight);
        auto* title = qobject_cast<QLabel*>(ViewTags::viewWithTag(cell, 8001));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), titles.at(i));
        QVERIFY(ViewTags::viewWithTag(cell, 8002) != nullptr);
        QVERIFY(!qobject_cast<QLabel*>(ViewTags::viewWithTag(cell, 8003))->pixmap().isNull());
        // The row reads what it shows: the title, then the description.
        QVERIFY2(AccessibleTree::name(AccessibleTree::of(cell)).startsWith(titles.at(i) + u", "_s),
                 qPrintable(AccessibleTree::name(AccessibleTree::of(cell))));
    }
    // A row held down shows grey; let go outside it, it is white again and opens nothing.
    QWidget* held = menu->rowCells().at(2);
    // grab() paints the cell into a pixmap, so the colour comes from the widget and not from the
    // screen. The pixel at (5, 5) stands for the background, so no label or image may reach that
    // corner.
    const auto background = [held] { return held->grab().toImage().pixelColor(5, 5); };
    QCOMPARE(background(), QColor(Qt::white));
    QTest::mousePress(held, Qt::LeftButton);
    QCOMPARE(background(), QColor(0xd9, 0xd9, 0xde));
    // The point is relative to the cell, so y = -20 lies 20 pixels above it: the release has to
    // cancel the press and leave the menu on top.
    QTest::mouseRelease(held, Qt::LeftButton, {}, QPoint(5, -20));
    QCOMPARE(background(), QColor(Qt::white));
    QCOMPARE(SignedInApplication::top(reports), static_cast<ViewController*>(menu));
}

void tst_MEMenuViewController::choosingARow_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<int>("posts");
    // Two data rows for each report. Online each expects one post; offline the last column gives 1
    // for row 1 and 0 for rows 0, 2 and 3, while all four expect the warning.
    for (int row = 0; row < 4; ++row) {
        QTest::addRow("row %d online", row) << byClick << row << true << false << 1;
        QTest::addRow("row %d offline", row)
            << byClick << row << false << true << (row == 1 ? 1 : 0);
    }
    // Online, a row's press or a key on it does what its tap does.
    QTest::newRow("press on My Usage") << byPress << 0 << true << false << 1;
    QTest::newRow("press on Orders by Facility") << byPress << 3 << true << false << 1;
    QTest::newRow("Return on Territory Allocation")
        << int(Qt::Key_Return) << 1 << true << false << 1;
    QTest::newRow("Enter on My Team") << int(Qt::Key_Enter) << 2 << true << false << 1;
}

void tst_MEMenuViewController::choosingARow()
{
    QFETCH(int, way);
    QFETCH(int, row);
    QFETCH(bool, online);
    QFETCH(bool, warns);
    QFETCH(int, posts);
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    QVERIFY(menu != nullptr);
    // The rows are a list of the four reports, each reading what it shows.
    QWidget* first = menu->rowCells().at(0);
    QAccessibleInterface* list = AccessibleTree::of(first->parentWidget());
    QCOMPARE(list->role(), QAccessible::List);
    const QList<QAccessibleInterface*> rows = AccessibleTree::shownChildren(list);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(AccessibleTree::name(rows.at(0)),
             u"My Usage, Your year-to-date usage by product, against the current allocation and "
             "month by month"_s);
    for (QAccessibleInterface* shown : rows) {
        QCOMPARE(shown->role(), QAccessible::ListItem);
        QVERIFY(AccessibleTree::canPress(shown));
    }
    if (!online)
        m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    // Lets the event loop deliver reactions to the connection change before the alerts are reset
    // and the counter starts, so that what is counted below comes from the chosen row.
    QTest::qWait(20);
    AlertPresenter::instance().reset();
    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, ReportMenu::refreshListNotification,
                                                    nullptr,
                                                    [&posted](const Notification&) { ++posted; });

    if (way == byClick) {
        QTest::mouseClick(menu->rowCells().at(row), Qt::LeftButton);
    } else if (way == byPress) {
        QVERIFY(AccessibleTree::press(rows.at(row)));
    } else {
        // The keyboard alone: into the list, then down to the row.
        Window* window = m_session->harness().window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Tab goes to whatever has the focus, or to the window while nothing has. The limit of 30
        // steps makes a tab order that never reaches the list fail in the comparison below instead
        // of looping for ever.
        for (int step = 0; step < 30 && QApplication::focusWidget() != first; ++step)
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                   : static_cast<QWidget*>(window),
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        // The focus is on row 0 here, so row n takes n Down presses: one for Territory Allocation,
        // two for My Team.
        for (int step = 0; step < row; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(rows.at(row)->state().focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(way));
    }
    // Each way does what a tap does: RefreshList (offline only for Territory Allocation), a
    // warning offline.
    QCOMPARE(posted, posts);
    if (warns)
        QCOMPARE(ApplicationHarness::alertTexts(),
                 (QStringList{u"No internet connection"_s,
                              u"Internet connection is required to view reporting"_s}));
    else
        QVERIFY(ApplicationHarness::alertTexts().isEmpty());
    // The row's report opens in every case.
    QCOMPARE(openedRow(reports), row);
}

// Tries the top screen against the four report classes, listed in the order of the menu's rows,
// and returns the position of the one that fits. With myTeamViewController on top the list is
// false, false, true, false and the result is 2. Asking for exactly one match also gives -1 if a
// screen fits two classes, and a null screen fits none.
int tst_MEMenuViewController::openedRow(NavigationController* reports)
{
    ViewController* opened = SignedInApplication::top(reports);
    const QList<bool> kinds{qobject_cast<myUsageViewController*>(opened) != nullptr,
                            qobject_cast<myAllocationViewController*>(opened) != nullptr,
                            qobject_cast<myTeamViewController*>(opened) != nullptr,
                            qobject_cast<myFacilityViewController*>(opened) != nullptr};
    return kinds.count(true) == 1 ? int(kinds.indexOf(true)) : -1;
}

void tst_MEMenuViewController::selectReportReturnsToTheMenu()
{
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    QVERIFY(menu != nullptr);
    // The connection goes before the push, so the placeholder comes up in an application that is
    // already offline.
    m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    // No control reaches it; it is pushed here as a storyboard could.
    ViewController* placeholder =
        MainStoryboard::instance().instantiateViewControllerWithIdentifier(
            ReportScenes::selectReport);
    QVERIFY(qobject_cast<selectReport*>(placeholder) != nullptr);
    // Pushed without animation, the placeholder is on top at once, which the plain comparison
    // below relies on; the return to the menu comes later from the event loop, so that check
    // retries.
    reports->pushViewController(placeholder, false);
    auto* screen = qobject_cast<selectReport*>(placeholder);
    QCOMPARE(screen->lbl_selectReport->text(), u"SELECT REPORT"_s);
    QCOMPARE(SignedInApplication::top(reports), placeholder);
    // The offline bar follows, then the screen unwinds to the menu.
    QTRY_COMPARE(SignedInApplication::top(reports), static_cast<ViewController*>(menu));
}

// The test class is declared in a .cpp with Q_OBJECT, so its moc output has to be included after
// it.
QTEST_MAIN(tst_MEMenuViewController)
#include "tst_MEMenuViewController.moc"
