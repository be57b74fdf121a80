#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreFaultInjection.h"
#include "support/TestSandbox.h"
#include "unit/store/TestModel.h"

#include <QDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Emptying several entities at once, all or nothing, dropping what no commit has kept, and an
// update that writes what changed and leaves what another writer stored.
class tst_ManagedObjectContext : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deleteAllOfSeveralIsAllOrNothing_data();
    void deleteAllOfSeveralIsAllOrNothing();
    void rollbackDropsWhatNoCommitKept();
    void bulkChangeIsAllOrNothing_data();
    void bulkChangeIsAllOrNothing();
    void updatesWriteOnlyWhatChanged();
    void updateWritesWhatChanged_data();
    void updateWritesWhatChanged();
    void newRecordsWithAndWithoutHandles_data();
    void newRecordsWithAndWithoutHandles();
    void newRecordTextsReadAndStored_data();
    void newRecordTextsReadAndStored();
    void recordWrittenForAnotherBeforeItsWriteFails();

private:
    qint64 count(const QString& entity)
    {
        return m_context->countForFetchRequest(FetchRequest(entity));
    }

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<PersistentStoreCoordinator> m_coordinator;
    std::unique_ptr<ManagedObjectContext> m_context;
};

void tst_ManagedObjectContext::init()
{
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    m_coordinator = std::make_unique<PersistentStoreCoordinator>(TestModel::create());
    QVERIFY(m_coordinator->addSqliteStore(QDir(m_sandbox->documents()).filePath(u"t.sqlite"_s)));
    m_context = std::make_unique<ManagedObjectContext>(m_coordinator.get());
    // A folder with two items (cascade), a shelf holding it (nullify), two notes.
    ManagedObject shelf = m_context->insertNewObject(u"Shelf"_s);
    ManagedObject folder = m_context->insertNewObject(u"Folder"_s);
    folder.setRelatedObject(u"shelf"_s, shelf);
    for (int i = 0; i < 2; ++i) {
        m_context->insertNewObject(u"Item"_s).setRelatedObject(u"folder"_s, folder);
        m_context->insertNewObject(u"Note"_s).setValue(u"text"_s, u"n"_s);
    }
    QVERIFY(m_context->save());
}

void tst_ManagedObjectContext::cleanup()
{
    StoreFaultInjection::reset();
    m_context.reset();
    m_coordinator.reset();
    m_sandbox.reset();
}

void tst_ManagedObjectContext::deleteAllOfSeveralIsAllOrNothing_data()
{
    QTest::addColumn<int>("failingWrite"); // 0: none
    QTest::newRow("every entity emptied") << 0;
    QTest::newRow("the first delete fails") << 1;
    QTest::newRow("a later delete fails") << 3;
}

void tst_ManagedObjectContext::deleteAllOfSeveralIsAllOrNothing()
{
    QFETCH(int, failingWrite);
    const QList<ManagedObject> notes = m_context->executeFetchRequest(FetchRequest(u"Note"_s));
    StoreFaultInjection::failNthWrite(failingWrite);
    const bool emptied =
        m_context->deleteAllObjects(QStringList{u"Note"_s, u"Folder"_s, u"Item"_s, u"Shelf"_s});
    StoreFaultInjection::reset();
    QCOMPARE(emptied, failingWrite == 0);
    const qint64 left = emptied ? 0 : 2;
    QCOMPARE(count(u"Note"_s), left);
    QCOMPARE(count(u"Item"_s), left);
    QCOMPARE(count(u"Folder"_s), emptied ? 0 : 1);
    QCOMPARE(count(u"Shelf"_s), emptied ? 0 : 1);
    // The records in memory follow the store.
    QCOMPARE(notes.first().isDeleted(), emptied);
    QCOMPARE(notes.first().value(u"text"_s).isValid(), !emptied);
    QVERIFY(m_context->save());
}

void tst_ManagedObjectContext::rollbackDropsWhatNoCommitKept()
{
    m_context->insertNewObject(u"Note"_s).setValue(u"text"_s, u"unsaved"_s);
    QVERIFY(m_context->deleteAllObjects(u"Item"_s));
    StoreFaultInjection::failNextCommits(1);
    QVERIFY(!m_context->save()); // the changes are kept for the next save...
    QVERIFY(m_context->unsavedObjectCount() > 0);
    m_context->rollback(); // ...unless they are dropped
    QCOMPARE(m_context->unsavedObjectCount(), 0);
    QVERIFY(!m_context->hasChanges());
    QVERIFY(m_context->save());
    QCOMPARE(count(u"Note"_s), 2);
    QCOMPARE(count(u"Item"_s), 2);
}

void tst_ManagedObjectContext::newRecordsWithAndWithoutHandles_data()
{
    QTest::addColumn<bool>("keepHandles");
    QTest::addColumn<int>("failedCommits");
    QTest::newRow("handles dropped") << false << 0;
    QTest::newRow("handles kept") << true << 0;
    QTest::newRow("handles dropped, the first commit fails") << false << 1;
    QTest::newRow("handles kept, the first commit fails") << true << 1;
}

// Many new records, as an import makes them: those nobody holds go once written, and the rows
// are still stored whole, also when a commit fails first; a record still held stays the one a
// fetch returns, and its later changes are written.
void tst_ManagedObjectContext::newRecordsWithAndWithoutHandles()
{
    QFETCH(bool, keepHandles);
    QFETCH(int, failedCommits);
    QList<ManagedObject> kept;
    for (int i = 0; i < 50; ++i) {
        ManagedObject note = m_context->insertNewObject(u"Note"_s);
        note.setValue(u"text"_s, u"note %1"_s.arg(i));
        if (keepHandles)
            kept.append(note);
    }
    StoreFaultInjection::failNextCommits(failedCommits);
    QCOMPARE(m_context->save(), failedCommits == 0);
    if (failedCommits > 0)
        QVERIFY(m_context->save());
    QCOMPARE(count(u"Note"_s), 52);
    FetchRequest request(u"Note"_s);
    request.setPredicate(Predicate::equal(u"text"_s, u"note 7"_s));
    const QList<ManagedObject> found = m_context->executeFetchRequest(request);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().value(u"text"_s).toString(), u"note 7"_s);
    QVERIFY(found.first().objectId() != 0);
    if (!keepHandles)
        return;
    QCOMPARE(found.first(), kept.at(7));
    ManagedObject changed = kept.at(7);
    changed.setValue(u"text"_s, u"changed"_s);
    QVERIFY(m_context->save());
    request.setPredicate(Predicate::equal(u"text"_s, u"changed"_s));
    QCOMPARE(m_context->countForFetchRequest(request), 1);
}

void tst_ManagedObjectContext::newRecordTextsReadAndStored_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    const QString accented = u"Hélène Côté-Ménard, 1234 rue Émond"_s;
    QTest::newRow("saved") << u"save"_s << accented << accented;
    QTest::newRow("read before its write") << u"read first"_s << accented << accented;
    QTest::newRow("set twice") << u"set twice"_s << accented << accented;
    QTest::newRow("the commit fails first") << u"commit fails"_s << accented << accented;
    QTest::newRow("the write fails first") << u"write fails"_s << accented << accented;
    QTest::newRow("read after a later transaction")
        << u"later transaction"_s << accented << accented;
    QTest::newRow("inside a bulk change") << u"bulk"_s << accented << accented;
    QTest::newRow("the context gone before the save") << u"context gone"_s << accented << QString();
    QTest::newRow("a change scope rolled back before the write")
        << u"scope rolled back"_s << accented << QString();
    QTest::newRow("empty") << u"save"_s << u""_s << u""_s;
    // The string reads back as set; the row holds what UTF-8 can: the replacement character.
    QTest::newRow("not valid UTF-16")
        << u"save"_s << (QString(QChar(0xD800)) + u"x"_s) << (QString(QChar(0xFFFD)) + u"x"_s);
}

// The text of a new record, held through its write: it reads as it was set and the row holds
// it as SQLite takes it, whatever happens between the setting and the commit.
void tst_ManagedObjectContext::newRecordTextsReadAndStored()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    if (how == u"bulk"_s)
        m_context->beginBulkChange();
    if (how == u"scope rolled back"_s)
        QVERIFY(m_context->beginChangeScope());
    ManagedObject note = m_context->insertNewObject(u"Note"_s);
    if (how == u"set twice"_s)
        note.setValue(u"text"_s, u"first"_s);
    note.setValue(u"text"_s, text);
    if (how == u"read first"_s)
        QCOMPARE(note.value(u"text"_s).toString(), text);
    if (how == u"scope rolled back"_s) {
        m_context->rollbackChangeScope();
        QVERIFY(note.isDeleted());
        QVERIFY(!note.value(u"text"_s).isValid());
        QCOMPARE(count(u"Note"_s), 2);
        return;
    }
    if (how == u"context gone"_s) {
        m_context.reset();
        QCOMPARE(note.value(u"text"_s).toString(), text);
        return;
    }
    if (how == u"commit fails"_s)
        StoreFaultInjection::failNextCommits(1);
    if (how == u"write fails"_s)
        StoreFaultInjection::failNthWrite(1);
    const bool fails = how == u"commit fails"_s || how == u"write fails"_s;
    if (how == u"bulk"_s) {
        QVERIFY(m_context->save());
        QVERIFY(m_context->endBulkChange());
    } else {
        QCOMPARE(m_context->save(), !fails);
    }
    StoreFaultInjection::reset();
    if (fails)
        QVERIFY(m_context->save());
    if (how == u"later transaction"_s) {
        for (int i = 0; i < 100; ++i)
            m_context->insertNewObject(u"Note"_s).setValue(u"text"_s, u"other %1"_s.arg(i));
        QVERIFY(m_context->save());
    }
    QCOMPARE(note.value(u"text"_s).toString(), text);
    // An empty text is stored as one, not as no value.
    ManagedObjectContext reader(m_coordinator.get());
    const QVariant row =
        reader.existingObjects(u"Note"_s, {note.objectId()}).value(0).value(u"text"_s);
    QCOMPARE(row.typeId(), QMetaType::QString);
    QCOMPARE(row.toString(), stored);
}

// A new record written ahead of its turn, as the one another links to, when that other's write
// then fails: its text stays its own after the retried save and the transactions that follow.
void tst_ManagedObjectContext::recordWrittenForAnotherBeforeItsWriteFails()
{
    const QString name = u"Étagère du haut"_s;
    ManagedObject item = m_context->insertNewObject(u"Item"_s);
    item.setValue(u"label"_s, u"first"_s);
    ManagedObject folder = m_context->insertNewObject(u"Folder"_s);
    folder.setValue(u"name"_s, name);
    item.setRelatedObject(u"folder"_s, folder);
    // The folder is written first, for the item's link; the item's own write fails.
    StoreFaultInjection::failNthWrite(2);
    QVERIFY(!m_context->save());
    StoreFaultInjection::reset();
    QVERIFY(m_context->save());
    for (int i = 0; i < 100; ++i)
        m_context->insertNewObject(u"Note"_s).setValue(u"text"_s, u"other note %1"_s.arg(i));
    QVERIFY(m_context->save());
    QCOMPARE(folder.value(u"name"_s).toString(), name);
    QCOMPARE(item.value(u"label"_s).toString(), u"first"_s);
    ManagedObjectContext reader(m_coordinator.get());
    QCOMPARE(reader.existingObjects(u"Folder"_s, {folder.objectId()}).value(0).value(u"name"_s),
             QVariant(name));
}

void tst_ManagedObjectContext::bulkChangeIsAllOrNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("n");
    // A failed call that leaves the transaction open (the delete, an insert, a read), the commit,
    // and the last write: the one the end of the change makes.
    QTest::newRow("the delete fails") << u"write"_s << 1;
    QTest::newRow("an insert fails") << u"write"_s << 3;
    QTest::newRow("the read fails") << u"read"_s << 1;
    QTest::newRow("the commit fails") << u"commit"_s << 1;
    QTest::newRow("no fault") << QString() << 0;
}

void tst_ManagedObjectContext::bulkChangeIsAllOrNothing()
{
    QFETCH(QString, fault);
    QFETCH(int, n);
    ManagedObject shelf = m_context->executeFetchRequest(FetchRequest(u"Shelf"_s)).first();
    if (fault == u"write"_s)
        StoreFaultInjection::failNthWrite(n);
    else if (fault == u"read"_s)
        StoreFaultInjection::failNthRead(n);
    else if (fault == u"commit"_s)
        StoreFaultInjection::failNthCommit(n);
    // The notes replaced, and a change of another record made last, as an import does.
    m_context->beginBulkChange();
    m_context->deleteAllObjects(u"Note"_s);
    for (int i = 0; i < 3; ++i)
        m_context->insertNewObject(u"Note"_s).setValue(u"text"_s, u"new"_s);
    m_context->save();
    m_context->executeFetchRequest(FetchRequest(u"Folder"_s));
    shelf.setValue(u"name"_s, u"changed"_s);
    const bool kept = m_context->endBulkChange();
    StoreFaultInjection::reset();
    QCOMPARE(kept, fault.isEmpty());
    // Old rows or new rows, never a part, and nothing left to creep into a later save.
    QVERIFY(m_context->save());
    FetchRequest changed(u"Shelf"_s);
    changed.setPredicate(Predicate::equal(u"name"_s, u"changed"_s));
    QCOMPARE(count(u"Note"_s), kept ? 3 : 2);
    QCOMPARE(m_context->countForFetchRequest(changed), kept ? 1 : 0);
    PersistentStoreCoordinator other(TestModel::create());
    QVERIFY(other.addSqliteStore(m_coordinator->storePath()));
    ManagedObjectContext fresh(&other);
    QCOMPARE(fresh.countForFetchRequest(FetchRequest(u"Note"_s)), kept ? 3 : 2);
    QCOMPARE(fresh.countForFetchRequest(changed), kept ? 1 : 0);
}

void tst_ManagedObjectContext::updatesWriteOnlyWhatChanged()
{
    // Another context on the same store changes a column behind this one's copy: an update
    // here of other columns (or of a link) leaves that column as stored.
    const auto firstItem = [](ManagedObjectContext& context) {
        const QList<ManagedObject> items = context.executeFetchRequest(FetchRequest(u"Item"_s));
        return items.isEmpty() ? ManagedObject() : items.constFirst();
    };
    ManagedObject mine = firstItem(*m_context);
    QVERIFY(!mine.isNull());
    mine.setValue(u"label"_s, u"a"_s);
    QVERIFY(m_context->save());
    {
        ManagedObjectContext other(m_coordinator.get());
        ManagedObject theirs = firstItem(other);
        QCOMPARE(theirs.value(u"label"_s).toString(), u"a"_s);
        theirs.setValue(u"qty"_s, 5);
        QVERIFY(other.save());
    }
    mine.setValue(u"price"_s, 2.5);
    QVERIFY(m_context->save());
    mine.setRelatedObject(u"folder"_s, ManagedObject());
    QVERIFY(m_context->save());
    ManagedObjectContext reader(m_coordinator.get());
    const ManagedObject stored = firstItem(reader);
    QCOMPARE(stored.value(u"label"_s).toString(), u"a"_s);
    QCOMPARE(stored.value(u"qty"_s).toInt(), 5);
    QCOMPARE(stored.value(u"price"_s).toDouble(), 2.5);
    QVERIFY(stored.relatedObject(u"folder"_s).isNull());
}

void tst_ManagedObjectContext::updateWritesWhatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("an attribute") << u"qty"_s;
    QTest::newRow("a link alone") << u"folder"_s;
    QTest::newRow("an attribute, after a failed write") << u"retry"_s;
}

void tst_ManagedObjectContext::updateWritesWhatChanged()
{
    QFETCH(QString, change);
    ManagedObject item = m_context->executeFetchRequest(FetchRequest(u"Item"_s)).first();
    const qint64 id = item.objectId();
    // Another writer of the same store changes the label meanwhile.
    ManagedObjectContext other(m_coordinator.get());
    ManagedObject same = other.existingObjects(u"Item"_s, {id}).value(0);
    QVERIFY(!same.isNull());
    same.setValue(u"label"_s, u"theirs"_s);
    QVERIFY(other.save());

    if (change == u"folder"_s)
        item.setRelatedObject(u"folder"_s, ManagedObject());
    else
        item.setValue(u"qty"_s, qint64(7));
    if (change == u"retry"_s) {
        StoreFaultInjection::failNthWrite(1);
        QVERIFY(!m_context->save());
        StoreFaultInjection::reset();
    }
    QVERIFY(m_context->save());

    ManagedObjectContext reader(m_coordinator.get());
    const ManagedObject stored = reader.existingObjects(u"Item"_s, {id}).value(0);
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.value(u"label"_s).toString(), u"theirs"_s);
    QCOMPARE(stored.value(u"qty"_s).toLongLong(), change == u"folder"_s ? 0 : 7);
    QCOMPARE(stored.relatedObject(u"folder"_s).isNull(), change == u"folder"_s);
}

QTEST_GUILESS_MAIN(tst_ManagedObjectContext)
#include "tst_ManagedObjectContext.moc"
