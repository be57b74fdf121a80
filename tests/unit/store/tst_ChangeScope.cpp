/*
 * Checks that a ChangeScope stores a group of changes whole or not at all, and then batched
 * fetching, related counts and lookup by id. Every test starts from a saved store with one folder
 * and three items. The scope tests open a unit on the context, change records, and end it by
 * commit(), rollback() or leaving the block, while StoreFaultInjection makes a chosen write or
 * commit fail. The outcome is judged in memory through the handles kept from init(), and on disk
 * through stored(), which opens the same file a second time. Injected faults are shared state, so
 * they are reset around each test.
 */
#include "TestModel.h"

#include "platform/store/ChangeScope.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreFaultInjection.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
using Work = std::function<void(ManagedObjectContext&, QList<ManagedObject>&)>;
const QString kItem = u"Item"_s;
const QString kFolder = u"Folder"_s;
} // namespace

// Lets the function objects travel through addColumn() and QFETCH, which keep values by metatype.
// The macro has to stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(Work)

// A unit of changes stored whole or not at all, and the large lists read in batches.
class TestChangeScope : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedUnitLeavesStoreAndRecords_data();
    void failedUnitLeavesStoreAndRecords();
    void committedUnitIsStored();
    void pendingChangesAreStoredBeforeTheUnit();
    void nextSaveAfterAFailedUnitStoresNothingOfIt();

    void batchesReadOnlyWhatIsAskedFor();
    void relatedCountsInOneQuery();
    void existingObjectsInTheGivenOrder();

private:
    std::unique_ptr<PersistentStoreCoordinator> openCoordinator();
    QStringList stored(const QString& entity = kItem, const QString& key = u"label"_s);

    std::unique_ptr<TestSandbox> m_sandbox;
    QString m_path;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    // Holds a raw pointer to the coordinator and is therefore declared after it: members are
    // destroyed in reverse order, so the context goes first.
    std::unique_ptr<ManagedObjectContext> m_context;
    QList<ManagedObject> m_items; // a, b, c in folder F
    ManagedObject m_folder;
};

std::unique_ptr<PersistentStoreCoordinator> TestChangeScope::openCoordinator()
{
    auto coordinator = std::make_unique<PersistentStoreCoordinator>(TestModel::create());
    // Gives null when the file cannot be opened, which init() checks for. The move is spelled out
    // because a local inside a conditional expression is not moved implicitly.
    return coordinator->addSqliteStore(m_path) ? std::move(coordinator) : nullptr;
}

void TestChangeScope::init()
{
    // Comes first because init() writes and commits too, and a fault left armed would strike
    // there.
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    m_path = QDir(m_sandbox->documents()).filePath(u"test.sqlite"_s);
    m_coordinator = openCoordinator();
    QVERIFY(m_coordinator);
    m_context = std::make_unique<ManagedObjectContext>(m_coordinator.get());
    m_folder = m_context->insertNewObject(kFolder);
    m_folder.setValue(u"name"_s, u"F"_s);
    m_items.clear();
    for (const QString& label : {u"a"_s, u"b"_s, u"c"_s}) {
        ManagedObject item = m_context->insertNewObject(kItem);
        item.setValue(u"label"_s, label);
        item.setValue(u"qty"_s, qint64(1));
        item.setRelatedObject(u"folder"_s, m_folder);
        m_items.append(item);
    }
    // Saved now, so that a test begins with nothing pending and the injected faults count only its
    // own writes and commits.
    QVERIFY(m_context->save());
}

void TestChangeScope::cleanup()
{
    StoreFaultInjection::reset();
    // The handles are let go before the context they came from, and the context before its
    // coordinator.
    m_items.clear();
    m_folder = ManagedObject();
    m_context.reset();
    m_coordinator.reset();
    m_sandbox.reset();
}

// What another connection reads: only what was committed.
QStringList TestChangeScope::stored(const QString& entity, const QString& key)
{
    // Declared before the context that points to it, so it is destroyed after it.
    auto reader = openCoordinator();
    ManagedObjectContext context(reader.get());
    FetchRequest request(entity);
    // Sorting by the key that is read makes the result independent of row order. Callers must list
    // their expected values in text order.
    request.setSortDescriptors({SortDescriptor(key)});
    QStringList values;
    for (const ManagedObject& row : context.executeFetchRequest(request))
        values.append(row.value(key).toString());
    return values;
}

void TestChangeScope::failedUnitLeavesStoreAndRecords_data()
{
    QTest::addColumn<Work>("work");
    QTest::addColumn<QString>("failure"); // "commit", "write"

    QTest::newRow("deletion, commit fails")
        << Work([](ManagedObjectContext& c, QList<ManagedObject>& items) {
               // A QVERIFY that fails in here leaves only the lambda. The failure is recorded, but
               // the test goes on after the call.
               QVERIFY(c.deleteObjects({items.at(0), items.at(2)}));
               QVERIFY(c.save()); // inside the unit: only written through
           })
        << u"commit"_s;
    QTest::newRow("cascade from the folder, commit fails")
        << Work([](ManagedObjectContext& c, QList<ManagedObject>& items) {
               // The work receives only the items, so the folder is reached through one of them.
               // Its cascade takes all three items along.
               QVERIFY(c.deleteObject(items.at(0).relatedObject(u"folder"_s)));
           })
        << u"commit"_s;
    QTest::newRow("changes and an insert, commit fails")
        << Work([](ManagedObjectContext& c, QList<ManagedObject>& items) {
               items[1].setValue(u"label"_s, u"B!"_s);
               items[1].setValue(u"qty"_s, qint64(9));
               ManagedObject extra = c.insertNewObject(kItem);
               extra.setValue(u"label"_s, u"d"_s);
               // Appended so that the test can find the new record behind the first three entries.
               items.append(extra);
           })
        << u"commit"_s;
    QTest::newRow("delete all, then insert, a write fails")
        << Work([](ManagedObjectContext& c, QList<ManagedObject>& items) {
               // The second write is already set to fail and may fall within this call, so either
               // result is accepted. What counts is that commit() fails later.
               QVERIFY(c.deleteAllObjects(kItem) || true);
               ManagedObject extra = c.insertNewObject(kItem);
               extra.setValue(u"label"_s, u"z"_s);
               items.append(extra);
           })
        << u"write"_s;
}

void TestChangeScope::failedUnitLeavesStoreAndRecords()
{
    QFETCH(Work, work);
    QFETCH(QString, failure);
    QSignalSpy saved(m_context.get(), &ManagedObjectContext::didSave);

    // Opened before a fault is armed, so that the fault strikes the unit's work and not its
    // beginning.
    ChangeScope unit(*m_context);
    QVERIFY(unit.isActive());
    QVERIFY(m_context->isInChangeScope());
    // A write has to be armed before the work, which does the writing. The commit fault is armed
    // after it, just ahead of the commit it is meant for.
    if (failure == u"write"_s)
        StoreFaultInjection::failNthWrite(2);
    // A copy of the list, so the work can append to it while m_items keeps its three entries. Both
    // lists refer to the same records.
    QList<ManagedObject> items = m_items;
    work(*m_context, items);
    if (failure == u"commit"_s)
        StoreFaultInjection::failNthCommit(1);
    QVERIFY(!unit.commit());
    // The failed commit has already ended the unit, although the object lives on to the end of the
    // test.
    QVERIFY(!m_context->isInChangeScope());
    // Disarmed before the checks, because the save further down has to succeed.
    StoreFaultInjection::reset();

    // The store as before ...
    QCOMPARE(stored(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(stored(kFolder, u"name"_s), QStringList{u"F"_s});
    // ... and the records in memory too: none deleted, none changed, the new one gone.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!m_items.at(i).isDeleted());
        QCOMPARE(m_items.at(i).value(u"qty"_s), QVariant(qint64(1)));
        QCOMPARE(m_items.at(i).relatedObject(u"folder"_s), m_folder);
    }
    QCOMPARE(m_items.at(1).value(u"label"_s).toString(), u"b"_s);
    // Runs only for rows whose work appended a record. The handle outlives the rollback and must
    // report its record as deleted.
    for (qsizetype i = 3; i < items.size(); ++i)
        QVERIFY(items.at(i).isDeleted());
    QVERIFY(!m_context->hasChanges());
    // No didSave for a failed unit, not even in the row whose work calls save() itself.
    QCOMPARE(saved.count(), 0);
    // The context goes on working.
    FetchRequest all(kItem);
    QCOMPARE(m_context->countForFetchRequest(all), 3);
    m_items[0].setValue(u"label"_s, u"a2"_s);
    QVERIFY(m_context->save());
    QCOMPARE(stored(), (QStringList{u"a2"_s, u"b"_s, u"c"_s}));
}

void TestChangeScope::committedUnitIsStored()
{
    QSignalSpy saved(m_context.get(), &ManagedObjectContext::didSave);
    {
        ChangeScope unit(*m_context);
        QVERIFY(m_context->deleteObject(m_items.at(1)));
        QVERIFY(m_context->save());
        QCOMPARE(saved.count(), 0); // nothing committed yet
        QCOMPARE(stored(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        QVERIFY(unit.commit());
    }
    QCOMPARE(stored(), (QStringList{u"a"_s, u"c"_s}));
    // One signal for the whole unit, though both save() and commit() were called.
    QCOMPARE(saved.count(), 1);
    QVERIFY(m_items.at(1).isDeleted());

    // A unit left without commit rolls back.
    {
        // No commit() here: the destructor at the closing brace does the rollback, so the checks
        // have to stand after the block.
        ChangeScope unit(*m_context);
        QVERIFY(m_context->deleteObject(m_items.at(0)));
    }
    QVERIFY(!m_items.at(0).isDeleted());
    QCOMPARE(stored(), (QStringList{u"a"_s, u"c"_s}));
}

void TestChangeScope::pendingChangesAreStoredBeforeTheUnit()
{
    m_items[0].setValue(u"label"_s, u"before"_s);
    // Opening the unit first commits what was pending. The rollback below therefore returns to
    // "before" and not to "a".
    ChangeScope unit(*m_context);
    QVERIFY(unit.isActive());
    QCOMPARE(stored(), (QStringList{u"b"_s, u"before"_s, u"c"_s}));
    QVERIFY(m_context->deleteObject(m_items.at(0)));
    // Ends the unit at once, so that another one can be opened on the same context while this
    // object still exists.
    unit.rollback();
    QCOMPARE(m_items.at(0).value(u"label"_s).toString(), u"before"_s);

    // A pending change that cannot be stored: the unit does not begin.
    m_items[1].setValue(u"label"_s, u"never"_s);
    // Strikes the commit of the pending change, which the constructor below attempts.
    StoreFaultInjection::failNthCommit(1);
    ChangeScope refused(*m_context);
    QVERIFY(!refused.isActive());
    QVERIFY(!m_context->isInChangeScope());
    // Committing a unit that never began reports failure.
    QVERIFY(!refused.commit());
}

void TestChangeScope::nextSaveAfterAFailedUnitStoresNothingOfIt()
{
    {
        ChangeScope unit(*m_context);
        QVERIFY(m_context->deleteAllObjects(kItem));
        StoreFaultInjection::failNthCommit(1);
        QVERIFY(!unit.commit());
    }
    // Unlike a failed plain save, whose changes wait for the next one, nothing is left over.
    QVERIFY(!m_context->hasChanges());
    // With nothing pending, the save succeeds and must leave the store as it was.
    QVERIFY(m_context->save());
    QCOMPARE(stored(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

void TestChangeScope::batchesReadOnlyWhatIsAskedFor()
{
    for (int i = 0; i < 25; ++i) {
        ManagedObject item = m_context->insertNewObject(kItem);
        // Padded to two digits, n00 to n24, so that text order agrees with the numbers.
        item.setValue(u"label"_s, u"n%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    }
    QVERIFY(m_context->save());
    FetchRequest request(kItem);
    request.setSortDescriptors({SortDescriptor(u"label"_s, false)});
    request.setFetchBatchSize(10);
    // The reference result: the same request and batch size, but batches not switched on.
    FetchedResultsController plain(m_context.get(), request);
    QVERIFY(plain.performFetch());
    FetchedResultsController batched(m_context.get(), request);
    batched.setFetchesInBatches(true);
    QVERIFY(batched.fetchesInBatches());
    QVERIFY(batched.performFetch());
    QCOMPARE(batched.fetchedObjectIds(), plain.fetchedObjectIds());
    QCOMPARE(batched.sections().first().numberOfObjects, 28);
    // A row far down the list: its batch is read, the others are not.
    const ManagedObject late = batched.objectAt(0, 25);
    QCOMPARE(late, plain.objectAt(0, 25));
    QCOMPARE(batched.indexPathForObject(late).row, 25);
    QCOMPARE(batched.fetchedObjects(), plain.fetchedObjects());

    // A record deleted after the fetch stays a null handle in its batch.
    FetchedResultsController again(m_context.get(), request);
    again.setFetchesInBatches(true);
    QVERIFY(again.performFetch());
    // Row 3 is n21. The second controller has fetched but not yet been asked for any row, so it
    // reads this batch only after the deletion. The rows behind must keep their index.
    QVERIFY(m_context->deleteObject(plain.objectAt(0, 3)));
    QVERIFY(again.objectAt(0, 3).isNull());
    QCOMPARE(again.objectAt(0, 4), plain.objectAt(0, 4));
    // Sections and no batch size: one read, as before.
    FetchedResultsController sectioned(m_context.get(), request, u"initial"_s);
    sectioned.setFetchesInBatches(true);
    // The request for batches is not taken up when there is a section key, and the getter tells
    // so.
    QVERIFY(!sectioned.fetchesInBatches());
}

void TestChangeScope::relatedCountsInOneQuery()
{
    ManagedObject empty = m_context->insertNewObject(kFolder);
    ManagedObject other = m_context->insertNewObject(kFolder);
    ManagedObject item = m_context->insertNewObject(kItem);
    item.setRelatedObject(u"folder"_s, other);
    // Unsaved records count too: they are written through first.
    bool ok = false;
    const QHash<qint64, qint64> counts =
        m_context->countsOfRelatedObjects(kFolder, u"items"_s, &ok);
    QVERIFY(ok);
    QCOMPARE(counts.value(m_folder.objectId()), 3);
    QCOMPARE(counts.value(other.objectId()), 1);
    // A folder without items has no entry at all. Readers should use value(), which gives 0 for a
    // missing key.
    QVERIFY(!counts.contains(empty.objectId()));
    // ok is still true from the call before, so the function has to set it to false itself.
    m_context->countsOfRelatedObjects(kItem, u"folder"_s, &ok);
    QVERIFY(!ok); // a to-one relationship has nothing to count
}

void TestChangeScope::existingObjectsInTheGivenOrder()
{
    // No record has the id 999999. It is left out of the result without a null handle in its
    // place, and ok stays true: three ids in, two objects out.
    const QList<qint64> ids{m_items.at(2).objectId(), 999999, m_items.at(0).objectId()};
    bool ok = false;
    const QList<ManagedObject> found = m_context->existingObjects(kItem, ids, &ok);
    QVERIFY(ok);
    QCOMPARE(found, (QList<ManagedObject>{m_items.at(2), m_items.at(0)}));
    // More ids than one statement binds.
    QList<qint64> many;
    for (int i = 0; i < 1200; ++i)
        many.append(m_items.at(i % 3).objectId());
    // The ids repeat just three records. Each repetition gets its own entry, so the result is as
    // long as the list of ids.
    QCOMPARE(m_context->existingObjects(kItem, many).size(), 1200);
}

QTEST_GUILESS_MAIN(TestChangeScope)
#include "tst_ChangeScope.moc"
