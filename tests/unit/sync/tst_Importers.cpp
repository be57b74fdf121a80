/*
 * Runs the data-file importers against a scratch store and checks the rows, counters, messages and
 * defaults they leave behind. A typical test enciphers its JSON into a data file with write(),
 * calls one importer with the context, the pass phrase and a LoadReport, then reads the store back
 * through count() and rows(). Tests that need earlier rows insert and save them before the import,
 * and those about refused commits arm StoreFaultInjection only after that save. Writer and
 * importers share one pass phrase, the delegate's storagePivot, which init() sets for each run.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/OrderCardText.h"
#include "orders/RelatedOrders.h"
#include "platform/foundation/Clock.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/MessageBar.h"
#include "security/DataFileContainer.h"
#include "security/PXRCrypter.h"
#include "store/Order.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"
#include "sync/AllocationImporter.h"
#include "sync/CatalogueImporter.h"
#include "sync/HcpImporter.h"
#include "sync/JsonValues.h"
#include "sync/LoadReport.h"
#include "sync/OrderImporter.h"
#include "sync/ReferenceDataImport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The importers against a scratch store: the frame's messages and what stays on a problem, the
// fallbacks of each mapping, the allocation counters and the one-transaction replacement.
class tst_Importers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frame_data();
    void frame();
    void hcpFallbacks();
    void ordersKeepLocalRows();
    void orderMapping();
    void wholeNumbersKeepEveryDigit_data();
    void wholeNumbersKeepEveryDigit();
    void dates_data();
    void dates();
    void disbursementsWithoutOrderImport();
    void allocationCounters_data();
    void allocationCounters();
    void noTerritories();
    void allocationHeader();
    void representative();
    void replacementIsOneTransaction();
    void failedImportsShownOnce();

private:
    void write(const QString& kind, const QByteArray& plain);
    qint64 count(const QString& entity, const Predicate& predicate = Predicate()) const;
    QList<ManagedObject> rows(const QString& entity,
                              const Predicate& predicate = Predicate()) const;
    ManagedObjectContext& context() const { return *m_app->managedObjectContext(); }
    // Usable only once init() has set storagePivot, which is dereferenced here.
    QString passPhrase() const { return *m_app->storagePivot; }

    // Declared before m_app, so the sandbox outlives the delegate even when the test object itself
    // is destroyed; cleanup() keeps the same order.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

// Qt Test calls this before each test function, and again before each row of a data-driven one, so
// every row starts with a new sandbox and a new delegate. The sandbox has to be in place before
// the delegate is built.
void tst_Importers::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_app = std::make_unique<AppDelegate>();
    m_app->storagePivot = u"test pass phrase"_s;
    StoreFaultInjection::reset();
}

// Runs after a failed test too, so an armed commit failure, a visible message or a fixed time zone
// does not reach the next test. The delegate goes before the sandbox, the reverse of init().
void tst_Importers::cleanup()
{
    StoreFaultInjection::reset();
    MessageBar::dismiss();
    m_app.reset();
    m_sandbox.reset();
    Clock::useSystemTimeZone();
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but the caller
// still goes on to its import. Writing the same kind again replaces the earlier content, which
// allocationHeader() relies on for its three headers in turn.
void tst_Importers::write(const QString& kind, const QByteArray& plain)
{
    QVERIFY(DataFileContainer::writeDataFile(kind, plain, passPhrase()));
}

// With the default Predicate the whole entity is counted.
qint64 tst_Importers::count(const QString& entity, const Predicate& predicate) const
{
    FetchRequest request(entity);
    request.setPredicate(predicate);
    return context().countForFetchRequest(request);
}

// The request sets no sort order, so callers either select a single row by predicate or expect the
// entity to hold just one.
QList<ManagedObject> tst_Importers::rows(const QString& entity, const Predicate& predicate) const
{
    FetchRequest request(entity);
    request.setPredicate(predicate);
    return context().executeFetchRequest(request);
}

// There are two degrees of failure. Content that cannot be deciphered, or is no JSON array or
// object, gives both messages in this order; readable JSON that is not a filled array gives only
// the second. In both cases the stored rows stay.
void tst_Importers::frame_data()
{
    QTest::addColumn<QByteArray>("content"); // "missing", "altered", or the plain text
    QTest::addColumn<QStringList>("problems");
    QTest::addColumn<bool>("replaced");
    const QString notRead = u"Error Reading File From Server"_s;
    const QString notValid = u"File From Server Could Not Be Validated"_s;
    QTest::newRow("no file: nothing") << "missing"_ba << QStringList() << false;
    QTest::newRow("undecipherable") << "altered"_ba << QStringList{notRead, notValid} << false;
    QTest::newRow("not JSON") << "<html>"_ba << QStringList{notRead, notValid} << false;
    QTest::newRow("empty body") << ""_ba << QStringList{notRead, notValid} << false;
    QTest::newRow("a fragment") << "42"_ba << QStringList{notRead, notValid} << false;
    QTest::newRow("null") << "null"_ba << QStringList{notRead, notValid} << false;
    QTest::newRow("[]") << "[]"_ba << QStringList{notValid} << false;
    QTest::newRow("an object") << "{\"FirstName\":\"A\"}"_ba << QStringList{notValid} << false;
    // Four elements, one of them an object: one row is inserted while tot_hcp becomes 4.
    QTest::newRow("records") << "[{\"FirstName\":\"Zoé\"},7,\"x\",null]"_ba << QStringList()
                             << true;
}

void tst_Importers::frame()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, problems);
    QFETCH(bool, replaced);
    // This saved row is the probe: if it is still there after the import, nothing was deleted; if
    // it is gone, the replacement took place.
    ManagedObject old = context().insertNewObject(u"HealthCareProfessional"_s);
    old.setValue(u"firstname"_s, u"Earlier"_s);
    QVERIFY(context().save());
    // Starts from a valid file and flips one bit of byte 40. The bytes are written back from the
    // start at the same length, so nothing else differs. The QFile closes at the end of the block,
    // which flushes the change before the importer opens the file.
    if (content == "altered") {
        write(u"HCP"_s, "[{\"FirstName\":\"A\"}]");
        QFile file(DataFileContainer::dataFilePath(u"HCP"_s));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[40] = char(bytes[40] ^ 0x10);
        file.seek(0);
        file.write(bytes);
    } else if (content != "missing") {
        write(u"HCP"_s, content);
    }
    LoadReport report;
    // No row of the table yields 99 by counting, so finding it afterwards shows that an absent or
    // refused file left the counter alone.
    report.tot_hcp = 99;
    HcpImporter::popHcpData(context(), passPhrase(), report);
    QStringList expected;
    for (const QString& problem : problems)
        expected.append(u"dataHCP.ktdata "_s + problem);
    QCOMPARE(report.loadErrorMsg, expected);
    QCOMPARE(count(u"HealthCareProfessional"_s, Predicate::equal(u"firstname"_s, u"Earlier"_s)),
             replaced ? 0 : 1);
    QCOMPARE(report.tot_hcp, replaced ? 4 : 99); // the elements that are not objects count too
    if (replaced)
        QCOMPARE(count(u"HealthCareProfessional"_s), 1);
}

// Five records give three rows: a3 with an empty FirstName and a4 without one are skipped, yet
// tot_hcp counts all five. For the fax, null and absent differ: a null becomes one blank, an
// absent key leaves no value.
void tst_Importers::hcpFallbacks()
{
    write(u"HCP"_s, R"([
        {"AddressId":"a1","FirstName":"Zoé","Fax":null,"Phone":null,"FacilityName":"X","Suite":"B",
         "AddressLine1":"12, rue des Érables","AddressLine2":"","Id":"IM1","PHLID":"700001"},
        {"AddressId":"a2","FirstName":"Ève","FacilityName":"CH","Suite":"","Deparment":"Pédiatrie"},
        {"AddressId":"a3","FirstName":""},
        {"AddressId":"a4","LastName":"Côté"},
        {"AddressId":"a5","FirstName":"Raphaël","Phone":5145550000}
    ])");
    LoadReport report;
    HcpImporter::popHcpData(context(), passPhrase(), report);
    QCOMPARE(report.tot_hcp, 5);
    QCOMPARE(report.noHcpFound, 0);
    QCOMPARE(count(u"HealthCareProfessional"_s), 3);
    // value(0) returns a default-constructed object when no row has the address, so a record that
    // was skipped by mistake does not lead to an index outside the list.
    const auto hcp = [&](const char* address) {
        return rows(u"HealthCareProfessional"_s,
                    Predicate::equal(u"shiptoaddressid"_s, QLatin1String(address)))
            .value(0);
    };
    QCOMPARE(hcp("a1").value(u"fax"_s).toString(), u" "_s);
    QCOMPARE(hcp("a1").value(u"phone"_s).toString(), u" "_s);
    QVERIFY(!hcp("a2").value(u"fax"_s).isValid()); // missing key: no value
    // The facility name "X" is turned into one blank, while "CH" passes through unchanged.
    QCOMPARE(hcp("a1").value(u"facility"_s).toString(), u" "_s);
    QCOMPARE(hcp("a2").value(u"facility"_s).toString(), u"CH"_s);
    QCOMPARE(hcp("a1").value(u"suite"_s).toString(), u"B"_s);
    QCOMPARE(hcp("a2").value(u"suite"_s).toString(), u" "_s);
    QCOMPARE(hcp("a1").value(u"address1"_s).toString(), u"12, rue des Érables"_s);
    QCOMPARE(hcp("a1").value(u"address2"_s).toString(), u" "_s);
    QCOMPARE(hcp("a2").value(u"address3"_s).toString(), u" "_s); // missing: one blank
    // The text arrives under the key Deparment; the spelling in the record above has to match the
    // one the importer looks up.
    QCOMPARE(hcp("a2").value(u"department"_s).toString(), u"Pédiatrie"_s);
    // The stored id comes from PHLID, while the record's own Id goes to identitymanagerid.
    QCOMPARE(hcp("a1").value(u"id"_s).toString(), u"700001"_s);
    QCOMPARE(hcp("a1").value(u"identitymanagerid"_s).toString(), u"IM1"_s);
    // None of the five records carries this value, so clientid is not taken from the JSON.
    QCOMPARE(hcp("a1").value(u"clientid"_s).toString(), u"TEST123"_s);
    // A number where text is expected is stored as sent.
    QCOMPARE(hcp("a5").value(u"phone"_s).toLongLong(), 5145550000LL);
}

// Each of the five earlier orders gets one line. The import keeps the codes DRAFT, offline and
// ERROR and deletes TEMP and the order without a code: 3 kept plus 1 imported makes 4 orders, and
// the same sum holds for the lines. Imported orders have no project code, as orderMapping()
// checks, so a later load can replace them in turn.
void tst_Importers::ordersKeepLocalRows()
{
    for (const QVariant& code : {QVariant(u"DRAFT"_s), QVariant(u"offline"_s), QVariant(u"ERROR"_s),
                                 QVariant(u"TEMP"_s), QVariant()}) {
        ManagedObject order = context().insertNewObject(u"Order"_s);
        order.setValue(u"projectcode"_s, code);
        ManagedObject line = context().insertNewObject(u"OrderLineItem"_s);
        line.setRelatedObject(u"toOrderHeader"_s, order);
    }
    QVERIFY(context().save());
    write(u"ORDER"_s,
          R"([{"orderId":"o1","orderLineItems":[{"Orderid":"o1","quantityordered":2}]}])");
    LoadReport report;
    OrderImporter::popOrderData(context(), passPhrase(), report);
    // popDisbData() goes by this flag when it decides whether to delete earlier disbursements
    // itself.
    QVERIFY(report.ordersReplaced);
    QCOMPARE(count(u"Order"_s), 4);
    for (const char* kept : {"DRAFT", "offline", "ERROR"})
        QCOMPARE(count(u"Order"_s, Predicate::equal(u"projectcode"_s, QLatin1String(kept))), 1);
    QCOMPARE(count(u"Order"_s, Predicate::equal(u"projectcode"_s, u"TEMP"_s)), 0);
    QCOMPARE(count(u"OrderLineItem"_s), 4); // the deleted orders' lines went with them
}

void tst_Importers::orderMapping()
{
    write(u"ORDER"_s, R"([
        {"orderId":"o1","reference":123456,"shipping_carrierType":"Air","shipping_trackingnumber":"1Z1",
         "ParentOrderNumber":1001,"ChildrenOrders":[1002,1003],"shipping_provinces":"QC",
         "statusReason":null,"status":"Shipped"},
        {"orderId":"o2","reference":"R2","shipping_carrierType":"air","shipping_trackingnumber":"1Z2",
         "ParentOrderNumber":null,"ShipAcknowledgementType":null,"SignatureRequestType":"both"},
        {"orderId":"o3","shipping_trackingnumber":"1Z3","ChildrenOrders":[]}
    ])");
    LoadReport report;
    OrderImporter::popOrderData(context(), passPhrase(), report);
    QCOMPARE(report.tot_orders, 3);
    const auto order = [&](const char* id) {
        return rows(u"Order"_s, Predicate::equal(u"orderid"_s, QLatin1String(id))).value(0);
    };
    QCOMPARE(order("o1").value(u"reference"_s).toString(), u"123456"_s);
    // The carrier "Air" drops the tracking number. The comparison is case-sensitive, so "air" in
    // o2 keeps its number.
    QVERIFY(!order("o1").value(u"trackingnumbers"_s).isValid());
    QCOMPARE(order("o2").value(u"trackingnumbers"_s).toString(), u"1Z2"_s);
    QCOMPARE(order("o3").value(u"trackingnumbers"_s).toString(), u"1Z3"_s); // no carrier
    // The parent comes first, then the children joined by a comma and a blank. A label without
    // numbers is left out, so o2, with a null parent and no children key, and o3, with an empty
    // children array, both end up with an empty text.
    QCOMPARE(order("o1").value(u"related_orders"_s).toString(),
             u"PARENT: 1001 CHILDS: 1002, 1003"_s);
    QCOMPARE(order("o2").value(u"related_orders"_s).toString(), u""_s);
    QCOMPARE(order("o3").value(u"related_orders"_s).toString(), u""_s);
    QCOMPARE(order("o1").value(u"shipping_province"_s).toString(), u"QC"_s);
    // Null is mapped field by field: statusReason stays without a value, while
    // ShipAcknowledgementType becomes an empty text. toString() returns an empty string for
    // either, so isValid() has to be asked as well to tell them apart.
    QVERIFY(!order("o1").value(u"statusreason"_s).isValid());
    QCOMPARE(order("o2").value(u"ship_acknowledgement_type"_s).toString(), u""_s);
    QVERIFY(order("o2").value(u"ship_acknowledgement_type"_s).isValid());
    QCOMPARE(order("o3").value(u"signature_request_type"_s).toString(), u""_s);
    QCOMPARE(order("o2").value(u"signature_request_type"_s).toString(), u"both"_s);
    QVERIFY(!order("o1").value(u"projectcode"_s).isValid());
    QVERIFY(!order("o1").value(u"unique_reference"_s).isValid());
}

// A double holds every whole number only up to 2^53 = 9007199254740992; 9007199254740993 would
// come back as 9007199254740992. The expected texts therefore show whether a number passed through
// a double anywhere. The first three columns hold raw JSON, so digits and blanks reach the reader
// exactly as written.
void tst_Importers::wholeNumbersKeepEveryDigit_data()
{
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<QByteArray>("parent");
    QTest::addColumn<QByteArray>("children"); // the JSON array
    QTest::addColumn<QString>("referenceText");
    QTest::addColumn<QString>("relatedText");
    QTest::newRow("just above 2^53") << "9007199254740993"_ba
                                     << "9007199254740995"_ba
                                     << "[9007199254740997,12]"_ba << u"9007199254740993"_s
                                     << u"PARENT: 9007199254740995 CHILDS: 9007199254740997, 12"_s;
    QTest::newRow("largest 64-bit")
        << "9223372036854775807"_ba
        << "-9223372036854775808"_ba
        << "[9223372036854775806]"_ba << u"9223372036854775807"_s
        << u"PARENT: -9223372036854775808 CHILDS: 9223372036854775806"_s;
    // As a double, 99999999999999999 would round to 100000000000000000, which even has one digit
    // more.
    QTest::newRow("seventeen digits") << "12345678901234567"_ba
                                      << "10000000000000001"_ba
                                      << "[99999999999999999]"_ba << u"12345678901234567"_s
                                      << u"PARENT: 10000000000000001 CHILDS: 99999999999999999"_s;
    // The blanks inside the array are not carried over: the children are joined afresh with a
    // comma and one blank. A fraction beside a large whole number must not push the whole number
    // into a double.
    QTest::newRow("children with blanks and a fraction")
        << "7"_ba
        << "8"_ba
        << "[ 9007199254740993 , 2.5 ]"_ba << u"7"_s
        << u"PARENT: 8 CHILDS: 9007199254740993, 2.5"_s;
}

// Sends one record to the store by two ways, through the data file and popOrderData(), then
// through QJsonDocument and fillOrder(). Both have to yield the same texts, so a change to one
// reader that loses digits is caught even if the other still keeps them.
void tst_Importers::wholeNumbersKeepEveryDigit()
{
    QFETCH(QByteArray, reference);
    QFETCH(QByteArray, parent);
    QFETCH(QByteArray, children);
    QFETCH(QString, referenceText);
    QFETCH(QString, relatedText);
    // The record's datecreated names no zone, so a fixed one keeps the date headings independent
    // of the machine. cleanup() goes back to the system's zone.
    Clock::setTimeZone(QTimeZone::utc());
    // The numbers are spliced in as text, so nothing on the test's side can round them before the
    // importer reads them.
    const QByteArray record = R"({"orderId":"o1","refprefix":"SR","reference":)" + reference +
                              R"(,"ParentOrderNumber":)" + parent + R"(,"ChildrenOrders":)" +
                              children +
                              R"(,"datecreated":"2024-05-06T07:08:09","status":"Shipped"})";
    // The data file's reader.
    write(u"ORDER"_s, "[" + record + "]");
    LoadReport report;
    OrderImporter::popOrderData(context(), passPhrase(), report);
    QCOMPARE(report.tot_orders, 1);
    const Order stored(rows(u"Order"_s).value(0));
    QCOMPARE(stored.reference(), referenceText);
    QCOMPARE(stored.value(u"related_orders"_s).toString(), relatedText);
    // The texts the order list and the related-order picker show.
    QVERIFY2(OrderCardText::headingDate(stored).endsWith(referenceText + u']'),
             qPrintable(OrderCardText::headingDate(stored)));
    QVERIFY2(RelatedOrders::headerDate(stored).endsWith(referenceText + u']'),
             qPrintable(RelatedOrders::headerDate(stored)));
    // A record parsed whole.
    const QJsonObject parsed = QJsonDocument::fromJson(record).object();
    // A record spliced wrongly would parse to an empty object, and is caught here instead of
    // showing up as a mapping failure. fillOrder() then needs no file, pass phrase or report,
    // which leaves the mapping alone under test.
    QVERIFY(!parsed.isEmpty());
    ManagedObject order = context().insertNewObject(u"Order"_s);
    OrderImporter::fillOrder(order, parsed, OrderImporter::Shared::current());
    QCOMPARE(order.value(u"reference"_s).toString(), referenceText);
    QCOMPARE(order.value(u"related_orders"_s).toString(), relatedText);
}

// An invalid QDateTime as the expected value means that the text is refused. A fraction, a zone
// suffix or a missing time is not trimmed or filled in: the whole date is rejected.
void tst_Importers::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    const QTimeZone montreal(QByteArrayLiteral("America/Toronto"));
    QTest::newRow("plain") << u"2023-04-05T06:07:08"_s
                           << QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8), montreal);
    QTest::newRow("fraction") << u"2023-04-05T06:07:08.5"_s << QDateTime();
    QTest::newRow("zone") << u"2023-04-05T06:07:08Z"_s << QDateTime();
    QTest::newRow("date only") << u"2023-04-05"_s << QDateTime();
    QTest::newRow("nonsense") << u"2023-13-45T06:07:08"_s << QDateTime();
}

// The text is read as wall-clock time in the zone passed in. Toronto is at UTC-4 on 5 April 2023,
// so 06:07:08 there is 10:07:08 UTC. Comparing milliseconds since the epoch compares the instants,
// whatever zone the result carries.
void tst_Importers::dates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime date =
        JsonValues::orderDate(QJsonValue(text), QTimeZone(QByteArrayLiteral("America/Toronto")));
    QCOMPARE(date.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(date.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
}

// ordersReplaced ties this import to popOrderData(), which sets it and so has to run first in a
// load. The second run here leaves one order, the third two. tot_disb is still 1 after the second
// run because the counter is set anew, not added to.
void tst_Importers::disbursementsWithoutOrderImport()
{
    write(u"DISB"_s, R"([{"orderId":"d1","reference":5,"ChildrenOrders":[7],
        "orderLineItems":[{"ProductId":"p","QuantityDisbursed":3},{"ProductId":"q","LotCode":"L1"}]}])");
    LoadReport report;
    OrderImporter::popDisbData(context(), passPhrase(), report);
    // A load whose order file failed: the earlier copies go first, so none is doubled.
    report.ordersReplaced = false;
    OrderImporter::popDisbData(context(), passPhrase(), report);
    QCOMPARE(report.tot_disb, 1);
    QCOMPARE(count(u"Order"_s), 1);
    const ManagedObject disbursement = rows(u"Order"_s).first();
    QCOMPARE(disbursement.value(u"status"_s).toString(), u"Disbursement"_s);
    // Disbursements list their children bare, without the PARENT and CHILDS labels that orders
    // use.
    QCOMPARE(disbursement.value(u"related_orders"_s).toString(), u"7"_s);
    QCOMPARE(disbursement.value(u"reference"_s).toString(), u"5"_s);
    const QList<ManagedObject> lines = disbursement.relatedObjects(u"toOrderDetails"_s);
    QCOMPARE(lines.size(), 2);
    // A line without LotCode gets one blank. QuantityDisbursed fills quantityordered, and
    // datecreated is set although the record gives no date.
    QCOMPARE(lines.at(0).value(u"productlotnumber"_s).toString(), u" "_s);
    QCOMPARE(lines.at(1).value(u"productlotnumber"_s).toString(), u"L1"_s);
    QCOMPARE(lines.at(0).value(u"quantityordered"_s).toLongLong(), 3);
    QVERIFY(lines.at(0).value(u"datecreated"_s).toDateTime().isValid());
    // After this load's own order import, nothing more is deleted: the copies are added.
    report.ordersReplaced = true;
    OrderImporter::popDisbData(context(), passPhrase(), report);
    QCOMPARE(count(u"Order"_s), 2);
}

// An entry becomes a row only if its ProductId is among the AvailableOrderItems, but totAlloc
// counts every entry: in the first case a and b match and c does not, so 2 rows and a total of 3.
// noneFound stays 0 as long as one territory has entries, and is 1, not 2, when two territories
// have none.
void tst_Importers::allocationCounters_data()
{
    QTest::addColumn<QByteArray>("territories");
    QTest::addColumn<qint64>("rowsInserted");
    QTest::addColumn<qint64>("totAlloc");
    QTest::addColumn<qint64>("noneFound");
    QTest::newRow("three and none") << R"([
        {"AvailableOrderItems":[{"ProductId":"a"},{"ProductId":"b"}],
         "Allocations":[{"ProductId":"a","TerritoryId":"T1","Max":5},{"ProductId":"b"},{"ProductId":"c"}]},
        {"AvailableOrderItems":[{"ProductId":"a"}],"Allocations":[]}])"_ba
                                    << qint64(2) << qint64(3) << qint64(0);
    QTest::newRow("every list empty") << R"([{"Allocations":[]},{"AvailableOrderItems":[]}])"_ba
                                      << qint64(0) << qint64(0) << qint64(1);
    // The entries 9 and 8 have no orderable item, so five entries leave rows for 1, 2 and 3.
    QTest::newRow("five entries, two not orderable") << R"([
        {"AvailableOrderItems":[{"ProductId":"1"},{"ProductId":"2"},{"ProductId":"3"}],
         "Allocations":[{"ProductId":"1"},{"ProductId":"9"},{"ProductId":"2"},{"ProductId":"8"},
                        {"ProductId":"3"}]}])"_ba << qint64(3)
                                                     << qint64(5) << qint64(0);
    // Ids are compared by JSON type as well as by value. The text "20003" misses the number 20003,
    // while the text "20004" and the number 20003 each find their own kind: 2 rows out of 3
    // entries.
    QTest::newRow("a text id never equals a number") << R"([
        {"AvailableOrderItems":[{"ProductId":20003},{"ProductId":"20004"}],
         "Allocations":[{"ProductId":"20003"},{"ProductId":"20004"},{"ProductId":20003}]}])"_ba
                                                     << qint64(2) << qint64(3) << qint64(0);
}

void tst_Importers::allocationCounters()
{
    QFETCH(QByteArray, territories);
    QFETCH(qint64, rowsInserted);
    QFETCH(qint64, totAlloc);
    QFETCH(qint64, noneFound);
    // The ALLOC file holds one object, not an array as HCP and ORDER do. popAllocDetailData()
    // works on its Territories, popAllocHdrData() on the fields beside them.
    write(u"ALLOC"_s, "{\"Id\":\"AL1\",\"Territories\":" + territories + "}");
    LoadReport report;
    AllocationImporter::popAllocDetailData(context(), passPhrase(), report);
    QCOMPARE(count(u"Allocation"_s), rowsInserted);
    QCOMPARE(report.tot_alloc, totAlloc);
    QCOMPARE(report.noAllocationFound, noneFound);
    QVERIFY(report.loadErrorMsg.isEmpty());
}

// An empty Territories list is reported through the message bar and leaves the counters alone:
// tot_alloc keeps its 7, and noAllocationFound stays 0, where territories with empty lists would
// have made it 1.
void tst_Importers::noTerritories()
{
    ManagedObject old = context().insertNewObject(u"Allocation"_s);
    old.setValue(u"productid"_s, u"old"_s);
    QVERIFY(context().save());
    write(u"ALLOC"_s, R"({"Id":"AL1","Territories":[]})");
    LoadReport report;
    report.tot_alloc = 7;
    AllocationImporter::popAllocDetailData(context(), passPhrase(), report);
    QCOMPARE(count(u"Allocation"_s), 0); // the deletion has happened
    QCOMPARE(report.tot_alloc, 7);
    QCOMPARE(report.noAllocationFound, 0);
    QVERIFY(MessageBar::isVisible());
    QCOMPARE(MessageBar::subtitle(), u"No Territories defined"_s);
    QCOMPARE(MessageBar::type(), MessageBar::Type::Error);
}

void tst_Importers::allocationHeader()
{
    write(u"ALLOC"_s, R"({"Id":"AL-9","ClientId":"c-1","Name":"2025","Year":null,"Inactive":0,
        "DateStart":"Wed, 1 Jan 2025 00:00:00 GMT","DateEnd":"Wed, 31 Dec 2025 23:59:59 EST"})");
    LoadReport report;
    // Without a credentials row the defaults and the process-wide value are set all the same.
    AllocationImporter::popAllocHdrData(context(), passPhrase(), report);
    QCOMPARE(UserDefaultKeys::allocationId.read(), std::optional<QString>(u"AL-9"_s));
    QCOMPARE(m_app->globalAllocationId, OptionalText(u"AL-9"_s));
    QCOMPARE(count(u"AllocationHeader"_s), 1);
    const ManagedObject header = rows(u"AllocationHeader"_s).first();
    QVERIFY(!header.value(u"year"_s).isValid());
    // clientid is stored enciphered, so it has to be deciphered before it can be compared with the
    // text sent.
    QCOMPARE(PXRCrypter::deciphraData(header.value(u"clientid"_s).toString()),
             std::optional<QString>(u"c-1"_s));
    // The zone named in the text decides the instant. The GMT start is stored as it stands; EST is
    // UTC-5, so 23:59:59 on 31 December 2025 is 04:59:59 UTC on 1 January 2026.
    QCOMPARE(header.value(u"datestart"_s).toDateTime().toUTC(),
             QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
    QCOMPARE(header.value(u"dateend"_s).toDateTime().toUTC(),
             QDateTime(QDate(2026, 1, 1), QTime(4, 59, 59), Qt::UTC));

    // With the credentials row; an object without Id removes the default again.
    ManagedObject credentials = context().insertNewObject(u"Tokenized_Credentials"_s);
    credentials.setValue(u"id"_s, u"current_rep"_s);
    QVERIFY(context().save());
    write(u"ALLOC"_s, R"({"Id":"AL-10"})");
    AllocationImporter::popAllocHdrData(context(), passPhrase(), report);
    QCOMPARE(rows(u"Tokenized_Credentials"_s).first().value(u"allocationid"_s).toString(),
             u"AL-10"_s);
    write(u"ALLOC"_s, R"({"Name":"no id"})");
    AllocationImporter::popAllocHdrData(context(), passPhrase(), report);
    QVERIFY(!UserDefaultKeys::allocationId.exists());
    QVERIFY(!m_app->globalAllocationId);
    // Three header imports have run by now and one row is left: each replaces the header before
    // it.
    QCOMPARE(count(u"AllocationHeader"_s), 1);
}

// The import runs twice to show that the representative is replaced, not added. The whole Name
// goes into firstname, and Id is stored enciphered as clientid.
void tst_Importers::representative()
{
    write(u"USER"_s, R"({"Id":"5001","Name":"Anna Lefebvre"})");
    LoadReport report;
    CatalogueImporter::popRepData(context(), passPhrase(), report);
    CatalogueImporter::popRepData(context(), passPhrase(), report);
    QCOMPARE(count(u"Rep"_s), 1);
    const ManagedObject rep = rows(u"Rep"_s).first();
    QCOMPARE(PXRCrypter::deciphraData(rep.value(u"clientid"_s).toString()),
             std::optional<QString>(u"5001"_s));
    QCOMPARE(rep.value(u"firstname"_s).toString(), u"Anna Lefebvre"_s);
}

// Three old rows against fifty new ones make a partial commit visible: any count other than 3 or
// 50 would be a mixture.
void tst_Importers::replacementIsOneTransaction()
{
    for (int i = 0; i < 3; ++i) {
        ManagedObject old = context().insertNewObject(u"Product"_s);
        old.setValue(u"id"_s, u"old"_s);
    }
    QVERIFY(context().save());
    QByteArray records = "[";
    for (int i = 0; i < 50; ++i)
        records += (i ? "," : "") + QByteArray("{\"Id\":\"") + QByteArray::number(i) + "\"}";
    write(u"PRODUCT"_s, records + "]");
    // The commit fails: the store keeps exactly the old rows, never a part of the new ones.
    StoreFaultInjection::failNthCommit(1);
    LoadReport report;
    CatalogueImporter::popProductData(context(), passPhrase(), report);
    {
        // A second stack on the same store sees what has been committed, without the pending
        // changes of the test's own context.
        StoreStack other;
        FetchRequest request(u"Product"_s);
        QCOMPARE(other.managedObjectContext()->countForFetchRequest(request), 3);
    }
    // This save succeeds and would commit whatever the refused replacement had left pending. That
    // the three old rows remain shows that the context was rolled back along with the store.
    QVERIFY(context().save());
    QCOMPARE(count(u"Product"_s), 3);
    QCOMPARE(count(u"Product"_s, Predicate::equal(u"id"_s, u"old"_s)), 3);
    // The next load replaces them whole.
    CatalogueImporter::popProductData(context(), passPhrase(), report);
    // Read through another new stack, so the fifty rows are known to be committed and not just
    // held in the importing context.
    StoreStack other;
    QCOMPARE(other.managedObjectContext()->countForFetchRequest(FetchRequest(u"Product"_s)), 50);
    QCOMPARE(report.tot_prod, 50);
}

void tst_Importers::failedImportsShownOnce()
{
    // A store that refuses every commit: each replacement keeps the old rows, and the load tells
    // the representative once, not once per data file.
    for (const QString& kind : {u"HCP"_s, u"PRODUCT"_s, u"TERR"_s}) {
        QFile file(TestSandbox::dataPath(u"sync/campaign/%1.before.json"_s.arg(kind)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        write(kind, file.readAll());
    }
    ManagedObject old = context().insertNewObject(u"Product"_s);
    old.setValue(u"id"_s, u"old"_s);
    QVERIFY(context().save());
    // Connected before the import starts, since a spy records only the signals emitted after its
    // creation.
    QSignalSpy failed(&m_app->storeStack(), &StoreStack::storeFailed);
    // Unlike failNthCommit(), this refuses every commit from the first one on until reset(), so
    // several files meet a failure within one load while a single signal is expected.
    StoreFaultInjection::failFromNthCommit(1);
    LoadReport report;
    ReferenceDataImport::importAll(context(), passPhrase(), false, report);
    // Lifted before the checks, because the save further down has to succeed to show that nothing
    // was left pending.
    StoreFaultInjection::reset();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(),
             StoreStack::failureMessage(StoreStack::Failure::Save));
    QCOMPARE(count(u"Product"_s), 1);
    // There were no such rows before the load, so zero means that none of the refused HCP records
    // got in.
    QCOMPARE(count(u"HealthCareProfessional"_s), 0);
    // Nothing of the refused imports waits for a later save either.
    QVERIFY(context().save());
    StoreStack other;
    QCOMPARE(other.managedObjectContext()->countForFetchRequest(FetchRequest(u"Product"_s)), 1);
}

// QTEST_MAIN creates an application object before the tests run. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Importers)
#include "tst_Importers.moc"
