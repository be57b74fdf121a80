/*
 * Exercises the writes of WorkingLineStore against a store opened by a real AppDelegate inside a
 * sandbox. Each test starts with one saved line, writes through the delegate's context, and then
 * reads back through a second context to see what was stored. StoreFaultInjection makes chosen
 * commits fail, which serves both to provoke refusals and to limit how many commits a write may
 * use. Its settings are global, so they are reset before and after each test.
 */
#include "app/AppDelegate.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "request_form/WorkingLineStore.h"
#include "store/ActiveOrder.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The form's writes to its working lines: each is stored as its own unit, an unchanged value
// stores nothing, and a refused one leaves the line as the store holds it.
class TestWorkingLineStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void quantities_data();
    void quantities();
    void refusedQuantityTakenBack();
    void removal();

private:
    // Usable only between init() and cleanup(), while m_app exists.
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    // What a fresh read of the store holds (another context, nothing of this one's memory).
    QList<ManagedObject> storedLines();
    QVariant storedQuantity();
    // Held as a member so that the context is still alive when callers look at the objects
    // storedLines() returned. The next call replaces it, so results of an earlier call should not
    // be kept.
    std::unique_ptr<ManagedObjectContext> m_reader;

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    ActiveOrder m_line;
};

void TestWorkingLineStore::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    // Written after the sandbox exists and before the delegate is created, so the forced status is
    // already in place at start-up.
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
    m_line = ActiveOrder(context().insertNewObject(ActiveOrder::entityName()));
    m_line.setProductid(u"P1"_s);
    // Saving here gives every test exactly one stored line, with no quantity yet, and keeps this
    // commit out of the faults the tests set up later.
    QVERIFY(context().save());
}

void TestWorkingLineStore::cleanup()
{
    // A failed check leaves a test early, so a fault may still be armed here. The reader and the
    // line are released before the delegate whose store they use, and the sandbox goes last.
    StoreFaultInjection::reset();
    m_reader.reset();
    m_line = ActiveOrder();
    m_app.reset();
    m_sandbox.reset();
}

QList<ManagedObject> TestWorkingLineStore::storedLines()
{
    m_reader = std::make_unique<ManagedObjectContext>(context().persistentStoreCoordinator());
    return m_reader->executeFetchRequest(FetchRequest(ActiveOrder::entityName()));
}

QVariant TestWorkingLineStore::storedQuantity()
{
    const QList<ManagedObject> found = storedLines();
    // Answers with the text "none" unless exactly one line is stored, so a lost or doubled line is
    // not mistaken for the expected one.
    return found.size() == 1 ? ActiveOrder(found.constFirst()).user_input() : QVariant(u"none"_s);
}

void TestWorkingLineStore::quantities_data()
{
    QTest::addColumn<QVariant>("before"); // stored first (invalid: none)
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("commits"); // units stored by the write

    QTest::newRow("none yet") << QVariant() << qint64(4) << 1;
    QTest::newRow("another number") << QVariant(qint64(3)) << qint64(4) << 1;
    QTest::newRow("the same number") << QVariant(qint64(4)) << qint64(4) << 0;
    // The type counts, not only the number: the text "4" is replaced by the number 4, which costs
    // a commit.
    QTest::newRow("the same as text") << QVariant(u"4"_s) << qint64(4) << 1;
    // Zero is a quantity of its own. Writing it over a missing one must store it, although both
    // convert to 0.
    QTest::newRow("zero over none") << QVariant() << qint64(0) << 1;
}

void TestWorkingLineStore::quantities()
{
    QFETCH(QVariant, before);
    QFETCH(qint64, value);
    QFETCH(int, commits);
    m_line.setUser_input(before);
    QVERIFY(context().save());
    // Every unit stored past the first meets a failure: a second write would show.
    StoreFaultInjection::failFromNthCommit(commits + 1);
    // With commits at 1 the second commit would fail; with 0 even the first would. The write must
    // therefore succeed within its allowance.
    QVERIFY(WorkingLineStore::UpdateAOValue(context(), m_line, value));
    // No fault was hit, so the write used no more commits than the row allows. The count is read
    // before the reset below.
    QCOMPARE(StoreFaultInjection::injected(), 0);
    StoreFaultInjection::reset();
    QCOMPARE(m_line.user_input().toLongLong(), value);
    QVERIFY(WorkingLineStore::holds(m_line, value));
    // Rows that expect a commit also confirm that it reached the store, which the fault count
    // alone cannot show.
    if (commits > 0)
        QCOMPARE(storedQuantity().toLongLong(), value);
}

void TestWorkingLineStore::refusedQuantityTakenBack()
{
    m_line.setUser_input(qint64(3));
    QVERIFY(context().save());
    StoreFaultInjection::failNthCommit(1);
    QVERIFY(!WorkingLineStore::UpdateAOValue(context(), m_line, 9));
    QCOMPARE(m_line.user_input().toLongLong(), 3);
    // Putting 3 back is not enough: a change left pending would be stored by the next save of this
    // context.
    QVERIFY(!context().hasChanges());
    QCOMPARE(storedQuantity().toLongLong(), 3);
}

void TestWorkingLineStore::removal()
{
    // Only the first commit fails. The refused deletion must leave the line usable, because the
    // same object is deleted again below and that attempt succeeds.
    StoreFaultInjection::failNthCommit(1);
    QVERIFY(!WorkingLineStore::deleteLine(context(), m_line));
    QVERIFY(!m_line.isDeleted());
    QCOMPARE(storedLines().size(), 1);
    QVERIFY(WorkingLineStore::deleteLine(context(), m_line));
    QVERIFY(m_line.isDeleted());
    QVERIFY(storedLines().isEmpty());
}

QTEST_GUILESS_MAIN(TestWorkingLineStore)
#include "tst_WorkingLineStore.moc"
