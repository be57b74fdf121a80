/*
 * Feeds replies to DashboardRows and checks the table rows that come out. allocationRows() and
 * inventoryRows() each build rows from one kind of JSON reply and give no list at all when its
 * shape is wrong; sorting is a separate step on the finished list. applyReply() starts from the
 * raw NetworkResult and a segment, and replaces, keeps or empties the rows the table already
 * holds. That choice depends on the earlier segment too, so its test applies two replies in turn
 * to one table.
 */
#include "dashboard/DashboardRows.h"
#include "platform/foundation/ValueText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

NetworkResult answer(int status, const QByteArray& body)
{
    NetworkResult result;
    result.httpStatus = status;
    result.body = body;
    return result;
}

// Text that does not parse ends as an empty object, since a null document is not an array.
QJsonValue json(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Each row as "type|territory|name|key=value..." for the keys asked.
QStringList describe(const QList<QVariantMap>& rows, const QStringList& keys = {})
{
    QStringList lines;
    for (const QVariantMap& row : rows) {
        QStringList parts{row.value(u"Row_Type"_s).toString(),
                          ValueText::variantText(row.value(u"territory_name"_s)).value_or(u"-"_s),
                          row.value(u"Name"_s).toString()};
        // A question mark means that the key has no text form; an empty text shows as nothing
        // after the equals sign, as in the heading of the lots.
        for (const QString& key : keys)
            parts.append(key + u'=' + ValueText::variantText(row.value(key)).value_or(u"?"_s));
        lines.append(parts.join(u'|'));
    }
    return lines;
}

// Six rows come out of this: a heading for each of the three territories, then zeta, Alpha and
// beta. "text id" is dropped because its id is the text "8" while the listed one is the number 8,
// "unlisted" because 9 is not on offer, and the last entry because it is not an object. "Empty"
// still gets its heading.
const QByteArray kAllocations = R"({"Territories":[
  {"Name":"nord","AvailableOrderItems":[{"ProductId":"7"},{"ProductId":8}],
   "Allocations":[
     {"ProductName":"zeta","ProductId":"7","AvailableAllocation":5,"OrderMax":null},
     {"ProductName":"Alpha","ProductId":8,"AvailableAllocation":0,"HasAvailableInventory":true},
     {"ProductName":"text id","ProductId":"8"},
     {"ProductName":"unlisted","ProductId":"9"},
     "not an allocation"]},
  {"Name":"Empty","AvailableOrderItems":[],"Allocations":[]},
  {"Name":"NORD","AvailableOrderItems":[{"ProductId":"1"}],
   "Allocations":[{"ProductName":"beta","ProductId":"1","PercentageUsed":45.5}]}
]})";

} // namespace

// The Home screen's table rows: which allocations and lots become rows, their values, their
// order, and what a load without a usable reply leaves.
class tst_DashboardRows : public QObject
{
    Q_OBJECT

private slots:
    void allocationRows();
    void allocationReplyShapes_data();
    void allocationReplyShapes();
    void inventoryRows();
    void loadOutcome_data();
    void loadOutcome();
};

void tst_DashboardRows::allocationRows()
{
    std::optional<QList<QVariantMap>> rows = DashboardRows::allocationRows(json(kAllocations));
    QVERIFY(rows.has_value());
    // Content rows are ordered by product and not grouped under their territory: beta of NORD
    // falls between Alpha and zeta of nord. The headings nord and NORD count as equal and stay in
    // the order of the reply.
    DashboardRows::sortAllocationRows(*rows);
    // Names differing only in case sort together; headings first; a number id matches only a
    // number, a text id only a text; products not listed give no row.
    QCOMPARE(describe(*rows, {u"max_to_order"_s, u"has_available_inv"_s, u"percentage_used"_s}),
             (QStringList{
                 u"Header|Empty||max_to_order=0|has_available_inv=NO|percentage_used=0"_s,
                 u"Header|nord||max_to_order=0|has_available_inv=NO|percentage_used=0"_s,
                 u"Header|NORD||max_to_order=0|has_available_inv=NO|percentage_used=0"_s,
                 u"Content|nord|Alpha|max_to_order=0|has_available_inv=1|percentage_used=0"_s,
                 u"Content|NORD|beta|max_to_order=0|has_available_inv=0|percentage_used=45.5"_s,
                 u"Content|nord|zeta|max_to_order=0|has_available_inv=0|percentage_used=0"_s,
             }));
    // Values are kept as sent; a missing or null one is the text "0".
    const QVariantMap zeta = rows->last();
    QCOMPARE(zeta.value(u"avail_allocation"_s).toInt(), 5);
    // For zeta the reply has a null OrderMax and no HasAvailableInventory at all; both end as the
    // same text.
    QCOMPARE(zeta.value(u"max_to_order"_s), QVariant(u"0"_s));
    QCOMPARE(zeta.value(u"has_available_inv"_s), QVariant(u"0"_s));
}

void tst_DashboardRows::allocationReplyShapes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows"); // -1: no rows at all (the reply changes nothing)
    QTest::newRow("an array") << QByteArray(R"([{"Territories":[]}])") << -1;
    // An object without members is no usable reply, while the next row's object, which has a
    // member but no Territories, is one that lists nothing. The first leaves old rows alone, the
    // second clears them.
    QTest::newRow("an empty object") << QByteArray("{}") << -1;
    QTest::newRow("no Territories: an empty table") << QByteArray(R"({"Id":1})") << 0;
    QTest::newRow("Territories not a list") << QByteArray(R"({"Territories":"x"})") << 0;
    QTest::newRow("territory without allocations")
        << QByteArray(R"({"Territories":[{"Name":"Sud"}]})") << 1;
    QTest::newRow("territory without a name: heading named 0")
        << QByteArray(R"({"Territories":[{}]})") << 1;
}

void tst_DashboardRows::allocationReplyShapes()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    const std::optional<QList<QVariantMap>> built = DashboardRows::allocationRows(json(reply));
    QCOMPARE(built.has_value(), rows >= 0);
    if (built)
        QCOMPARE(int(built->size()), rows);
}

void tst_DashboardRows::inventoryRows()
{
    // The bare 7 is skipped, the lot and quantity missing from beta become 0, and the negative
    // quantity of zeta is kept as -2. One heading is added for the whole list.
    std::optional<QList<QVariantMap>> rows = DashboardRows::inventoryRows(json(R"([
        {"ProductName":"zeta","LotCode":"L3","QtyAvailable":-2},
        {"ProductName":"Alpha","LotCode":"L1","QtyAvailable":0},
        7,
        {"ProductName":"beta"}])"));
    QVERIFY(rows.has_value());
    DashboardRows::sortInventoryRows(*rows);
    QCOMPARE(describe(*rows, {u"lot_number"_s, u"virtual_inventory"_s}),
             (QStringList{u"Header|-||lot_number=|virtual_inventory="_s,
                          u"Content|-|Alpha|lot_number=L1|virtual_inventory=0"_s,
                          u"Content|-|beta|lot_number=0|virtual_inventory=0"_s,
                          u"Content|-|zeta|lot_number=L3|virtual_inventory=-2"_s}));
    // Lots must come as an array; even an object that looks like a single lot gives no list.
    QVERIFY(!DashboardRows::inventoryRows(json(R"({"ProductName":"x"})")).has_value());
}

void tst_DashboardRows::loadOutcome_data()
{
    QTest::addColumn<int>("firstSegment");
    QTest::addColumn<int>("secondSegment");
    QTest::addColumn<NetworkResult>("second");
    QTest::addColumn<int>("rows");
    // The login page comes with status 200, so only its body, which is not JSON, tells it from a
    // real reply.
    const NetworkResult html = answer(200, "<html>Log in</html>");
    const NetworkResult failed = NetworkResult::failure(TransportError::TimedOut);
    // The body alone would give six rows, so it is the status that must rule this reply out.
    const NetworkResult error = answer(500, kAllocations);
    const NetworkResult empty = answer(200, "[]");
    using S = DashboardRows::Segment;
    // The first load (allocations) gave 6 rows.
    QTest::newRow("same segment, time-out: rows kept")
        << int(S::Allocations) << int(S::Allocations) << failed << 6;
    QTest::newRow("same segment, 500: rows kept")
        << int(S::Allocations) << int(S::Allocations) << error << 6;
    QTest::newRow("same segment, login page: rows kept")
        << int(S::Allocations) << int(S::Allocations) << html << 6;
    // An array is the shape of a lots reply; under the allocations segment it yields no list, so
    // the earlier rows stay.
    QTest::newRow("same segment, reply of the other kind: rows kept")
        << int(S::Allocations) << int(S::Allocations) << answer(200, R"([{"a":1}])") << 6;
    // Rows of one segment must not remain on show under the other, so here a failed load empties
    // the table instead of keeping it.
    QTest::newRow("other segment, time-out: emptied")
        << int(S::Allocations) << int(S::Inventory) << failed << 0;
    // Zero rows and not one: without lots the heading is left out as well.
    QTest::newRow("other segment, an empty list: emptied")
        << int(S::Allocations) << int(S::Inventory) << empty << 0;
    // Two rows are the heading and the single lot.
    QTest::newRow("other segment, lots: replaced")
        << int(S::Allocations) << int(S::Inventory)
        << answer(200, R"([{"ProductName":"a","LotCode":"L","QtyAvailable":1}])") << 2;
    // An object without Territories is a valid answer with nothing in it, so unlike the failures
    // above it clears the rows even though the segment is the same.
    QTest::newRow("no territories: emptied")
        << int(S::Allocations) << int(S::Allocations) << answer(200, R"({"Name":"x"})") << 0;
}

void tst_DashboardRows::loadOutcome()
{
    QFETCH(int, firstSegment);
    QFETCH(int, secondSegment);
    QFETCH(NetworkResult, second);
    QFETCH(int, rows);
    DashboardRows table;
    table.applyReply(DashboardRows::Segment(firstSegment), answer(200, kAllocations));
    // Makes sure the table was filled first; without this, an expected 0 at the end would prove
    // nothing.
    QCOMPARE(int(table.rows().size()), 6);
    table.applyReply(DashboardRows::Segment(secondSegment), second);
    QCOMPARE(int(table.rows().size()), rows);
}

QTEST_GUILESS_MAIN(tst_DashboardRows)
#include "tst_DashboardRows.moc"
