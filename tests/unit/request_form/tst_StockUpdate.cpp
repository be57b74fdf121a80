/*
 * Checks how StockUpdate books ordered quantities against the stored allocation of a territory and
 * against the representative's lots. Each test gets its own sandbox and application delegate,
 * inserts its records through the delegate's context, calls the update and reads the same records
 * again. The working lines built by line() are the input; Allocation and RepInventory rows carry
 * the result. The two updates treat shortage differently: an allocation that runs out becomes an
 * empty text, while a lot may go below zero.
 */
#include "app/AppDelegate.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/StockUpdate.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/RepInventory.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// Marks a column in which the update must leave an empty text, not 0 and not an absent value. The
// string type matters, since the comparison in allocation() chooses its branch by it.
const QVariant kEmpty = QString(u""_s);
}

// The local allocation and the representative's lots after a stored request.
class TestStockUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void allocation_data();
    void allocation();
    void latestRecordCounts();
    void otherTerritoryAndEmptyLinesChangeNothing();
    void twoLotsOfOneProduct();
    void lots_data();
    void lots();

private:
    // Valid between init() and cleanup() only, because the context is reached through m_app.
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    Allocation addAllocation(const QVariant& territory, const QVariant& product);
    ActiveOrder line(const QVariant& product, const QVariant& quantity,
                     const QString& lot = QString());

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void TestStockUpdate::init()
{
    // The sandbox comes first and the forced status is set before the delegate is built, so both
    // are in place when the application starts up.
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

void TestStockUpdate::cleanup()
{
    // The reverse of init(): the delegate goes while its sandbox still exists.
    m_app.reset();
    m_sandbox.reset();
}

// Takes variants so that a test can store the ids as text or as numbers and see whether they still
// match the lines.
Allocation TestStockUpdate::addAllocation(const QVariant& territory, const QVariant& product)
{
    Allocation row(context().insertNewObject(Allocation::entityName()));
    row.setValue(u"territoryid"_s, territory);
    row.setValue(u"productid"_s, product);
    return row;
}

ActiveOrder TestStockUpdate::line(const QVariant& product, const QVariant& quantity,
                                  const QString& lot)
{
    ActiveOrder working(context().insertNewObject(ActiveOrder::entityName()));
    working.setValue(u"productid"_s, product);
    working.setUser_input(quantity);
    // A null lot, the default, leaves the lot number unset; an empty but non-null text would be
    // stored.
    if (!lot.isNull())
        working.setProductlotnumber(lot);
    return working;
}

// Five columns give the state before and four the state after. The share is the new used quantity
// as a percentage of the total, so 50 used of 200 gives 25.
void TestStockUpdate::allocation_data()
{
    QTest::addColumn<QVariant>("ordered");
    QTest::addColumn<QVariant>("allocation");
    QTest::addColumn<QVariant>("inventory");
    QTest::addColumn<QVariant>("used");
    QTest::addColumn<QVariant>("total");
    QTest::addColumn<QVariant>("allocationAfter");
    QTest::addColumn<QVariant>("inventoryAfter");
    QTest::addColumn<QVariant>("usedAfter");
    QTest::addColumn<QVariant>("shareAfter");

    const QVariant none;
    // Ordering 5 takes 12 to 7 and 40 to 35, and raises the used quantity from 8 to 13, which is
    // 13 percent of 100.
    QTest::newRow("plain decrease")
        << QVariant(5) << QVariant(12) << QVariant(40) << QVariant(8) << QVariant(100)
        << QVariant(7) << QVariant(35) << QVariant(13) << QVariant(13);
    // 12 minus 12 is stored as an empty text, not as 0.
    QTest::newRow("allocation used up exactly")
        << QVariant(12) << QVariant(12) << QVariant(40) << QVariant(0) << QVariant(100) << kEmpty
        << QVariant(28) << QVariant(12) << QVariant(12);
    // The shortfall of 8 does not turn into a negative allocation, and the full 20 still count as
    // used. The absent used quantity is taken as 0.
    QTest::newRow("more than the allocation")
        << QVariant(20) << QVariant(12) << QVariant(40) << none << QVariant(100) << kEmpty
        << QVariant(20) << QVariant(20) << QVariant(20);
    QTest::newRow("more than the inventory")
        << QVariant(50) << QVariant(100) << QVariant(40) << QVariant(0) << QVariant(200)
        << QVariant(50) << kEmpty << QVariant(50) << QVariant(25);
    // Text operands are calculated with like numbers, and the results are expected as numbers, not
    // as text.
    QTest::newRow("numbers as text")
        << QVariant(u"5"_s) << QVariant(u"12"_s) << QVariant(u"40"_s) << QVariant(u"8"_s)
        << QVariant(u"100"_s) << QVariant(7) << QVariant(35) << QVariant(13) << QVariant(13);
    // 77 is the value allocation() puts there beforehand. With a total that is zero, negative or
    // absent there is nothing to divide by, and the old share must stay.
    QTest::newRow("total 0 leaves the share")
        << QVariant(5) << QVariant(12) << QVariant(40) << QVariant(8) << QVariant(0) << QVariant(7)
        << QVariant(35) << QVariant(13) << QVariant(77);
    QTest::newRow("negative total leaves the share")
        << QVariant(5) << QVariant(12) << QVariant(40) << QVariant(8) << QVariant(-4) << QVariant(7)
        << QVariant(35) << QVariant(13) << QVariant(77);
    QTest::newRow("absent total leaves the share")
        << QVariant(5) << QVariant(12) << QVariant(40) << QVariant(8) << none << QVariant(7)
        << QVariant(35) << QVariant(13) << QVariant(77);
    QTest::newRow("boolean allocation reads 1")
        << QVariant(1) << QVariant(true) << QVariant(3) << QVariant(0) << QVariant(10) << kEmpty
        << QVariant(2) << QVariant(1) << QVariant(10);
    // 2.9 counts as 2 throughout: 12 becomes 10, 40 becomes 38, and 2 of 8 is 25 percent.
    QTest::newRow("fraction cut off")
        << QVariant(2.9) << QVariant(12) << QVariant(40) << QVariant(0) << QVariant(8)
        << QVariant(10) << QVariant(38) << QVariant(2) << QVariant(25);
}

void TestStockUpdate::allocation()
{
    QFETCH(QVariant, ordered);
    QFETCH(QVariant, allocation);
    QFETCH(QVariant, inventory);
    QFETCH(QVariant, used);
    QFETCH(QVariant, total);
    QFETCH(QVariant, allocationAfter);
    QFETCH(QVariant, inventoryAfter);
    QFETCH(QVariant, usedAfter);
    QFETCH(QVariant, shareAfter);
    Allocation row = addAllocation(u"T1"_s, u"P1"_s);
    row.setAvail_allocation(allocation);
    row.setAvail_inventory(inventory);
    row.setQuantity_used(used);
    row.setTotalmax(total);
    // A value no row calculates, so a share that was left alone can be told from one that was
    // written.
    row.setPercentage_used(77);
    QVERIFY(StockUpdate::updateAllocation(context(), {line(u"P1"_s, ordered)}, u"T1"_s));
    // An empty text converts to 0.0, so comparing numbers alone would take it for a stored 0. The
    // type is therefore checked first; numbers of different types may then compare equal.
    auto same = [](const QVariant& actual, const QVariant& expected) {
        if (expected.typeId() == QMetaType::QString)
            return actual.typeId() == QMetaType::QString &&
                   actual.toString() == expected.toString();
        return actual.typeId() != QMetaType::QString && actual.toDouble() == expected.toDouble();
    };
    QVERIFY2(same(row.avail_allocation(), allocationAfter),
             qPrintable(row.avail_allocation().toString()));
    QVERIFY2(same(row.avail_inventory(), inventoryAfter),
             qPrintable(row.avail_inventory().toString()));
    QVERIFY2(same(row.quantity_used(), usedAfter), qPrintable(row.quantity_used().toString()));
    QVERIFY2(same(row.percentage_used(), shareAfter), qPrintable(row.percentage_used().toString()));
}

void TestStockUpdate::latestRecordCounts()
{
    Allocation first = addAllocation(u"T1"_s, u"P1"_s);
    first.setAvail_allocation(10);
    Allocation latest = addAllocation(u"T1"_s, qint64(1)); // stored as a number
    // Replaces the numeric id so that both rows now match the line. The row inserted last must
    // take the whole decrease, 10 to 6, and the first stays at 10.
    latest.setProductid(u"P1"_s);
    latest.setAvail_allocation(10);
    QVERIFY(StockUpdate::updateAllocation(context(), {line(u"P1"_s, 4)}, u"T1"_s));
    QCOMPARE(first.avail_allocation().toInt(), 10);
    QCOMPARE(latest.avail_allocation().toInt(), 6);
}

void TestStockUpdate::otherTerritoryAndEmptyLinesChangeNothing()
{
    Allocation row = addAllocation(u"T2"_s, u"P1"_s);
    row.setAvail_allocation(10);
    Allocation here = addAllocation(u"T1"_s, u"P2"_s);
    here.setAvail_allocation(10);
    // The first line has an allocation in T2 only, the second has quantity 0 and the third has
    // none, so no row may change.
    QVERIFY(StockUpdate::updateAllocation(
        context(), {line(u"P1"_s, 4), line(u"P2"_s, 0), line(u"P2"_s, QVariant())}, u"T1"_s));
    QCOMPARE(row.avail_allocation().toInt(), 10);
    QCOMPARE(here.avail_allocation().toInt(), 10);
    // Still absent, not 0: a skipped line must not write to the record at all.
    QVERIFY(!here.quantity_used().isValid());
}

// The ids are stored as the numbers 7 and 55 but asked for as text, and must still match. Both
// lots draw on the same row one after the other: 20 minus 3 minus 4 is 13, with 7 used.
void TestStockUpdate::twoLotsOfOneProduct()
{
    Allocation row = addAllocation(qint64(7), qint64(55));
    row.setAvail_allocation(20);
    row.setAvail_inventory(20);
    QVERIFY(StockUpdate::updateAllocation(
        context(), {line(u"55"_s, 3, u"L1"_s), line(u"55"_s, 4, u"L2"_s)}, u"7"_s));
    QCOMPARE(row.avail_allocation().toInt(), 13);
    QCOMPARE(row.quantity_used().toInt(), 7);
}

void TestStockUpdate::lots_data()
{
    QTest::addColumn<QVariant>("available");
    QTest::addColumn<int>("disbursed");
    QTest::addColumn<double>("after");
    // A lot holding 3 that gives out 5 ends at -2, where an allocation would have become an empty
    // text. An absent quantity counts as 0 and goes negative too.
    QTest::newRow("no floor") << QVariant(3) << 5 << -2.0;
    QTest::newRow("plain") << QVariant(30) << 5 << 25.0;
    QTest::newRow("text") << QVariant(u"8"_s) << 2 << 6.0;
    QTest::newRow("absent") << QVariant() << 2 << -2.0;
}

void TestStockUpdate::lots()
{
    QFETCH(QVariant, available);
    QFETCH(int, disbursed);
    QFETCH(double, after);
    // Same product, different lot code: it must keep its 10, which shows that the product alone
    // does not select a lot.
    RepInventory other(context().insertNewObject(RepInventory::entityName()));
    other.setLotcode(u"L9"_s);
    other.setProductid(u"P1"_s);
    other.setQtyavailable(10);
    RepInventory lot(context().insertNewObject(RepInventory::entityName()));
    lot.setLotcode(u"L1"_s);
    lot.setProductid(u"P1"_s);
    lot.setQtyavailable(available);
    QVERIFY(StockUpdate::updateRepInventory(context(), {line(u"P1"_s, disbursed, u"L1"_s)}));
    QCOMPARE(lot.qtyavailable().toDouble(), after);
    QCOMPARE(other.qtyavailable().toInt(), 10);
}

QTEST_MAIN(TestStockUpdate)
#include "tst_StockUpdate.moc"
