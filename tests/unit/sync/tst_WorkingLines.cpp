/*
 * Builds ActiveOrder lines through WorkingLines and compares them with the Allocation or
 * RepInventory rows they come from. Before each test, and before each row of a data-driven one,
 * init() sets up a sandbox and a launched application delegate. The test then inserts source rows
 * into the delegate's managed object context, calls WorkingLines and reads the outcome back from
 * that same context. Alerts are the other visible outcome, and they sit in a singleton that has to
 * be cleared between tests.
 */
#include "app/AppDelegate.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/RepInventory.h"
#include "support/TestSandbox.h"
#include "sync/WorkingLines.h"

#include <QTest>

#include <memory>

// addColumn and QFETCH carry values through the meta-type system, so the enum must be declared
// before it can be a column.
Q_DECLARE_METATYPE(WorkingLines::Steps)

using namespace Qt::Literals::StringLiterals;

// The working lines of a request, from the stored allocations or from the representative's
// stock, without the server (offline).
class TestWorkingLines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linesFromAllocations();
    void linesFromStock();
    void orderListFallsBackOnTheDataFile_data();
    void orderListFallsBackOnTheDataFile();
    void removeEntities_data();
    void removeEntities();
    void offlinePreparationMakesNoCall_data();
    void offlinePreparationMakesNoCall();

private:
    // Reaches through m_app, so it can be used only between init() and cleanup().
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    QList<ActiveOrder> lines();
    void addAllocation(const QVariant& territory, const QVariant& product,
                       const QVariant& available);
    void addBatch(const QString& lot, const QString& product, const QVariant& quantity);

    // Declared before m_app because members are destroyed in reverse order: the delegate then goes
    // before its sandbox, as in cleanup().
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
};

void TestWorkingLines::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // Written after the sandbox exists and before the delegate launches, so the forced status is
    // already in place for whatever launch starts.
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
}

void TestWorkingLines::cleanup()
{
    // The presenter is a singleton and outlives the delegate; an alert left here would still be
    // current in the next test.
    AlertPresenter::instance().reset();
    m_app.reset();
    m_sandbox.reset();
}

// The request names the entity and sets no sort order, so tests that index the result count on
// lines coming back in the order they were built.
QList<ActiveOrder> TestWorkingLines::lines()
{
    return ManagedObject::listAs<ActiveOrder>(
        context().executeFetchRequest(FetchRequest(ActiveOrder::entityName())));
}

// Takes QVariant so a test can store text, a number or no value at all. The fixed columns are the
// values linesFromAllocations() expects to find copied. The row is left unsaved; a test that needs
// it stored calls save() itself.
void TestWorkingLines::addAllocation(const QVariant& territory, const QVariant& product,
                                     const QVariant& available)
{
    Allocation row(context().insertNewObject(Allocation::entityName()));
    row.setValue(u"territoryid"_s, territory);
    row.setValue(u"territoryname"_s, u"Nord"_s);
    row.setValue(u"productid"_s, product);
    row.setValue(u"productname"_s, u"Alpha"_s);
    row.setValue(u"max_computed"_s, qint64(12));
    row.setValue(u"avail_inventory"_s, 2.5);
    row.setValue(u"ordermax"_s, qint64(6));
    row.setAvail_allocation(available);
}

// Leaves the batch unsaved, like addAllocation(). The quantity may be text, as in the "-3" batch
// of linesFromStock().
void TestWorkingLines::addBatch(const QString& lot, const QString& product,
                                const QVariant& quantity)
{
    RepInventory batch(context().insertNewObject(RepInventory::entityName()));
    batch.setLotcode(lot);
    batch.setProductid(product);
    batch.setProductname(u"Beta"_s);
    batch.setQtyavailable(quantity);
}

void TestWorkingLines::linesFromAllocations()
{
    addAllocation(u"T1"_s, u"P1"_s, qint64(5));
    addAllocation(u"T1"_s, qint64(7), qint64(0));
    addAllocation(u"T2"_s, u"P1"_s, qint64(-5)); // the same product in another territory
    addAllocation(u"T2"_s, u"P3"_s, QVariant());
    QVERIFY(context().save());

    WorkingLines::updateActiveOrder(nullptr, WorkingLines::Option::hcpDetail(u"SA-1"_s));
    const QList<ActiveOrder> built = lines();
    // One line per allocation, with no merging by product: P1 is allocated in both T1 and T2 and
    // gives two lines.
    QCOMPARE(built.size(), 4);
    QCOMPARE(built.at(0).avail_allocation(), QVariant(qint64(5)));
    for (int i = 1; i < 4; ++i)
        QVERIFY2(!built.at(i).avail_allocation().isValid(), "0, negative and missing: empty");
    QCOMPARE(built.at(1).value(u"productid"_s), QVariant(qint64(7))); // a number stays a number
    QCOMPARE(built.at(2).territoryid(), u"T2"_s);
    QCOMPARE(built.at(0).territoryname(), u"Nord"_s);
    QCOMPARE(built.at(0).max_computed(), QVariant(qint64(12)));
    QCOMPARE(built.at(0).avail_inventory(), QVariant(2.5));
    QCOMPARE(built.at(0).ordermax(), QVariant(qint64(6)));
    QVERIFY(!built.at(0).user_input().isValid());
    // The test saved before the call, so a clean context here means updateActiveOrder() saved the
    // lines it inserted.
    QVERIFY(!context().hasChanges());
}

void TestWorkingLines::linesFromStock()
{
    addBatch(u"L1"_s, u"P1"_s, qint64(4));
    addBatch(u"L2"_s, u"P1"_s, qint64(0));
    addBatch(u"L3"_s, u"P2"_s, u"-3"_s);
    // The batches are still unsaved here, so the build has to see pending rows, and the last check
    // of this test requires that it saves them too.
    WorkingLines::updateActiveOrderRepInv();
    const QList<ActiveOrder> built = lines();
    // Lines follow lots and not products: P1 has lots L1 and L2, which with L3 makes three.
    QCOMPARE(built.size(), 3);
    QCOMPARE(built.at(0).productlotnumber(), u"L1"_s);
    QCOMPARE(built.at(0).avail_inventory(), QVariant(qint64(4)));
    QVERIFY(!built.at(1).avail_inventory().isValid());
    // A negative quantity held as text ends up empty, just like the number 0 of L2.
    QVERIFY(!built.at(2).avail_inventory().isValid());
    QCOMPARE(built.at(1).productname(), u"Beta"_s);
    QVERIFY(built.at(0).territoryid().isNull());
    QVERIFY(!context().hasChanges());
}

void TestWorkingLines::orderListFallsBackOnTheDataFile_data()
{
    QTest::addColumn<bool>("fileHasRows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("alert");
    QTest::newRow("the file brings rows") << true << 1 << QString();
    QTest::newRow("still none") << false << 0 << u"Error Loading Allocation"_s;
}

void TestWorkingLines::orderListFallsBackOnTheDataFile()
{
    QFETCH(bool, fileHasRows);
    QFETCH(int, lines);
    QFETCH(QString, alert);
    int imports = 0;
    // The callback stands in for the data file import and counts its runs. It captures locals by
    // reference, which is fine because both calls that use the option are made in this function.
    const auto option = WorkingLines::Option::orderList([&] {
        ++imports;
        if (fileHasRows)
            addAllocation(u"T1"_s, u"P1"_s, qint64(1));
    });
    WorkingLines::updateActiveOrder(nullptr, option);
    // The store starts without allocations, so the import must run, and only once even when it
    // brings nothing.
    QCOMPARE(imports, 1);
    // The fetched column named lines hides the member function, hence this->.
    QCOMPARE(this->lines().size(), lines);
    AlertController* shown = AlertPresenter::instance().current();
    QCOMPARE(shown ? shown->title() : QString(), alert);

    // With stored rows the file is not read.
    AlertPresenter::instance().reset();
    // Now at least one allocation exists in both data rows, so the count must stay at 1 after the
    // second call.
    addAllocation(u"T1"_s, u"P2"_s, qint64(1));
    WorkingLines::updateActiveOrder(nullptr, option);
    QCOMPARE(imports, 1);
}

void TestWorkingLines::removeEntities_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("allocations");
    QTest::addColumn<int>("lines");
    QTest::newRow("working lines") << u"activeorder"_s << 1 << 0;
    QTest::newRow("allocations") << u"allocationdata"_s << 0 << 1;
    // A group name that is not recognised still deletes: it takes the allocations and leaves the
    // working lines.
    QTest::newRow("any other name: allocations") << u"other"_s << 0 << 1;
}

void TestWorkingLines::removeEntities()
{
    QFETCH(QString, group);
    QFETCH(int, allocations);
    QFETCH(int, lines);
    // One row of each entity, so the two counts show both that the chosen group is gone and that
    // the other is untouched.
    addAllocation(u"T1"_s, u"P1"_s, qint64(1));
    context().insertNewObject(ActiveOrder::entityName());
    QVERIFY(WorkingLines::RemoveEntities(group));
    // Neither insert was saved by the test, so RemoveEntities() must save before it returns.
    QVERIFY(!context().hasChanges());
    QCOMPARE(context().countForFetchRequest(FetchRequest(Allocation::entityName())), allocations);
    QCOMPARE(context().countForFetchRequest(FetchRequest(ActiveOrder::entityName())), lines);
}

void TestWorkingLines::offlinePreparationMakesNoCall_data()
{
    QTest::addColumn<OptionalText>("mode");
    QTest::addColumn<WorkingLines::Steps>("steps");
    QTest::addColumn<QString>("firstLineProduct");
    QTest::newRow("delivery") << OptionalText() << WorkingLines::Steps::All << u"P1"_s;
    QTest::newRow("disbursement") << OptionalText(u"DISBURSEMENT"_s) << WorkingLines::Steps::All
                                  << u"S1"_s;
    // RefreshAndClear removes the stale line and builds none, so the list is empty afterwards.
    QTest::newRow("draft: lines left to the caller")
        << OptionalText(u"DRAFT"_s) << WorkingLines::Steps::RefreshAndClear << QString();
}

void TestWorkingLines::offlinePreparationMakesNoCall()
{
    QFETCH(OptionalText, mode);
    QFETCH(WorkingLines::Steps, steps);
    QFETCH(QString, firstLineProduct);
    // The two sources hold different products, so the first line tells which one was used: P1
    // comes from the allocations, S1 from the stock.
    addAllocation(u"T1"_s, u"P1"_s, qint64(1));
    addBatch(u"L1"_s, u"S1"_s, qint64(1));
    // A line left from an earlier request. It is inserted first, so if it were not cleared it
    // would be expected at the head of the list, in front of P1 or S1.
    ActiveOrder stale(context().insertNewObject(ActiveOrder::entityName()));
    stale.setProductid(u"STALE"_s);
    QVERIFY(context().save());
    // The mode must be set before the call, as it decides the source of the lines.
    m_app->globalMode = mode;
    // No base URL is set: a call would fail, and the stored rows would still be there.
    WorkingLines::prepareActiveOrder(nullptr, WorkingLines::Option::orderList({}), steps);
    const QList<ActiveOrder> built = lines();
    QCOMPARE(built.isEmpty() ? QString() : built.first().productid(), firstLineProduct);
    QCOMPARE(context().countForFetchRequest(FetchRequest(Allocation::entityName())), 1);
}

QTEST_MAIN(TestWorkingLines)
#include "tst_WorkingLines.moc"
