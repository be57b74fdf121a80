/*
 * Checks how FacilityReport turns two server replies into data for the orders-by-facility report,
 * and how the result is sorted and shown. A first reply yields product ids, requestBody packs ids
 * into the JSON to post, and a second reply becomes records that cellText and FacilityGrid read by
 * column number. The tests call these steps one at a time on literal bytes, so no network or store
 * is involved. The two data-driven tests pair each reply with an outcome as well as its contents,
 * because an empty list alone would not tell a valid empty answer from a failure.
 */
#include "reports/FacilityGrid.h"
#include "reports/FacilityReport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Lets both outcome enums travel through QTest's data table, which stores its columns by
// meta-type.
Q_DECLARE_METATYPE(FacilityReport::IdsOutcome)
Q_DECLARE_METATYPE(FacilityReport::ReportOutcome)

namespace {
// Stands for a server that answered, whatever the status. Connection failures are built with
// NetworkResult::failure instead, so the two kinds stay apart in the tables.
NetworkResult answer(int status, const QByteArray& body)
{
    NetworkResult result;
    result.httpStatus = status;
    result.body = body;
    return result;
}
} // namespace

// The orders-by-facility report: the product ids, the body, the records and their order.
class tst_FacilityReport : public QObject
{
    Q_OBJECT

private slots:
    void productIds_data();
    void productIds();
    void requestBody();
    void records_data();
    void records();
    void recordKeys();
    void order();
    void gridRows();
};

void tst_FacilityReport::productIds_data()
{
    using O = FacilityReport::IdsOutcome;
    QTest::addColumn<NetworkResult>("result");
    QTest::addColumn<O>("outcome");
    QTest::addColumn<QStringList>("ids");
    // Ids are kept in reply order with the repeat left in: 20001, then the number 20002 as text,
    // then 20001 again. The plain "x", the null id and the territory without items add nothing and
    // do not stop the reading.
    QTest::newRow("two territories, one product twice, a number id")
        << answer(200, R"({"Territories":[
               {"AvailableOrderItems":[{"ProductId":"20001"},{"ProductId":20002}]},
               {"AvailableOrderItems":[{"ProductId":"20001"},"x",{"ProductId":null}]},
               {"Name":"no items"}]})")
        << O::Ids << QStringList{u"20001"_s, u"20002"_s, u"20001"_s};
    // An object with some content but no Territories still counts as a valid reply with no ids,
    // unlike the empty object further down.
    QTest::newRow("no Territories: no ids")
        << answer(200, R"({"Id":1})") << O::Ids << QStringList{};
    QTest::newRow("an array: no ids")
        << answer(200, R"([{"Territories":[]}])") << O::Ids << QStringList{};
    QTest::newRow("login page") << answer(200, "<html>") << O::EndedSession << QStringList{};
    // With status 200, an empty object or null is taken for an ended session, just like a body
    // that is not JSON.
    QTest::newRow("{}") << answer(200, "{}") << O::EndedSession << QStringList{};
    QTest::newRow("null") << answer(200, "null") << O::EndedSession << QStringList{};
    // The status wins over the body: the same {} that means an ended session at 200 is NoReply at
    // 500.
    QTest::newRow("500") << answer(500, "{}") << O::NoReply << QStringList{};
    QTest::newRow("refused handshake")
        << NetworkResult::failure(TransportError::TlsFailed) << O::NoReply << QStringList{};
}

void tst_FacilityReport::productIds()
{
    QFETCH(NetworkResult, result);
    QFETCH(FacilityReport::IdsOutcome, outcome);
    QFETCH(QStringList, ids);
    const FacilityReport::Ids found = FacilityReport::productIds(result);
    QCOMPARE(found.outcome, outcome);
    QCOMPARE(found.ids, ids);
}

void tst_FacilityReport::requestBody()
{
    // The repeated "1" must survive in "1,22,1"; removing duplicates or sorting would change what
    // is sent.
    const QByteArray body = FacilityReport::requestBody(QStringList{u"1"_s, u"22"_s, u"1"_s});
    // Written indented, as the platform's pretty printer does.
    QVERIFY(body.contains('\n'));
    QCOMPARE(QJsonDocument::fromJson(body).object().value("prodId"_L1).toString(), u"1,22,1"_s);
    // Compared as a QJsonValue because toString() would also give empty text for an absent or null
    // key. This way prodId has to be present and hold a string even when there are no ids.
    QCOMPARE(QJsonDocument::fromJson(FacilityReport::requestBody(std::nullopt))
                 .object()
                 .value("prodId"_L1),
             QJsonValue(QString()));
}

void tst_FacilityReport::records_data()
{
    using O = FacilityReport::ReportOutcome;
    QTest::addColumn<NetworkResult>("result");
    QTest::addColumn<O>("outcome");
    QTest::addColumn<int>("count");
    QTest::newRow("a list of lines, non-objects skipped")
        << answer(200, R"([{"ProdName":"a"},3,{"ProdName":"b"}])") << O::Records << 2;
    // At status 200 a body that is not a list gives Records with no rows, not an error. This
    // differs from productIds, which reports a login page as an ended session.
    QTest::newRow("an empty list") << answer(200, "[]") << O::Records << 0;
    QTest::newRow("an object") << answer(200, R"({"ProdName":"a"})") << O::Records << 0;
    QTest::newRow("login page") << answer(200, "<html>") << O::Records << 0;
    // The first object is complete, but the text as a whole does not parse, so the count is 0 and
    // not 1.
    QTest::newRow("truncated") << answer(200, R"([{"ProdName":"a"},{"Pro)") << O::Records << 0;
    QTest::newRow("empty body") << answer(200, "") << O::Records << 0;
    // An error status and a lost connection have separate outcomes here, whereas productIds
    // answers NoReply to both.
    QTest::newRow("500: nothing shown") << answer(500, "[]") << O::NotShown << 0;
    QTest::newRow("time-out: the error bar")
        << NetworkResult::failure(TransportError::TimedOut) << O::NoContact << 0;
}

void tst_FacilityReport::records()
{
    QFETCH(NetworkResult, result);
    QFETCH(FacilityReport::ReportOutcome, outcome);
    QFETCH(int, count);
    const FacilityReport::Report report = FacilityReport::records(result);
    QCOMPARE(report.outcome, outcome);
    QCOMPARE(int(report.records.size()), count);
}

void tst_FacilityReport::recordKeys()
{
    const FacilityReport::Record record = FacilityReport::record(QJsonDocument::fromJson(R"({
        "DateCreated":"2025-03-01T10:00:00","Reference":"SR1","Territory":"Nord",
        "ProdCode":"KV-1","ProdName":"Arvelia","ProdDesc":"Box","QuantityOrdered":12,
        "ShipName":"Dr. A","FinderID":77,"Status":"Shipped","DetailsAddressLine1":"1 Main",
        "DetailsAddressLine2":null,"DetailsCity":"Laval","DetailsProvince":"QC",
        "DetailsPostalCode":"H0H 0H0","DetailsFacilityName":"Clinique"})")
                                                                     .object());
    // The reply has 16 keys and the record 18 entries, so the record does not simply mirror the
    // reply. One of the entries is the type, which the reply does not carry.
    QCOMPARE(record.size(), 18);
    QCOMPARE(record.value(u"type"_s), u"_Level1"_s);
    // Column 0 shows the facility name behind three spaces; numbers in the reply, such as 12 and
    // 77, come out as plain text.
    QCOMPARE(FacilityReport::cellText(record, 0), u"   Clinique"_s);
    QCOMPARE(FacilityReport::cellText(record, 7), u"12"_s);
    QCOMPARE(FacilityReport::cellText(record, 9), u"77"_s);
    QCOMPARE(FacilityReport::cellText(record, 12), QString()); // null
    QCOMPARE(FacilityReport::cellText(record, 13), QString()); // missing
    // The reply spells it with a small c; the capital spelling is not read.
    QCOMPARE(FacilityReport::cellText(record, 16), QString());
    // The record's own field name has the capital C, yet a reply key spelled exactly so left the
    // cell empty above. Reply keys and record fields are therefore separate names and must not be
    // merged.
    QCOMPARE(FacilityReport::fieldOf(16), u"DetailsPostalCode"_s);
}

void tst_FacilityReport::order()
{
    QList<FacilityReport::Record> records;
    // Uses the record's field names, such as ProductName, not the reply's ProdName, since sort
    // works on finished records.
    const auto add = [&records](const QString& facility, const QString& product,
                                const QString& date) {
        records.append({{u"DetailsFacilityName"_s, facility},
                        {u"ProductName"_s, product},
                        {u"DateCreated"_s, date}});
    };
    add(u"beta"_s, u"x"_s, u"2025-01-01"_s);
    add(u"Alpha"_s, u"b"_s, u"2024-01-01"_s);
    add(u"ALPHA"_s, u"B"_s, u"2025-06-01"_s);
    add(u"alpha"_s, u"a"_s, u"2023-01-01"_s);
    FacilityReport::sort(records);
    QStringList order;
    for (const auto& r : records)
        order.append(r.value(u"DetailsFacilityName"_s) + u'/' + r.value(u"ProductName"_s) + u'/' +
                     r.value(u"DateCreated"_s));
    // Facility and then product are compared ignoring case, so alpha/a leads despite having the
    // oldest date. ALPHA/B and Alpha/b tie on both, and the 2025 row comes before the 2024 one
    // although it was added later.
    QCOMPARE(order, (QStringList{u"alpha/a/2023-01-01"_s, u"ALPHA/B/2025-06-01"_s,
                                 u"Alpha/b/2024-01-01"_s, u"beta/x/2025-01-01"_s}));
}

void tst_FacilityReport::gridRows()
{
    // Grid row 0 is the heading, so record n is at row n + 1. With one record, row 2 is past the
    // end and must read as empty text.
    FacilityGrid one({{{u"DetailsFacilityName"_s, u"F"_s}, {u"ProductName"_s, u"P"_s}}});
    QCOMPARE(one.text(0, 0), u"Facility Name"_s);
    QCOMPARE(one.text(0, 11), u"Shippping Address1"_s);
    QCOMPARE(one.text(1, 0), u"   F"_s);
    QCOMPARE(one.text(1, 1), u"P"_s);
    QCOMPARE(one.text(2, 0), QString());
}

QTEST_GUILESS_MAIN(tst_FacilityReport)
#include "tst_FacilityReport.moc"
