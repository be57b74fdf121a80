/*
 * Checks the report menu's rules for a row and a network status, and its fixed titles and segues.
 * The policy table crosses every row with three status values: 2 for Wi-Fi, 1 for mobile data and
 * 0 for offline.
 */
#include "reports/ReportMenu.h"
#include "reports/ReportScenes.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// What choosing a menu row does before its report opens, and the fixed rows.
class tst_ReportMenu : public QObject
{
    Q_OBJECT

private slots:
    void policy_data();
    void policy();
    void fixedRows();
};

void tst_ReportMenu::policy_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<bool>("posts");
    for (int row = 0; row < ReportMenu::rowCount; ++row) {
        QTest::addRow("row %d, Wi-Fi", row) << row << 2 << false << true;
        QTest::addRow("row %d, mobile data", row) << row << 1 << false << true;
        // Offline, every row warns, but row 1, Territory Allocation, still posts its refresh. The
        // warning and the posting are therefore separate decisions.
        QTest::addRow("row %d, offline", row) << row << 0 << true << (row == 1);
    }
}

void tst_ReportMenu::policy()
{
    QFETCH(int, row);
    QFETCH(int, status);
    QFETCH(bool, warns);
    QFETCH(bool, posts);
    QCOMPARE(ReportMenu::warns(status), warns);
    QCOMPARE(ReportMenu::postsRefreshList(row, status), posts);
}

void tst_ReportMenu::fixedRows()
{
    const QStringList titles{u"My Usage"_s, u"Territory Allocation"_s, u"My Team"_s,
                             u"Orders by Facility"_s};
    const QStringList segues{ReportScenes::usageSegue, ReportScenes::allocationSegue,
                             ReportScenes::teamSegue, ReportScenes::facilitySegue};
    // Both lists are indexed by row, so a new menu row needs an entry in each of them.
    for (int row = 0; row < ReportMenu::rowCount; ++row) {
        QCOMPARE(ReportMenu::row(row).title, titles.at(row));
        QCOMPARE(ReportMenu::row(row).segue, segues.at(row));
    }
    // The index just past the last row must give an empty title.
    QVERIFY(ReportMenu::row(ReportMenu::rowCount).title.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ReportMenu)
#include "tst_ReportMenu.moc"
