/*
 * Feeds service replies to AllocationRefresh and checks both the outcome it reports and the rows
 * it leaves. Every test begins with two saved rows, OLD-1 and OLD-2, so rows that were kept can be
 * told from rows that were replaced or removed. The reply table then closes the store and opens it
 * again, to compare what was really committed with what the context showed. The remaining tests
 * cover id matching, the fields of the territory report, a failing commit, and the service path
 * and body chosen for each caller.
 */
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "store/Allocation.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"
#include "sync/AllocationRefresh.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// These types travel through data columns, which hold them as QVariant values.
Q_DECLARE_METATYPE(AllocationRefresh::Option)
Q_DECLARE_METATYPE(AllocationRefresh::Outcome)
Q_DECLARE_METATYPE(OptionalText)

namespace {

NetworkResult answer(int status, const QByteArray& body)
{
    NetworkResult result;
    result.httpStatus = status;
    result.body = body;
    return result;
}

// Both ids appear as text and as number, while the orderable list has only the text "7" and the
// number 8. Of the four allocations just the second (amount 5) and the fourth (amount 7) match in
// kind. The differing amounts tell a test which entry a row came from.
const QByteArray kOneTerritory = R"({"Territories":[{
    "AvailableOrderItems":[{"ProductId":"7"},{"ProductId":8}],
    "Allocations":[
      {"TerritoryId":"T1","EntityName":"Nord","ProductId":7,"AvailableAllocation":4},
      {"TerritoryId":"T1","EntityName":"Nord","ProductId":"7","AvailableAllocation":5},
      {"TerritoryId":"T1","EntityName":"Nord","ProductId":"8","AvailableAllocation":6},
      {"TerritoryId":"T1","EntityName":"Nord","ProductId":8,"AvailableAllocation":7}
    ]}]})"_ba;

} // namespace

// What a reply of the allocation service does to the stored Allocation rows: replaced only by
// a usable reply, kept on every other outcome.
class TestAllocationRefresh : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void reply_data();
    void reply();
    void textIdNeverMatchesNumberId();
    void territoryReportRows();
    void failedSaveIsAStoreFailure();
    void serviceByCaller_data();
    void serviceByCaller();

private:
    // Looks the context up on each call. Tests replace m_stack halfway, so a reference kept from
    // before would point into a destroyed stack.
    ManagedObjectContext& context() { return *m_stack->managedObjectContext(); }
    QStringList storedProducts();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<StoreStack> m_stack;
};

void TestAllocationRefresh::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_stack = std::make_unique<StoreStack>();
    for (const char* product : {"OLD-1", "OLD-2"}) {
        Allocation row(context().insertNewObject(Allocation::entityName()));
        row.setTerritoryid(u"T0"_s);
        row.setProductid(QLatin1String(product));
    }
    // Saved and not just inserted: the tests that reopen the store can find the old rows only if
    // they were committed.
    QVERIFY(context().save());
}

void TestAllocationRefresh::cleanup()
{
    // Comes first, so that a test that stopped early cannot leave its planned failure for the next
    // one.
    StoreFaultInjection::reset();
    m_stack.reset();
    m_sandbox.reset();
}

// Product ids in the order the fetch returns them. No sort is asked for, so the expected lists
// rely on insertion order.
QStringList TestAllocationRefresh::storedProducts()
{
    QStringList products;
    for (const Allocation& row : ManagedObject::listAs<Allocation>(
             context().executeFetchRequest(FetchRequest(Allocation::entityName()))))
        products.append(row.productid());
    return products;
}

void TestAllocationRefresh::reply_data()
{
    using Option = AllocationRefresh::Option;
    using Outcome = AllocationRefresh::Outcome;
    QTest::addColumn<NetworkResult>("result");
    QTest::addColumn<Option>("option");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QStringList>("rows");
    const QStringList old{u"OLD-1"_s, u"OLD-2"_s};
    const Option orders = Option::orderList();
    // The body is perfectly usable; the status alone makes this NoReply, and the old rows stay.
    QTest::newRow("status 500") << answer(500, kOneTerritory) << orders << Outcome::NoReply << old;
    QTest::newRow("time-out") << NetworkResult::failure(TransportError::TimedOut) << orders
                              << Outcome::NoReply << old;
    QTest::newRow("dropped connection") << NetworkResult::failure(TransportError::ConnectionClosed)
                                        << orders << Outcome::NoReply << old;
    QTest::newRow("login page at 200")
        << answer(200, "<!DOCTYPE html><html></html>") << orders << Outcome::EndedSession << old;
    // Forty bytes end inside the first "AvailableOrderItems" key, so the text cannot be parsed.
    // That is treated like the login page above, not like a lost connection.
    QTest::newRow("truncated JSON")
        << answer(200, kOneTerritory.left(40)) << orders << Outcome::EndedSession << old;
    // The order list takes an empty reply for an ended session; the other callers ignore it.
    QTest::newRow("empty object") << answer(200, "{}") << orders << Outcome::EndedSession << old;
    QTest::newRow("empty array") << answer(200, "[]") << orders << Outcome::EndedSession << old;
    // The same bodies as above with other callers: the option, not the reply, decides between
    // EndedSession and NotUsable.
    QTest::newRow("empty object, HCP detail")
        << answer(200, "{}") << Option::hcpDetail(u"SA-1"_s) << Outcome::NotUsable << old;
    QTest::newRow("empty array, template list")
        << answer(200, "[]") << Option::templateList() << Outcome::NotUsable << old;
    // The report sides with the order list here: an empty object means an ended session.
    QTest::newRow("empty object, report")
        << answer(200, "{}") << Option::territoryReport() << Outcome::EndedSession << old;
    // A filled array is not taken for an ended session, unlike the empty one: it is merely
    // NotUsable.
    QTest::newRow("an array") << answer(200, R"([{"Territories":[]}])") << orders
                              << Outcome::NotUsable << old;
    QTest::newRow("no Territories key")
        << answer(200, R"({"Other":1})") << orders << Outcome::NoTerritories << old;
    QTest::newRow("Territories not an array")
        << answer(200, R"({"Territories":"T1"})") << orders << Outcome::NoTerritories << old;
    QTest::newRow("Territories null")
        << answer(200, R"({"Territories":null})") << orders << Outcome::NoTerritories << old;
    // With the same null the order list reports NoTerritories; the template list takes it for an
    // ended session. The rows survive in both cases.
    QTest::newRow("Territories null, template list")
        << answer(200, R"({"Territories":null})") << Option::templateList() << Outcome::EndedSession
        << old;
    // The one NoTerritories case that clears the rows: an empty array is a valid answer saying
    // there are none, whereas a missing, null or mistyped key says nothing about them.
    QTest::newRow("Territories an empty array") << answer(200, R"({"Territories":[]})") << orders
                                                << Outcome::NoTerritories << QStringList();
    // Replaced describes the old rows being dropped, not new ones arriving: P1 is not orderable
    // here, so the store ends up empty.
    QTest::newRow("territory without orderable products")
        << answer(200, R"({"Territories":[{"AvailableOrderItems":[],
                          "Allocations":[{"ProductId":"P1"}]}]})")
        << orders << Outcome::Replaced << QStringList();
    // Each territory is matched against its own list, and a product is not merged across
    // territories: P1 is stored twice. P2 is not orderable and the text element is skipped,
    // without spoiling the rest of the reply.
    QTest::newRow("same product in two territories")
        << answer(200, R"({"Territories":[
              {"AvailableOrderItems":[{"ProductId":"P1"}],
               "Allocations":[{"TerritoryId":"T1","ProductId":"P1"},{"ProductId":"P2"}]},
              "not a territory",
              {"AvailableOrderItems":[{"ProductId":"P1"}],
               "Allocations":[{"TerritoryId":"T2","ProductId":"P1"}]}]})")
        << Option::hcpDetail(u"SA-1"_s) << Outcome::Replaced << QStringList{u"P1"_s, u"P1"_s};
}

void TestAllocationRefresh::reply()
{
    QFETCH(NetworkResult, result);
    QFETCH(AllocationRefresh::Option, option);
    QFETCH(AllocationRefresh::Outcome, outcome);
    QFETCH(QStringList, rows);
    // The outcome and the rows are checked separately, since one outcome can go with either kept
    // or removed rows, as NoTerritories does.
    QCOMPARE(AllocationRefresh::applyReply(context(), result, option), outcome);
    QCOMPARE(storedProducts(), rows);
    // What the reply left is what the store keeps.
    m_stack.reset();
    // The new stack sees only what reached the store. Rows changed in the old context but never
    // saved would make the second comparison fail.
    m_stack = std::make_unique<StoreStack>();
    QCOMPARE(storedProducts(), rows);
}

void TestAllocationRefresh::textIdNeverMatchesNumberId()
{
    QCOMPARE(AllocationRefresh::applyReply(context(), answer(200, kOneTerritory),
                                           AllocationRefresh::Option::orderList()),
             AllocationRefresh::Outcome::Replaced);
    const QList<Allocation> rows = ManagedObject::listAs<Allocation>(
        context().executeFetchRequest(FetchRequest(Allocation::entityName())));
    // The ids are read below with value(), because productid() returns text and would hide whether
    // a number or a string was stored.
    QCOMPARE(rows.size(), 2);
    // The text "7" and the number 8, each matched only by its own kind.
    QCOMPARE(rows.at(0).value(u"productid"_s), QVariant(u"7"_s));
    QCOMPARE(rows.at(0).avail_allocation(), QVariant(qint64(5)));
    QCOMPARE(rows.at(1).value(u"productid"_s), QVariant(qint64(8)));
    QCOMPARE(rows.at(1).avail_allocation(), QVariant(qint64(7)));
}

void TestAllocationRefresh::territoryReportRows()
{
    // The first allocation is complete apart from a negative OrderMax; the second has a negative
    // AvailableAllocation and lacks most fields. Together they show which amounts the report
    // stores and which it leaves without a value.
    const QByteArray body = R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"P1"},
        {"ProductId":"P2"}],"Allocations":[
        {"TerritoryId":"T1","EntityName":"Nord","ProductId":"P1","Max":50,"TotalMax":40,
         "QuantityUsed":10,"PercentageUsed":25.5,"AvailableAllocation":30,"OrderMax":-1,
         "AvailableInventory":0,"HasAvailableInventory":false},
        {"TerritoryId":"T1","ProductId":"P2","TotalMax":20,"AvailableAllocation":-2,
         "OrderMax":5}]}]})";
    QCOMPARE(AllocationRefresh::applyReply(context(), answer(200, body),
                                           AllocationRefresh::Option::territoryReport()),
             AllocationRefresh::Outcome::Replaced);
    const QList<Allocation> rows = ManagedObject::listAs<Allocation>(
        context().executeFetchRequest(FetchRequest(Allocation::entityName())));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).totalmax(), QVariant(qint64(40)));
    QCOMPARE(rows.at(0).quantity_used(), QVariant(qint64(10)));
    QCOMPARE(rows.at(0).percentage_used(), QVariant(25.5));
    // A stored false, which differs from an attribute that has no value.
    QCOMPARE(rows.at(0).hasavailableinventory(), QVariant(false));
    QVERIFY(!rows.at(0).ordermax().isValid());     // negative: no value
    QCOMPARE(rows.at(0).max_computed(), QVariant(qint64(50))); // the form caps by it
    // TotalMax arrived as 20 and AvailableAllocation as -2, yet neither has a value in this row.
    // OrderMax 5 is kept all the same, so the row is not rejected as a whole.
    QVERIFY(!rows.at(1).totalmax().isValid());
    QVERIFY(!rows.at(1).avail_allocation().isValid());
    QCOMPARE(rows.at(1).ordermax(), QVariant(qint64(5)));
}

void TestAllocationRefresh::failedSaveIsAStoreFailure()
{
    // Set after init() has made its own save, so the commit that fails is the one applyReply()
    // makes for an otherwise usable reply.
    StoreFaultInjection::failNthCommit(1);
    QCOMPARE(AllocationRefresh::applyReply(context(), answer(200, kOneTerritory),
                                           AllocationRefresh::Option::orderList()),
             AllocationRefresh::Outcome::StoreFailed);
    // Lifted before the store is opened again, so the check below runs without a planned failure.
    StoreFaultInjection::reset();
    // Nothing was committed: a fresh start finds the old rows.
    m_stack.reset();
    m_stack = std::make_unique<StoreStack>();
    QCOMPARE(storedProducts(), (QStringList{u"OLD-1"_s, u"OLD-2"_s}));
}

void TestAllocationRefresh::serviceByCaller_data()
{
    using Option = AllocationRefresh::Option;
    QTest::addColumn<Option>("option");
    QTest::addColumn<OptionalText>("byHcp");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    const QString byRep = QLatin1String(AllocationRefresh::byRepPath);
    // The id given here has to come back in the request body of the by-HCP service.
    const Option detail = Option::hcpDetail(u"SA-20001"_s);
    // Two conditions must hold for the by-HCP path: the caller is the HCP detail and the setting
    // reads exactly "YES". Every other row goes to the by-rep path with an empty body.
    QTest::newRow("HCP detail, by HCP")
        << detail << OptionalText(u"YES"_s) << QString::fromLatin1(AllocationRefresh::byHcpPath)
        << R"({"hcpId":"SA-20001"})"_ba;
    QTest::newRow("HCP detail, lower-case yes")
        << detail << OptionalText(u"yes"_s) << byRep << QByteArray();
    QTest::newRow("HCP detail, option absent") << detail << OptionalText() << byRep << QByteArray();
    QTest::newRow("order list ignores the option")
        << Option::orderList() << OptionalText(u"YES"_s) << byRep << QByteArray();
    QTest::newRow("report ignores the option")
        << Option::territoryReport() << OptionalText(u"YES"_s) << byRep << QByteArray();
}

void TestAllocationRefresh::serviceByCaller()
{
    QFETCH(AllocationRefresh::Option, option);
    QFETCH(OptionalText, byHcp);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // Path and body are worked out by separate calls from the same two inputs, so both are checked
    // on each row; a by-rep path with an HCP body would be a mismatch.
    QCOMPARE(AllocationRefresh::servicePath(option, byHcp), path);
    QCOMPARE(AllocationRefresh::requestBody(option, byHcp), body);
}

QTEST_GUILESS_MAIN(TestAllocationRefresh)
#include "tst_AllocationRefresh.moc"
