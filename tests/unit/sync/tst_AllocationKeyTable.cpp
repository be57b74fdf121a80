/*
 * Exercises the step that turns the territories of a service reply into Allocation rows. JSON
 * snippets are parsed by a small helper and given to AllocationKeyTable, either to isOrderable()
 * alone or to insertRows() with a real store context. The outcome's two counters are compared with
 * the rows then found in that context: entries counts the allocations met, inserted those that
 * became rows. Each test starts on an empty store of its own.
 */
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Allocation.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"
#include "sync/AllocationKeyTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// Takes the value out of a wrapping object under the key "v", so that a test can supply any kind
// of value, a bare number or null included. A text without that key, such as {}, gives an
// undefined value, which stands for a missing field.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object().value("v"_L1);
}
} // namespace

// The allocation key table: which entries become rows, and what the rows hold.
class TestAllocationKeyTable : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void orderable_data();
    void orderable();
    void rowsKeepTheKindTheyArrivedWith();
    void oddShapesCountAsEmpty_data();
    void oddShapesCountAsEmpty();

private:
    // Declared before the stack, so it is also destroyed after it; the store must not outlive the
    // sandbox it was opened in.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<StoreStack> m_stack;
};

void TestAllocationKeyTable::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_stack = std::make_unique<StoreStack>();
}

// Undoes init() in reverse: the store is closed while its sandbox still exists.
void TestAllocationKeyTable::cleanup()
{
    m_stack.reset();
    m_sandbox.reset();
}

void TestAllocationKeyTable::orderable_data()
{
    QTest::addColumn<QByteArray>("productId");
    QTest::addColumn<QByteArray>("available");
    QTest::addColumn<bool>("orderable");
    QTest::newRow("same text") << "{\"v\":\"7\"}"_ba
                               << "{\"v\":[{\"ProductId\":\"7\"}]}"_ba << true;
    QTest::newRow("same number") << "{\"v\":7}"_ba
                                 << "{\"v\":[{\"ProductId\":7}]}"_ba << true;
    // The kind of the id counts as well as its content: the text "7" and the number 7 are
    // different products, whichever side holds which.
    QTest::newRow("text against number") << "{\"v\":\"7\"}"_ba
                                         << "{\"v\":[{\"ProductId\":7}]}"_ba << false;
    QTest::newRow("number against text") << "{\"v\":7}"_ba
                                         << "{\"v\":[{\"ProductId\":\"7\"}]}"_ba << false;
    QTest::newRow("not listed") << "{\"v\":\"8\"}"_ba
                                << "{\"v\":[{\"ProductId\":\"7\"}]}"_ba << false;
    // An absent id must not pair up with a listed null, or an allocation without a product would
    // become orderable.
    QTest::newRow("no id") << "{}"_ba
                           << "{\"v\":[{\"ProductId\":null}]}"_ba << false;
    QTest::newRow("list not an array") << "{\"v\":\"7\"}"_ba
                                       << "{\"v\":{\"ProductId\":\"7\"}}"_ba << false;
    // The first three elements are passed over without ending the search. The bare "7" is no match
    // by itself; the row is true because of the object at the end.
    QTest::newRow("elements not objects")
        << "{\"v\":\"7\"}"_ba
        << "{\"v\":[\"7\", 7, null, {\"ProductId\":\"7\"}]}"_ba << true;
}

void TestAllocationKeyTable::orderable()
{
    QFETCH(QByteArray, productId);
    QFETCH(QByteArray, available);
    QFETCH(bool, orderable);
    QCOMPARE(
        AllocationKeyTable::isOrderable(json(productId.constData()), json(available.constData())),
        orderable);
}

void TestAllocationKeyTable::rowsKeepTheKindTheyArrivedWith()
{
    // P1 and P2 are listed as orderable and P9 is not, so three entries give two rows. P2 has an
    // available amount of 0 and still gets its row: only the list decides.
    const QJsonValue territories = json(R"({"v":[{
        "AvailableOrderItems":[{"ProductId":"P1"},{"ProductId":"P2"}],
        "Allocations":[
          {"TerritoryId":"T1","EntityName":"Nord","ProductId":"P1","ProductName":"Alpha",
           "ProductDescription":"10 mg","Max":12,"AvailableAllocation":5,
           "AvailableInventory":2.5,"LowLevelQuantity":1,"OrderMax":null},
          {"TerritoryId":"T1","ProductId":"P9","AvailableAllocation":3},
          {"TerritoryId":"T1","ProductId":"P2","AvailableAllocation":0}
        ]}]})");
    ManagedObjectContext& context = *m_stack->managedObjectContext();
    const AllocationKeyTable::Outcome outcome =
        AllocationKeyTable::insertRows(context, territories);
    QCOMPARE(outcome.entries, 3);
    QCOMPARE(outcome.inserted, 2);

    const QList<ManagedObject> rows =
        context.executeFetchRequest(FetchRequest(Allocation::entityName()));
    // The request names no sort order, so the checks by index rely on the rows coming back in the
    // order they were inserted.
    QCOMPARE(rows.size(), 2);
    const Allocation first(rows.at(0));
    QCOMPARE(first.territoryid(), u"T1"_s);
    QCOMPARE(first.territoryname(), u"Nord"_s);
    QCOMPARE(first.productname(), u"Alpha"_s);
    QCOMPARE(first.productdescription(), u"10 mg"_s);
    // Whole numbers are expected as integers and 2.5 as a double, without rounding.
    QCOMPARE(first.max_computed(), QVariant(qint64(12)));
    QCOMPARE(first.avail_allocation(), QVariant(qint64(5)));
    QCOMPARE(first.avail_inventory(), QVariant(2.5));
    QCOMPARE(first.lowlevelquantity(), QVariant(qint64(1)));
    // OrderMax arrived as null, which leaves the attribute without a value and does not turn into
    // 0.
    QVERIFY(!first.ordermax().isValid());
    QCOMPARE(Allocation(rows.at(1)).productid(), u"P2"_s);
}

void TestAllocationKeyTable::oddShapesCountAsEmpty_data()
{
    QTest::addColumn<QByteArray>("territories");
    QTest::addColumn<int>("entries");
    QTest::newRow("null") << "{\"v\":null}"_ba << 0;
    QTest::newRow("object") << "{\"v\":{\"Allocations\":[]}}"_ba << 0;
    // Three elements, none of them an object: each is skipped, and nothing is counted.
    QTest::newRow("territory not an object") << "{\"v\":[1, \"x\", null]}"_ba << 0;
    QTest::newRow("allocations not an array")
        << "{\"v\":[{\"AvailableOrderItems\":[],\"Allocations\":{\"ProductId\":\"1\"}}]}"_ba << 0;
    // An element inside a proper Allocations array counts as an entry even when it is not an
    // object. The 7 therefore gives one entry, but no row.
    QTest::newRow("allocation not an object")
        << "{\"v\":[{\"AvailableOrderItems\":[{\"ProductId\":\"1\"}],\"Allocations\":[7]}]}"_ba
        << 1;
}

void TestAllocationKeyTable::oddShapesCountAsEmpty()
{
    QFETCH(QByteArray, territories);
    QFETCH(int, entries);
    ManagedObjectContext& context = *m_stack->managedObjectContext();
    const auto outcome = AllocationKeyTable::insertRows(context, json(territories.constData()));
    QCOMPARE(outcome.entries, entries);
    QCOMPARE(outcome.inserted, 0);
    // Looks in the context as well as at the counter, so a row added without being counted would
    // show.
    QCOMPARE(context.countForFetchRequest(FetchRequest(Allocation::entityName())), 0);
}

QTEST_GUILESS_MAIN(TestAllocationKeyTable)
#include "tst_AllocationKeyTable.moc"
