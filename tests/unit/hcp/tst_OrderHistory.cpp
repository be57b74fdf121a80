/*
 * The tests pass fixed JSON replies to OrderHistory and compare the outcome, the row texts and the
 * request bodies. judge() takes a whole network result and sorts it into rows, no data or an ended
 * session, while rowsFromOrders() takes an array that is already parsed. An order gives a TYPE1
 * row followed by a TYPE2 row for each of its lines. The current time and the time zone are passed
 * in as constants, so the dates and day counts do not depend on the machine.
 */
#include "hcp/OrderHistory.h"
#include "platform/foundation/Localization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Needed so that these types can be columns of a data table.
Q_DECLARE_METATYPE(OrderHistory::Outcome)
Q_DECLARE_METATYPE(NetworkResult)
using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(Rows)

namespace {
// A fixed offset of five hours behind UTC, without daylight saving, so that a day between two
// dates is 24 hours.
const QTimeZone kZone(-5 * 3600);
const QDateTime kNow(QDate(2025, 3, 14), QTime(12, 0), kZone);

// Sets the status and the body alone; the transport failure is made with NetworkResult::failure()
// instead.
NetworkResult reply(int status, const QByteArray& body)
{
    NetworkResult result;
    result.httpStatus = status;
    result.body = body;
    return result;
}

// The two orders mix the forms a value can take: the reference is once a text and once a number,
// and so is the ordered quantity. The second order has an empty line list.
const QByteArray kTwoOrders = R"([
  {"refprefix":"DIR","reference":"12345","status":"Shipped","datecreated":"2025-03-04T12:00:00",
   "orderLineItems":[{"Stored_Product_Name":"Arvelia","Stored_Product_Description":"10 mg",
                      "quantityordered":4},
                     {"Stored_Product_Name":"Bexitrol","Stored_Product_Description":"2 mg",
                      "quantityordered":"2"}]},
  {"refprefix":"SR","reference":400098,"status":"NoSuchStatus","datecreated":"2025-03-13T00:00:00",
   "orderLineItems":[]}
])";
} // namespace

// The histories of the HCP detail screen: what each reply gives, the row slots, the dates and
// the days since creation, and the request bodies.
class tst_OrderHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void judge_data();
    void judge();
    void rowsOfTwoOrders();
    void rowsOfStrangeOrders_data();
    void rowsOfStrangeOrders();
    void daysBetween_data();
    void daysBetween();
    void requestBodies();
};

void tst_OrderHistory::init()
{
    // Status texts are translated where a translation exists, so the language must be fixed for
    // "Shipped" to be the expected text.
    Localization::setPreferredLanguages({u"en"_s});
}

void tst_OrderHistory::judge_data()
{
    QTest::addColumn<NetworkResult>("result");
    QTest::addColumn<OrderHistory::Outcome>("outcome");
    QTest::addColumn<int>("rows");
    using O = OrderHistory::Outcome;
    // Two orders and the two lines of the first give 2 + 2 = 4 rows.
    QTest::newRow("two orders") << reply(200, kTwoOrders) << O::Rows << 4;
    // Status 200 with a body that is not JSON, such as a login page, is taken for an ended session
    // and not for an empty history.
    QTest::newRow("HTML page") << reply(200, "<html><body>Log in</body></html>") << O::EndedSession
                               << 0;
    QTest::newRow("truncated") << reply(200, kTwoOrders.left(60)) << O::EndedSession << 0;
    // A bare null is treated like an unreadable body, unlike the empty array and object below.
    QTest::newRow("null") << reply(200, "null") << O::EndedSession << 0;
    // The status decides before the body: the same valid orders give no rows here.
    QTest::newRow("status 500") << reply(500, kTwoOrders) << O::NoData << 0;
    QTest::newRow("status 404") << reply(404, "Not Found") << O::NoData << 0;
    QTest::newRow("transport error")
        << NetworkResult::failure(TransportError::TimedOut) << O::NoData << 0;
    QTest::newRow("empty array") << reply(200, "[]") << O::NoData << 0;
    QTest::newRow("empty object") << reply(200, "{}") << O::NoData << 0;
    // A history must be an array at the top; orders wrapped in an object are not looked for.
    QTest::newRow("an object is no history")
        << reply(200, R"({"Items":[{"refprefix":"SR","reference":"1"}]})") << O::NoData << 0;
    // The array is not empty, so the outcome is Rows even though each element is skipped and no
    // row results. An empty array gives NoData instead.
    QTest::newRow("only values that are not orders")
        << reply(200, R"([1, "x", null, [2], true])") << O::Rows << 0;
}

void tst_OrderHistory::judge()
{
    QFETCH(NetworkResult, result);
    const OrderHistory::Result judged = OrderHistory::judge(result, kNow, kZone);
    QTEST(judged.outcome, "outcome");
    // QTEST reads the column as the type of the value given, so the size has to be cast to the int
    // of the column.
    QTEST(int(judged.rows.size()), "rows");
}

void tst_OrderHistory::rowsOfTwoOrders()
{
    // A TYPE1 row holds prefix, reference, status, creation date as month-day-year and age in
    // days; a TYPE2 row holds name, description and quantity. From noon on 4 March to noon on 14
    // March is 10 days.
    const Rows rows =
        OrderHistory::rowsFromOrders(QJsonDocument::fromJson(kTwoOrders).array(), kNow, kZone);
    // Order, line, line, order: the second order's row is the fourth.
    const Rows expected{
        {u"TYPE1"_s, u"DIR"_s, u"12345"_s, u"Shipped"_s, u"03-04-2025"_s, u"10"_s},
        {u"TYPE2"_s, u"Arvelia"_s, u"10 mg"_s, u"4"_s},
        {u"TYPE2"_s, u"Bexitrol"_s, u"2 mg"_s, u"2"_s},
        // A status without a translation shows as received; 36 hours ago is one day.
        {u"TYPE1"_s, u"SR"_s, u"400098"_s, u"NoSuchStatus"_s, u"03-13-2025"_s, u"1"_s},
    };
    QCOMPARE(rows, expected);
}

void tst_OrderHistory::rowsOfStrangeOrders_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Rows>("expected");
    QTest::newRow("no line list") << R"([{"refprefix":"SR","reference":"7",
        "datecreated":"2025-03-14T12:00:00"}])"_ba
                                  << Rows{{u"TYPE1"_s, u"SR"_s, u"7"_s, QString(), u"03-14-2025"_s,
                                           u"0"_s}};
    // An object in place of the list counts as no lines, even though it looks like one; the
    // order's own row is kept.
    QTest::newRow("line list that is not a list")
        << R"([{"reference":"7","orderLineItems":{"Stored_Product_Name":"A"}}])"_ba
        << Rows{{u"TYPE1"_s, QString(), u"7"_s, QString(), QString(), u"0"_s}};
    // Skipping a bad line does not end the list: the object after the number and the text still
    // gives its row, with empty texts for what it lacks.
    QTest::newRow("lines that are not objects are skipped")
        << R"([{"reference":"7","orderLineItems":[3,"x",{"Stored_Product_Name":"A"}]}])"_ba
        << Rows{{u"TYPE1"_s, QString(), u"7"_s, QString(), QString(), u"0"_s},
                {u"TYPE2"_s, u"A"_s, QString(), QString()}};
    QTest::newRow("orders that are not objects are skipped")
        << R"([42, null, {"reference":"8"}, "text"])"_ba
        << Rows{{u"TYPE1"_s, QString(), u"8"_s, QString(), QString(), u"0"_s}};
    // An unreadable date leaves two traces, an empty date slot and an age of 0, but the order
    // stays listed.
    QTest::newRow("a date in another pattern: no date, 0 days")
        << R"([{"reference":"9","datecreated":"14/03/2025 09:00"}])"_ba
        << Rows{{u"TYPE1"_s, QString(), u"9"_s, QString(), QString(), u"0"_s}};
    QTest::newRow("fractions of a second are another pattern")
        << R"([{"reference":"9","datecreated":"2025-03-04T12:00:00.5"}])"_ba
        << Rows{{u"TYPE1"_s, QString(), u"9"_s, QString(), QString(), u"0"_s}};
    QTest::newRow("a date that is a number")
        << R"([{"reference":"9","datecreated":20250304}])"_ba
        << Rows{{u"TYPE1"_s, QString(), u"9"_s, QString(), QString(), u"0"_s}};
    // Numbers become their digits and true becomes "1", while objects and arrays become empty
    // texts.
    QTest::newRow("values of other kinds")
        << R"([{"refprefix":{"a":1},"reference":[1],"status":true,
               "orderLineItems":[{"Stored_Product_Name":12,"quantityordered":2.5}]}])"_ba
        << Rows{{u"TYPE1"_s, QString(), QString(), u"1"_s, QString(), u"0"_s},
                {u"TYPE2"_s, u"12"_s, QString(), u"2.5"_s}};
    QTest::newRow("nulls are empty texts")
        << R"([{"refprefix":null,"reference":null,"status":null,"datecreated":null}])"_ba
        << Rows{{u"TYPE1"_s, QString(), QString(), QString(), QString(), u"0"_s}};
}

void tst_OrderHistory::rowsOfStrangeOrders()
{
    QFETCH(QByteArray, json);
    QFETCH(Rows, expected);
    const Rows rows =
        OrderHistory::rowsFromOrders(QJsonDocument::fromJson(json).array(), kNow, kZone);
    QCOMPARE(rows, expected);
    // The comparison above accepts a null text where an empty one is expected, so each slot is
    // checked for null separately.
    for (const QStringList& row : rows) {
        for (const QString& slot : row)
            QVERIFY(!slot.isNull());
    }
}

void tst_OrderHistory::daysBetween_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<qint64>("days");
    QTest::newRow("now") << qint64(0) << qint64(0);
    // 86399 of 86400 seconds is not yet a day; the count rounds down.
    QTest::newRow("a second short of a day") << qint64(86399) << qint64(0);
    QTest::newRow("36 hours") << qint64(36 * 3600) << qint64(1);
    QTest::newRow("10 days") << qint64(10 * 86400) << qint64(10);
    // A creation time in the future counts as a distance too: 1.5 days ahead gives 1, neither a
    // negative number nor 2.
    QTest::newRow("36 hours ahead") << qint64(-36 * 3600) << qint64(1);
}

void tst_OrderHistory::daysBetween()
{
    QFETCH(qint64, secondsAgo);
    // Subtracting the seconds puts the creation time before kNow for positive values and after it
    // for negative ones.
    QTEST(OrderHistory::daysBetween(kNow, kNow.addSecs(-secondsAgo)), "days");
}

void tst_OrderHistory::requestBodies()
{
    // Parses the body back into an object, so the comparison does not depend on the order of keys
    // or on spacing.
    const auto body = [](OrderHistory::Kind kind, const QString& id) {
        return QJsonDocument::fromJson(OrderHistory::requestBody(kind, id)).object();
    };
    // The limit is sent as the text "5", not as a number, and QJsonObject comparison tells the two
    // apart.
    QCOMPARE(body(OrderHistory::Kind::Orders, u"IM-7"_s),
             (QJsonObject{{u"hcpId"_s, u"IM-7"_s}, {u"limit"_s, u"5"_s}}));
    // This kind carries no limit, and an additional key would fail the comparison.
    QCOMPARE(body(OrderHistory::Kind::PolOrders, u"IM-7"_s),
             (QJsonObject{{u"hcpId"_s, u"IM-7"_s}}));
    // A missing id is sent as the empty text.
    QCOMPARE(body(OrderHistory::Kind::Orders, QString()).value("hcpId"_L1), QJsonValue(u""_s));
    QCOMPARE(OrderHistory::servicePath(OrderHistory::Kind::Orders),
             u"Services/GetOrdersByTerritoryId"_s);
    QCOMPARE(OrderHistory::servicePath(OrderHistory::Kind::PolOrders),
             u"Services/GetLastPhysiciansOnlineOrders"_s);
}

// No application delegate or GUI is needed here, so a core application is enough.
QTEST_GUILESS_MAIN(tst_OrderHistory)
#include "tst_OrderHistory.moc"
