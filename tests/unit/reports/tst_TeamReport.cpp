/*
 * Checks how TeamReport::build turns the server's list of territories into sections of members.
 * Each reply is parsed, built into ReportRows and flattened to one line of text per section. Rows
 * are sorted only when a section is read with TeamReport::before, so the expected lines cover both
 * grouping and order.
 */
#include "reports/TeamReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// A section without members still gives a line, such as "Abc: ", so a dropped section would show
// up as a difference.
QStringList describe(const ReportRows& rows)
{
    QStringList lines;
    for (int s = 0; s < rows.numberOfSections(); ++s) {
        QStringList cells;
        for (const ReportRows::Record& r : rows.rowsOfSection(s, TeamReport::before))
            cells.append(r.value(u"Name"_s) + u'/' + r.value(u"Phone"_s));
        lines.append(rows.sectionNames.at(s) + u": "_s + cells.join(u"; "_s));
    }
    return lines;
}
} // namespace

// The team report's sections (in the server's order) and member rows.
class tst_TeamReport : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
};

void tst_TeamReport::rows_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("sections");
    // Names are compared with case, which puts Zulu before alpha. The two Marcs are then ordered
    // by phone, against their order in the reply.
    QTest::newRow("capitals before small letters, equal names by phone ignoring case")
        << QByteArray(R"([{"TerritoryName":"Ouest","Members":[
              {"Name":"alpha","Phone":"1"},{"Name":"Zulu","Phone":"2"},
              {"Name":"Marc","Phone":"b-9"},{"Name":"Marc","Phone":"A-1"}]}])")
        << QStringList{u"Ouest: Marc/A-1; Marc/b-9; Zulu/2; alpha/1"_s};
    QTest::newRow("territories in the server's order; one without members")
        << QByteArray(R"([{"TerritoryName":"Zed","Members":[{"Name":"A"}]},
                          {"TerritoryName":"Abc","Members":[]}])")
        << QStringList{u"Zed: A/"_s, u"Abc: "_s};
    // The second N joins the first one's section and its members are sorted in with the others: A
    // comes before B.
    QTest::newRow("a name seen twice is one section")
        << QByteArray(R"([{"TerritoryName":"N","Members":[{"Name":"B"}]},
                          {"TerritoryName":"M","Members":[]},
                          {"TerritoryName":"N","Members":[{"Name":"A","Phone":null}]}])")
        << QStringList{u"N: A/; B/"_s, u"M: "_s};
    // A Members value that is not a list leaves the section in place but empty. Numbers become
    // text, as in 12/5551234.
    QTest::newRow("non-objects skipped, Members not a list")
        << QByteArray(R"([1,{"TerritoryName":"T","Members":"x"},
                          {"TerritoryName":"U","Members":[null,{"Name":12,"Phone":5551234}]}])")
        << QStringList{u"T: "_s, u"U: 12/5551234"_s};
}

void tst_TeamReport::rows()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, sections);
    QCOMPARE(describe(TeamReport::build(QJsonDocument::fromJson(reply).array())), sections);
}

QTEST_GUILESS_MAIN(tst_TeamReport)
#include "tst_TeamReport.moc"
