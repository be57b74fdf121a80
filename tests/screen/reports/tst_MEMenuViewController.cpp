#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "net/OfflineBar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewTags.h"
#include "reports/MEMenuViewController.h"
#include "reports/ReportMenu.h"
#include "reports/ReportScenes.h"
#include "reports/myAllocationViewController.h"
#include "reports/myFacilityViewController.h"
#include "reports/myTeamViewController.h"
#include "reports/myUsageViewController.h"
#include "reports/selectReport.h"
#include "storyboard/MainStoryboard.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/SignedInApplication.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The report menu through its rows, on- and offline, and the select-report placeholder.
class tst_MEMenuViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fixedRows();
    void choosingARow_data();
    void choosingARow();
    void selectReportReturnsToTheMenu();

private:
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_session;
};

void tst_MEMenuViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_MEMenuViewController::init()
{
    QVERIFY(m_server->reset());
    m_session = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_session->start());
}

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
        QCOMPARE(cell->y(), ReportMenu::headerHeight + i * ReportMenu::rowHeight);
        auto* title = qobject_cast<QLabel*>(ViewTags::viewWithTag(cell, 8001));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), titles.at(i));
        QVERIFY(ViewTags::viewWithTag(cell, 8002) != nullptr);
        QVERIFY(!qobject_cast<QLabel*>(ViewTags::viewWithTag(cell, 8003))->pixmap().isNull());
        QCOMPARE(cell->accessibleName(), titles.at(i));
    }
}

void tst_MEMenuViewController::choosingARow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<int>("posts");
    for (int row = 0; row < 4; ++row) {
        QTest::addRow("row %d online", row) << row << true << false << 1;
        QTest::addRow("row %d offline", row) << row << false << true << (row == 1 ? 1 : 0);
    }
}

void tst_MEMenuViewController::choosingARow()
{
    QFETCH(int, row);
    QFETCH(bool, online);
    QFETCH(bool, warns);
    QFETCH(int, posts);
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    QVERIFY(menu != nullptr);
    if (!online)
        m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    AlertPresenter::instance().reset();
    int posted = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, ReportMenu::refreshListNotification,
                                                    nullptr,
                                                    [&posted](const Notification&) { ++posted; });

    qobject_cast<QPushButton*>(menu->rowCells().at(row))->click();
    QCOMPARE(posted, posts);
    if (warns)
        QCOMPARE(ApplicationHarness::alertTexts(),
                 (QStringList{u"No internet connection"_s,
                              u"Internet connection is required to view reporting"_s}));
    else
        QVERIFY(ApplicationHarness::alertTexts().isEmpty());
    // The row's report opens in every case.
    ViewController* opened = SignedInApplication::top(reports);
    const QList<bool> kinds{qobject_cast<myUsageViewController*>(opened) != nullptr,
                            qobject_cast<myAllocationViewController*>(opened) != nullptr,
                            qobject_cast<myTeamViewController*>(opened) != nullptr,
                            qobject_cast<myFacilityViewController*>(opened) != nullptr};
    QVERIFY(kinds.at(row));
    QCOMPARE(kinds.count(true), 1);
}

void tst_MEMenuViewController::selectReportReturnsToTheMenu()
{
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    QVERIFY(menu != nullptr);
    m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    // No control reaches it; it is pushed here as a storyboard could.
    ViewController* placeholder =
        MainStoryboard::instance().instantiateViewControllerWithIdentifier(
            ReportScenes::selectReport);
    QVERIFY(qobject_cast<selectReport*>(placeholder) != nullptr);
    reports->pushViewController(placeholder, false);
    auto* screen = qobject_cast<selectReport*>(placeholder);
    QCOMPARE(screen->lbl_selectReport->text(), u"SELECT REPORT"_s);
    QCOMPARE(SignedInApplication::top(reports), placeholder);
    // The offline bar follows, then the screen unwinds to the menu.
    QTRY_COMPARE(SignedInApplication::top(reports), static_cast<ViewController*>(menu));
}

QTEST_MAIN(tst_MEMenuViewController)
#include "tst_MEMenuViewController.moc"
