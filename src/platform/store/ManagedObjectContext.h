#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <memory>

class KeptTexts;
class ManagedObjectData;
class ManagedObjectModel;
class PersistentStoreCoordinator;
class SqlStatement;

// The one context of the process, used on the main thread. Changes are written through to the
// store inside an open transaction, so fetches and counts see unsaved inserts, updates and
// deletes; save() commits. A failed commit keeps the changes, and the next save tries again.
class ManagedObjectContext : public QObject
{
    Q_OBJECT

public:
    // The coordinator must outlive the context.
    explicit ManagedObjectContext(PersistentStoreCoordinator* coordinator,
                                  QObject* parent = nullptr);
    ~ManagedObjectContext() override;

    PersistentStoreCoordinator* persistentStoreCoordinator() const;
    const ManagedObjectModel& managedObjectModel() const;

    // A new record with every value absent; a null handle for an unknown entity.
    ManagedObject insertNewObject(const QString& entityName);
    // Deletes the records and, by the cascade rules, their related records. Deleting a deleted
    // record does nothing. False when the store refused; nothing is deleted then.
    bool deleteObject(const ManagedObject& object);
    bool deleteObjects(const QList<ManagedObject>& objects);
    bool deleteAllObjects(const QString& entityName);
    // Deletes the records the request picks (its predicate, sort and limit) and their related
    // records by the delete rules, with a statement per entity and relationship rather than per
    // record. False when the store refused; nothing is deleted then.
    bool deleteMatchingObjects(const FetchRequest& request);
    // Every record of every one of these entities, all or nothing: when one cannot be emptied
    // (a damaged store) none is, and the records in memory stay as they were.
    bool deleteAllObjects(const QStringList& entityNames);
    // Drops every change no commit has kept: the store is as the last commit left it. Records
    // in memory no longer match it, so every handle taken before reads as deleted: fetch again.
    void rollback();

    // A failed fetch gives no rows and sets *ok to false.
    QList<ManagedObject> executeFetchRequest(const FetchRequest& request, bool* ok = nullptr);
    qint64 countForFetchRequest(const FetchRequest& request, bool* ok = nullptr);
    // How many of the request's rows hold each value of the attribute, in one pass over the
    // store: (value, count) pairs in no particular order, an absent value as an invalid
    // QVariant. A failed read gives no pairs and sets *ok to false.
    QList<QPair<QVariant, qint64>> countsGroupedBy(const FetchRequest& request,
                                                   const QString& attribute, bool* ok = nullptr);

    // Large lists read in two steps: the row ids a request matches, in its order, then the
    // records of a batch of them (in the order given; ids without a row are left out). Unsaved
    // changes are written through first, as for every fetch.
    QList<qint64> executeFetchRequestForObjectIds(const FetchRequest& request, bool* ok = nullptr);
    QList<ManagedObject> existingObjects(const QString& entityName, const QList<qint64>& rowIds,
                                         bool* ok = nullptr);
    // For each record of entityName that has any, how many records its to-many relationship
    // holds, by the record's row id; one grouped count instead of one count per record.
    QHash<qint64, qint64> countsOfRelatedObjects(const QString& entityName,
                                                 const QString& relationship, bool* ok = nullptr);

    bool hasChanges() const;
    bool save();
    // How many records hold changes no commit has kept yet (a delete of many rows by one
    // statement counts once); 0 after a successful save.
    int unsavedObjectCount() const;

    // Bulk replacement: begin commits what is pending; saves between begin and end only write
    // through; the end commits once, so the store holds the old rows or the new rows, never
    // half. The writes of a bulk change are not kept for a replay: when the store loses its
    // transaction (an I/O error, a failed commit) or refuses a row of a BulkRowWriter, the end
    // returns false, the store holds the rows from before, and records fetched before should be
    // fetched again.
    void beginBulkChange();
    bool endBulkChange();

    // A unit of changes that is stored whole or not at all. beginChangeScope commits what is
    // pending first (false, and no scope, when that fails); inside the scope saves only write
    // through; commitChangeScope commits once. When that commit fails, or the unit is rolled
    // back, the store and every record return to how they were when the scope began: records
    // inserted inside it read as deleted, deleted ones are back, changed ones hold their stored
    // values again. Scopes do not nest, and a bulk change cannot hold one.
    bool beginChangeScope();
    bool commitChangeScope();
    void rollbackChangeScope();
    bool isInChangeScope() const;

    QString lastError() const;

signals:
    // After a successful save, with the names of the entities it wrote.
    void didSave(const QStringList& entityNames);

private:
    friend class BulkRowWriter;
    friend class ManagedObject;
    friend class ManagedObjectData;
    struct Private;

    // For BulkRowWriter: the insert statement of an entity's rows, the checks before a row and
    // what follows its write (the new row id, or 0 and the bulk change lost).
    std::unique_ptr<SqlStatement> prepareBulkInsert(int entityIndex);
    bool readyForBulkRow();
    qint64 finishBulkRow(SqlStatement& statement, int entityIndex, bool written);

    void markChanged(ManagedObjectData& data);
    void forgetObject(ManagedObjectData* data);
    ManagedObject relatedObject(ManagedObjectData& data, const QString& relationship);
    void setRelatedObject(ManagedObjectData& data, const QString& relationship,
                          const ManagedObject& object);
    QList<ManagedObject> relatedObjects(ManagedObjectData& data, const QString& relationship,
                                        const QList<SortDescriptor>& sortDescriptors);

    std::unique_ptr<Private> d;
    // The texts new records keep until their transaction ends (in d), for ManagedObject's
    // setValue to reach without a call.
    KeptTexts* m_keptTexts = nullptr;
};
