/*
 * Checks the territory allocation report from stored Allocation rows to sorted cells, and the
 * refresh that replaces those rows from a server reply. Each test gets its own sandbox and store
 * stack; rows go in through add or AllocationRefresh::applyReply and are read back with fromStore.
 * Injected commit and read failures show that a failed refresh leaves the old rows and that a
 * failed read gives no report at all.
 */
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "reports/TerritoryAllocationReport.h"
#include "store/Allocation.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"
#include "sync/AllocationRefresh.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Needed for the outcome column of the failed-refresh table.
Q_DECLARE_METATYPE(AllocationRefresh::Outcome)

namespace {
NetworkResult answer(int status, const QByteArray& body)
{
    NetworkResult result;
    result.httpStatus = status;
    result.body = body;
    return result;
}

// Writes one line per record, headings included, with the section name first and the cells in the
// order of fields(). An empty cell shows as two bars side by side.
QStringList describe(const ReportRows& rows)
{
    QStringList lines;
    for (int s = 0; s < rows.numberOfSections(); ++s) {
        for (const ReportRows::Record& r :
             rows.rowsOfSection(s, TerritoryAllocationReport::before)) {
            QStringList cells{rows.sectionNames.at(s)};
            for (const QString& field : TerritoryAllocationReport::fields())
                cells.append(r.value(field));
            lines.append(cells.join(u'|'));
        }
    }
    return lines;
}
} // namespace

// The territory allocation report's rows from the stored Allocation rows, and the report's
// refresh of those rows.
class tst_TerritoryAllocationReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowsFromTheStore();
    void valueKinds_data();
    void valueKinds();
    void refreshWritesTheReportsValues();
    void failedRefreshKeepsTheRows_data();
    void failedRefreshKeepsTheRows();
    void failedReadGivesNoRows();

private:
    ManagedObjectContext& context() { return *m_stack->managedObjectContext(); }
    Allocation add(const QString& territory, const QString& product);

    // Declared before the stack, so that it is destroyed after it even if cleanup has not run.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<StoreStack> m_stack;
};

void tst_TerritoryAllocationReport::init()
{
    // The sandbox has to exist before the stack is built, and cleanup takes them down in the
    // opposite order.
    m_sandbox = std::make_unique<TestSandbox>();
    m_stack = std::make_unique<StoreStack>();
}

void tst_TerritoryAllocationReport::cleanup()
{
    // Fault injection is shared state. A test that stops early, or leaves a read failure armed as
    // failedReadGivesNoRows may, must not affect the next one.
    StoreFaultInjection::reset();
    m_stack.reset();
    m_sandbox.reset();
}

// The row is inserted but not saved. Callers can set more values through the returned object and
// then save once for all rows.
Allocation tst_TerritoryAllocationReport::add(const QString& territory, const QString& product)
{
    Allocation row(context().insertNewObject(Allocation::entityName()));
    row.setTerritoryname(territory);
    row.setProductname(product);
    return row;
}

void tst_TerritoryAllocationReport::rowsFromTheStore()
{
    // Covers the three stock cases: 3 gives YES, while 0 and the text "-1" give NO.
    Allocation banana = add(u"Nord"_s, u"Banana"_s);
    banana.setTotalmax(qint64(40));
    banana.setQuantity_used(qint64(10));
    banana.setAvail_allocation(qint64(30));
    banana.setPercentage_used(25.5);
    banana.setAvail_inventory(qint64(3));
    add(u"Sud"_s, u"kiwi"_s).setAvail_inventory(qint64(0));
    add(u"Nord"_s, u"apple"_s).setAvail_inventory(u"-1"_s);
    QVERIFY(context().save());

    const std::optional<ReportRows> rows = TerritoryAllocationReport::fromStore(context());
    QVERIFY(rows.has_value());
    // One section and one heading per name, in stored order, even when the name comes back.
    QCOMPARE(rows->sectionNames, (QStringList{u"Nord"_s, u"Sud"_s}));
    // The heading is itself a record and stays first, although "Product" would sort after both
    // apple and Banana. Products are ordered ignoring case, and values that were not set give
    // empty cells.
    QCOMPARE(
        describe(*rows),
        (QStringList{u"Nord|Product|Total|Used|Remaining|% Used|Stock"_s, u"Nord|apple|||||NO"_s,
                     u"Nord|Banana|40|10|30|25.5|YES"_s,
                     u"Sud|Product|Total|Used|Remaining|% Used|Stock"_s, u"Sud|kiwi|||||NO"_s}));
}

void tst_TerritoryAllocationReport::valueKinds_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stock");
    // Each value is tried both as a total, which shows its text, and as the inventory, which gives
    // YES only for a number above zero.
    QTest::newRow("whole number") << QVariant(qint64(12)) << u"12"_s << u"YES"_s;
    QTest::newRow("fraction, unrounded") << QVariant(45.5) << u"45.5"_s << u"YES"_s;
    QTest::newRow("fraction, shortest form") << QVariant(105.6) << u"105.6"_s << u"YES"_s;
    // Numeric text is shown as it came but still counts as a number for the stock: "70.5" gives
    // YES, "abc" gives NO.
    QTest::newRow("text as sent") << QVariant(u"70.5"_s) << u"70.5"_s << u"YES"_s;
    QTest::newRow("text that is no number") << QVariant(u"abc"_s) << u"abc"_s << u"NO"_s;
    // Booleans are shown as 1 and 0 and count as those numbers for the stock.
    QTest::newRow("boolean true") << QVariant(true) << u"1"_s << u"YES"_s;
    QTest::newRow("boolean false") << QVariant(false) << u"0"_s << u"NO"_s;
    QTest::newRow("negative") << QVariant(qint64(-4)) << u"-4"_s << u"NO"_s;
    QTest::newRow("absent") << QVariant() << QString() << u"NO"_s;
    // Infinity is above zero, yet it must give an empty cell and NO, the same as an absent value.
    QTest::newRow("not finite") << QVariant(std::numeric_limits<double>::infinity()) << QString()
                                << u"NO"_s;
}

void tst_TerritoryAllocationReport::valueKinds()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, text);
    QFETCH(QString, stock);
    Allocation row = add(u"T"_s, u"P"_s);
    row.setTotalmax(stored);
    row.setAvail_inventory(stored);
    // Builds straight from the row in memory, so neither a save nor a fetch plays a part in the
    // result.
    const ReportRows rows = TerritoryAllocationReport::build({row});
    // The heading is also among the records; with a single row added, the last record is the data
    // row.
    QCOMPARE(rows.records.last().value(u"Total"_s), text);
    QCOMPARE(rows.records.last().value(u"Stock"_s), stock);
}

void tst_TerritoryAllocationReport::refreshWritesTheReportsValues()
{
    // P3 has an allocation but is not among its territory's AvailableOrderItems, so it must not be
    // stored. The third territory's EntityName is Nord again, so its product d belongs in the
    // first section.
    const QByteArray body = R"({"Territories":[
      {"AvailableOrderItems":[{"ProductId":"P1"},{"ProductId":"P2"}],"Allocations":[
        {"EntityName":"Nord","ProductId":"P1","ProductName":"b","Max":50,"TotalMax":40,
         "QuantityUsed":10,"PercentageUsed":25.5,"AvailableAllocation":30,"OrderMax":-1,
         "AvailableInventory":2},
        {"EntityName":"Nord","ProductId":"P2","ProductName":"a","TotalMax":20,
         "AvailableAllocation":-2,"OrderMax":5},
        {"EntityName":"Nord","ProductId":"P3","ProductName":"unlisted"}]},
      {"AvailableOrderItems":[{"ProductId":"Q"}],"Allocations":[
        {"EntityName":"Sud","ProductId":"Q","ProductName":"c"}]},
      {"AvailableOrderItems":[{"ProductId":"R"}],"Allocations":[
        {"EntityName":"Nord","ProductId":"R","ProductName":"d"}]}]})";
    QCOMPARE(AllocationRefresh::applyReply(context(), answer(200, body),
                                           AllocationRefresh::Option::territoryReport()),
             AllocationRefresh::Outcome::Replaced);
    const ReportRows rows = *TerritoryAllocationReport::fromStore(context());
    // Product a was sent with TotalMax 20 and AvailableAllocation -2, yet both cells are empty.
    // Product b keeps its 40, 10, 30 and 25.5.
    QCOMPARE(describe(rows),
             (QStringList{u"Nord|Product|Total|Used|Remaining|% Used|Stock"_s, u"Nord|a|||||NO"_s,
                          u"Nord|b|40|10|30|25.5|YES"_s, u"Nord|d|||||NO"_s,
                          u"Sud|Product|Total|Used|Remaining|% Used|Stock"_s, u"Sud|c|||||NO"_s}));
    // The request form caps lines by max_computed: the report keeps it.
    const QList<Allocation> stored = ManagedObject::listAs<Allocation>(
        context().executeFetchRequest(FetchRequest(Allocation::entityName())));
    // The 50 comes from the reply's Max, not from TotalMax, which is 40 for the same product.
    QCOMPARE(stored.first().max_computed(), QVariant(qint64(50)));
    // OrderMax was sent as -1 and is stored as no value, not as a negative limit.
    QVERIFY(!stored.first().ordermax().isValid());
}

void tst_TerritoryAllocationReport::failedRefreshKeepsTheRows_data()
{
    using Outcome = AllocationRefresh::Outcome;
    QTest::addColumn<NetworkResult>("result");
    QTest::addColumn<Outcome>("outcome");
    // Which commit of the refresh should fail; 0 is used where the outcome does not depend on a
    // failed save.
    QTest::addColumn<int>("failCommit");
    QTest::newRow("500") << answer(500, "{}") << Outcome::NoReply << 0;
    QTest::newRow("time-out") << NetworkResult::failure(TransportError::TimedOut)
                              << Outcome::NoReply << 0;
    QTest::newRow("login page") << answer(200, "<html/>") << Outcome::EndedSession << 0;
    // An empty list counts as an ended session, while an object with other content but no
    // Territories has its own outcome.
    QTest::newRow("[]") << answer(200, "[]") << Outcome::EndedSession << 0;
    QTest::newRow("no Territories") << answer(200, R"({"Id":1})") << Outcome::NoTerritories << 0;
    // Only the template list takes a null list for an ended session.
    QTest::newRow("Territories null")
        << answer(200, R"({"Territories":null})") << Outcome::NoTerritories << 0;
    // The reply itself is good, so the only thing that can fail is writing it. The old row must
    // survive that too.
    QTest::newRow("the replacement cannot be saved")
        << answer(200, R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"1"}],
                           "Allocations":[{"EntityName":"New","ProductId":"1"}]}]})")
        << Outcome::StoreFailed << 1;
}

void tst_TerritoryAllocationReport::failedRefreshKeepsTheRows()
{
    QFETCH(NetworkResult, result);
    QFETCH(AllocationRefresh::Outcome, outcome);
    QFETCH(int, failCommit);
    add(u"Kept"_s, u"old"_s);
    QVERIFY(context().save());
    // Armed after the old row is saved, so that commit number 1 is the refresh's own and not the
    // one in the setup.
    StoreFaultInjection::failNthCommit(failCommit);
    QCOMPARE(AllocationRefresh::applyReply(context(), result,
                                           AllocationRefresh::Option::territoryReport()),
             outcome);
    StoreFaultInjection::reset();
    // A new stack sees only what was saved, not changes still pending in the old context. The new
    // one is built before the old one is destroyed, so both exist for a moment.
    m_stack = std::make_unique<StoreStack>(); // what a fresh start finds
    QCOMPARE(TerritoryAllocationReport::fromStore(context())->sectionNames, QStringList{u"Kept"_s});
}

void tst_TerritoryAllocationReport::failedReadGivesNoRows()
{
    add(u"T"_s, u"P"_s);
    QVERIFY(context().save());
    // Armed after the save, so that the failure hits the report's read. The result must be no
    // value, which a caller can tell from a report with no rows.
    StoreFaultInjection::failNthRead(1);
    QVERIFY(!TerritoryAllocationReport::fromStore(context()).has_value());
}

QTEST_GUILESS_MAIN(tst_TerritoryAllocationReport)
#include "tst_TerritoryAllocationReport.moc"
