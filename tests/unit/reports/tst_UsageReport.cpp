/*
 * Checks how UsageReport::build turns the server's products into one section per name, with rows
 * for the year to date, the current allocation and each month. The reply is parsed, built and
 * flattened to text, reading each section in the order given by UsageReport::before.
 */
#include "reports/UsageReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Each section as "NAME: title=figure; ...".
QStringList describe(const ReportRows& rows)
{
    QStringList lines;
    for (int s = 0; s < rows.numberOfSections(); ++s) {
        QStringList cells;
        // The record's YTD field holds the row's title, which may also be an allocation or month
        // name; YTDUsage holds its figure.
        for (const ReportRows::Record& r : rows.rowsOfSection(s, UsageReport::before))
            cells.append(r.value(u"YTD"_s) + u'=' + r.value(u"YTDUsage"_s));
        lines.append(rows.sectionNames.at(s) + u": "_s + cells.join(u"; "_s));
    }
    return lines;
}
} // namespace

// The usage report's rows from the server's list of products.
class tst_UsageReport : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
};

void tst_UsageReport::rows_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("sections");
    // Sections are sorted by product name, but months stay as sent: March before January. A figure
    // sent as text, "7", reads like a number.
    QTest::newRow("unsorted products, months in the server's order")
        << QByteArray(R"([
            {"ProductName":"zeta","YTDusage":12,"CurrentAllocationName":"A25",
             "CurrentAllocationUsage":4.5,
             "MonthUsage":[{"MonthName":"March","MonthUsage":3},{"MonthName":"January","MonthUsage":9}]},
            {"ProductName":"Alpha","YTDusage":"7","CurrentAllocationName":"A25",
             "CurrentAllocationUsage":7,"MonthUsage":[]}])")
        << QStringList{u"Alpha: YTD=7; A25=7"_s, u"zeta: YTD=12; A25=4.5; March=3; January=9"_s};
    // The allocation row is present even without a name or figure and shows as a bare "=".
    QTest::newRow("nulls and missing keys are empty")
        << QByteArray(R"([{"ProductName":"P","YTDusage":null,"CurrentAllocationName":null}])")
        << QStringList{u"P: YTD=; ="_s};
    QTest::newRow("non-objects and a non-list MonthUsage give no rows")
        << QByteArray(R"([3,"x",{"ProductName":"Q","YTDusage":1,"MonthUsage":{"a":1}},
                          {"ProductName":"R","MonthUsage":[7,{"MonthName":"May","MonthUsage":2}]}])")
        << QStringList{u"Q: YTD=1; ="_s, u"R: YTD=; =; May=2"_s};
    // Rows are grouped by kind, not by product: both YTD rows come first, then both allocation
    // rows.
    QTest::newRow("two products of one name share one section")
        << QByteArray(R"([{"ProductName":"S","YTDusage":1},{"ProductName":"S","YTDusage":2}])")
        << QStringList{u"S: YTD=1; YTD=2; =; ="_s};
    // A product without a name still gets a section, under an empty name.
    QTest::newRow("no name") << QByteArray(R"([{"YTDusage":5}])") << QStringList{u": YTD=5; ="_s};
}

void tst_UsageReport::rows()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, sections);
    QCOMPARE(describe(UsageReport::build(QJsonDocument::fromJson(reply).array())), sections);
}

QTEST_GUILESS_MAIN(tst_UsageReport)
#include "tst_UsageReport.moc"
