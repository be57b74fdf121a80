/*
 * Keeps records in memory in step with the rows of an SQLite store. Changes wait in a queue until
 * flush() writes them into an open transaction, and save() commits that transaction; fetches flush
 * first, so a query sees changes that are not saved yet. A log of the writes lets a transaction
 * that SQLite dropped be made again. A map of live records per entity lets later reads of a row
 * find the record already in memory. Bulk changes give up the log, and change scopes remember what
 * they made and deleted. Public calls that touch the store are meant for the main thread.
 */
#include "platform/store/ManagedObjectContext.h"

#include "platform/foundation/MainQueue.h"
#include "platform/store/KeptTexts.h"
#include "platform/store/ManagedObjectData.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqlQueryBuilder.h"
#include "platform/store/SqlStatement.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/store/VariantType.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <vector>

Q_LOGGING_CATEGORY(lcStoreContext, "kestrova.store")

namespace {
// One name serves the SAVEPOINT, ROLLBACK TO and RELEASE of inSavepoint. Deleting several entities
// at once opens its own savepoint under another name.
const QString g_savepoint = QStringLiteral("kv_delete");

// One write the open transaction holds, kept so the same writes can be made again when the
// store rolled the transaction back (a failed commit).
struct WriteRecord
{
    // Insert and Update are made again with the entity's whole-row statements from values and
    // links; Sql runs its stored text with its arguments and uses neither.
    enum class Kind { Insert, Update, Sql };
    Kind kind = Kind::Sql;
    // Index into the context's entity states. It stays -1 for an Sql write, which may touch many
    // rows and so names no record.
    int entity = -1;
    // The row id the store gave at the first write. A replay of an insert binds it explicitly, so
    // links and live records that hold this id still find their row.
    qint64 rowId = 0;
    QList<QVariant> values;
    // Row ids of the to-one relationships in slot order, 0 where nothing is linked. Empty when the
    // entity has no to-one relationships.
    QList<qint64> links;
    QString sql;
    QVariantList arguments;
};

// The entities the open transaction wrote, by index: one flag each, as every written row marks
// its entity.
class EntitySet
{
public:
    // Grows the flags up to the index when needed: inserting 5 into an empty set makes six flags
    // with the last one set. The index must not be negative, as the cast to size_t would turn -1
    // into a huge size.
    void insert(int entity)
    {
        if (size_t(entity) >= m_members.size())
            m_members.resize(size_t(entity) + 1, false);
        m_members[size_t(entity)] = true;
    }
    // Sets the flags to false but keeps their number, so entities marked again after a save need
    // no new growth.
    void clear() { m_members.assign(m_members.size(), false); }
    // Yields the marked indexes in ascending order, which is the order of the model and not of the
    // names; save() sorts the names itself before it reports them.
    QList<int> members() const
    {
        QList<int> result;
        for (size_t e = 0; e < m_members.size(); ++e) {
            if (m_members[e])
                result.append(int(e));
        }
        return result;
    }

private:
    std::vector<bool> m_members;
};

// Per entity: the column list, the live records by row id and the statements of its rows.
struct EntityState
{
    // Points into the coordinator's model; set once by the context's constructor and not owned
    // here.
    const EntityDescription* entity = nullptr;
    QString table;
    // The row id comes first, then the attributes, then the to-one row ids. insertSql, bindRow and
    // materialize count positions by this order, so a change to it has to reach all of them.
    QString columns;
    // Attribute kinds in column order; reading a column needs its kind to turn the stored value
    // back into the right QVariant.
    QList<AttributeDescription::Kind> kinds;
    // The pointers do not own their records. An entry has to go before its record dies, which
    // forgetObject does; m_listed on the record tells whether it has an entry here.
    QHash<qint64, ManagedObjectData*> live;
    // Prepared at first use and then kept. flush() and replay() both use it, the first with a null
    // row id and the second with the logged one.
    std::unique_ptr<SqlStatement> insert;
    // Writes the whole row. A replay uses it for logged updates, and writeObject falls back to it
    // when no single change is flagged.
    std::unique_ptr<SqlStatement> update;
    // Updates of only the attributes a record changed (and its links when one was set), by the
    // set of them: the same few change together (stock amounts, a quantity), and columns that
    // stayed, with the indexes on them, are left alone.
    QHash<QByteArray, std::shared_ptr<SqlStatement>> updateChanged;
    // Reads one row by its id, for following a to-one link and for reading records again after a
    // change scope was undone.
    std::unique_ptr<SqlStatement> selectOne;
};
} // namespace

struct ManagedObjectContext::Private
{
    // Not owned. The destructor may still run a ROLLBACK through it, so the coordinator has to
    // outlive the context.
    PersistentStoreCoordinator* coordinator = nullptr;
    // Handed to the records made here. The destructor sets the pointer inside to null, so whoever
    // still holds the cell can tell that the context is gone.
    std::shared_ptr<ManagedObjectContext*> cell;
    // One state per entity, at the entity's index in the model. The vector is sized once in the
    // constructor, so references and pointers into it stay valid for the life of the context.
    std::vector<EntityState> entities;
    // Records waiting to be written. The queue shares ownership, so a changed record survives
    // until its write even when no handle is left. m_queued on the record mirrors its place here
    // and keeps it from being added twice.
    QList<std::shared_ptr<ManagedObjectData>> pending;
    // The writes of the open transaction in the order they were made. The order matters in a
    // replay: an update or delete must find the row an earlier insert made.
    std::vector<WriteRecord> log;
    // The texts of new records, kept for their inserts and for a replay of them; cleared with
    // the log.
    KeptTexts keptTexts;
    // Entities written since the last successful save; save() turns them into the names it
    // reports. A failed save leaves them here, so a later one that succeeds still reports them.
    EntitySet touched;
    // The context's own view of the transaction. The store can end a transaction without being
    // asked, so noticeLostTransaction compares this flag with the coordinator after a failure.
    bool inTransaction = false;
    // The transaction is gone but its logged writes are not committed. flush() and
    // readyForBulkRow() make them again before they write anything new.
    bool needsReplay = false;
    // Bulk changes nest; the outermost end commits, and the inner ends just flush. Above 0 the
    // replay log is off.
    int bulkDepth = 0;
    // Inside a bulk change the writes are not kept for a replay (a large import would hold every
    // row twice); a transaction lost then takes the whole bulk change with it.
    bool unloggedWrites = false;
    // The rows of the bulk change went with their transaction and cannot be made again. While this
    // is set, flush() refuses to write, so the rest of the change cannot be stored without its
    // beginning.
    bool bulkLost = false;
    // The open change scope and the records it made or deleted, so a failure can undo both.
    bool inScope = false;
    // Weak, so the scope keeps no record alive: a record nobody holds any more needs no undoing in
    // memory, since the ROLLBACK takes its row.
    std::vector<std::weak_ptr<ManagedObjectData>> scopeInserted;
    std::vector<std::weak_ptr<ManagedObjectData>> scopeDeleted;
    // A store call failed inside the bulk change: the change is incomplete, so its end rolls it
    // back whole instead of committing a part of it.
    bool bulkFailed = false;
    // A later success does not clear it, so it tells something only right after a call reported
    // failure.
    QString lastError;

    bool logging() const { return bulkDepth == 0; }
    // Takes a record out of the queue unwritten: the texts kept for it become its own again,
    // as they may go before it does.
    static void unqueue(const std::shared_ptr<ManagedObjectData>& data)
    {
        // The queue counts as one owner. With a count of 1 the record dies as the queue lets go of
        // it and needs no texts; with 2 or more a handle or a link still holds it, so it must stop
        // depending on texts the context will drop. Call this while the queue still holds its
        // pointer, or the count is off by one.
        data->m_queued = false;
        if (data.use_count() > 1)
            data->takeBackKeptTexts();
    }
    // Forgets the queue and the touched entities, so a later save neither writes leftovers of the
    // bulk change nor reports entities it did not store.
    void dropLostBulk()
    {
        for (const auto& data : std::as_const(pending))
            unqueue(data);
        pending.clear();
        touched.clear();
        bulkLost = false;
    }
    // Ends a bulk change that cannot be kept: the store goes back to what it held before it
    // (writes from before the bulk change that no commit kept are made again from their log).
    // The records in memory may name rows that are gone, so every handle reads as deleted.
    void abandonBulk()
    {
        // The transaction may already be gone, when the store or loseBulkChange ended it; then
        // there is nothing to roll back.
        if (inTransaction) {
            coordinator->execute(QStringLiteral("ROLLBACK"));
            inTransaction = false;
        }
        // Bulk writes do not enter the log, so what is in it dates from before the bulk change,
        // when the save at its start failed. If those writes were replayed during the bulk change,
        // this ROLLBACK took them too, so they are due again.
        needsReplay = !log.empty();
        unloggedWrites = false;
        bulkFailed = false;
        dropLostBulk();
        for (EntityState& s : entities) {
            // A copy of the pointers, because markDeleted removes entries from the map being
            // walked.
            const QList<ManagedObjectData*> live = s.live.values();
            for (ManagedObjectData* data : live)
                markDeleted(*data);
            s.live.clear();
        }
    }
    // A row write, kept for a replay with the values it wrote (shared, not copied).
    void recordRow(WriteRecord::Kind kind, const ManagedObjectData& data,
                   const QList<qint64>& links)
    {
        // Without a log entry, the flag is the one trace that the transaction holds such a write:
        // hasChanges() reports it, and a lost transaction counts as a lost bulk change.
        if (!logging()) {
            unloggedWrites = true;
            return;
        }
        WriteRecord& write = log.emplace_back();
        write.kind = kind;
        write.entity = data.m_entity->index();
        write.rowId = data.m_rowId;
        write.values = data.m_values;
        write.links = links;
    }
    // The log and the kept texts go together, the log first, as its inserts are what the texts are
    // kept for. Records that outlive the queue must have taken back their texts before this runs.
    void clearLog()
    {
        log.clear();
        keptTexts.clear();
    }

    // Returns false so that a caller can return the call itself. Inside a bulk change a single
    // failure, even a fetch for an unknown entity name, marks the whole change as failed: flush()
    // refuses from then on and endBulkChange() rolls back, also when the caller ignored the
    // result.
    bool fail(const QString& error)
    {
        if (bulkDepth > 0)
            bulkFailed = true;
        lastError = error;
        qCWarning(lcStoreContext) << "store operation failed:" << error;
        return false;
    }
    // The order counts: the message is read before the reset, which may clear it, and the lost
    // transaction is noticed before the failure is reported, so the flags are right when the
    // caller goes on.
    bool failWith(SqlStatement& statement)
    {
        const QString error = statement.errorMessage();
        statement.reset();
        noticeLostTransaction();
        return fail(error);
    }
    // SQLite rolls a transaction back by itself after some I/O errors; the writes then have to be
    // made again before anything else reads the store.
    void noticeLostTransaction()
    {
        // The context believes a transaction is open while the connection has none: the store
        // ended it. With both in agreement nothing changes, so the check can follow any failure.
        if (inTransaction && !coordinator->isInTransaction()) {
            inTransaction = false;
            needsReplay = !log.empty();
            // Logged writes can be made again, writes of a bulk change cannot. The depth is tested
            // too, so a bulk change that had written nothing yet also ends as lost instead of
            // going on in a new transaction.
            if (unloggedWrites || bulkDepth > 0)
                bulkLost = true;
            unloggedWrites = false;
        }
    }

    // Null for a name the model does not know; callers turn that into their own error. The
    // overload below takes a description and has no such case, so it must get an entity of this
    // context's model.
    EntityState* state(const QString& entityName)
    {
        const EntityDescription* entity = coordinator->managedObjectModel().entity(entityName);
        return entity ? &entities[size_t(entity->index())] : nullptr;
    }
    EntityState& state(const EntityDescription* entity)
    {
        return entities[size_t(entity->index())];
    }

    bool ensureOpen()
    {
        if (!coordinator->isOpen())
            return fail(QStringLiteral("the store is not open"));
        return true;
    }
    // Opens the transaction at the first write that needs it; a fetch with nothing pending and
    // nothing to replay opens none. Calling it with one open does nothing.
    bool ensureTransaction()
    {
        if (inTransaction)
            return true;
        if (!coordinator->execute(QStringLiteral("BEGIN")))
            return fail(coordinator->lastError());
        inTransaction = true;
        return true;
    }

    // Every column: the row id (null for a new one), the attributes, the to-one row ids.
    static QString insertSql(const EntityState& s)
    {
        // The first placeholder is the row id, the loop adds one for each further column. Two
        // attributes and one to-one relationship give (?,?,?,?): position 1 the row id, 2 and 3
        // the attributes, 4 the link.
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (?").arg(s.table, s.columns);
        const qsizetype count =
            s.entity->attributes().size() + s.entity->toOneRelationships().size();
        for (qsizetype i = 0; i < count; ++i)
            sql += QLatin1String(",?");
        sql += QLatin1Char(')');
        return sql;
    }
    // Null when preparing failed; the empty pointer stays, so the next call tries again. Callers
    // then take the reason from the coordinator. updateStatement and selectOneStatement work the
    // same way.
    SqlStatement* insertStatement(EntityState& s)
    {
        if (!s.insert)
            s.insert = coordinator->prepare(insertSql(s));
        return s.insert.get();
    }
    // Placeholders follow the order in which bindRow binds: attributes, then links. The row id of
    // the WHERE clause comes last, at the position bindRow returns.
    std::unique_ptr<SqlStatement> prepareUpdate(const EntityState& s, bool withLinks)
    {
        QStringList assignments;
        for (const AttributeDescription& attribute : s.entity->attributes())
            assignments.append(SqlQueryBuilder::quoted(attribute.name()) + QLatin1String("=?"));
        if (withLinks) {
            for (const int r : s.entity->toOneRelationships())
                assignments.append(SqlQueryBuilder::quoted(s.entity->relationships().at(r).name()) +
                                   QLatin1String("=?"));
        }
        // SQL needs at least one assignment after SET. For an entity with no columns of its own,
        // setting the row id to itself changes nothing and adds no placeholder, so the row id is
        // still bound at position 1.
        if (assignments.isEmpty())
            assignments.append(QStringLiteral("\"Z_PK\"=\"Z_PK\""));
        return coordinator->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"Z_PK\"=?")
                                        .arg(s.table, assignments.join(QLatin1Char(','))));
    }
    SqlStatement* updateStatement(EntityState& s)
    {
        if (!s.update)
            s.update = prepareUpdate(s, true);
        return s.update.get();
    }
    SqlStatement* updateChangedStatement(EntityState& s, const QByteArray& key,
                                         const QList<int>& changed, bool withLinks)
    {
        // The key stands for the exact set of columns, so a statement found under it has the same
        // placeholders in the same order as the changed list and the links the caller is about to
        // bind.
        auto found = s.updateChanged.constFind(key);
        if (found != s.updateChanged.constEnd())
            return found->get();
        QStringList assignments;
        for (const int index : changed)
            assignments.append(SqlQueryBuilder::quoted(s.entity->attributes().at(index).name()) +
                               QLatin1String("=?"));
        if (withLinks) {
            for (const int r : s.entity->toOneRelationships())
                assignments.append(SqlQueryBuilder::quoted(s.entity->relationships().at(r).name()) +
                                   QLatin1String("=?"));
        }
        std::shared_ptr<SqlStatement> statement =
            coordinator->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"Z_PK\"=?")
                                     .arg(s.table, assignments.join(QLatin1Char(','))));
        // A failed prepare is not stored under the key, so a later write of the same set prepares
        // it anew.
        if (!statement)
            return nullptr;
        s.updateChanged.insert(key, statement);
        return statement.get();
    }

    SqlStatement* selectOneStatement(EntityState& s)
    {
        if (!s.selectOne)
            s.selectOne = coordinator->prepare(
                QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\"=?").arg(s.columns, s.table));
        return s.selectOne.get();
    }

    // Binds the record's columns from position first on: attributes, then to-one row ids.
    static int bindRow(SqlStatement& statement, int first, const QList<QVariant>& values,
                       const QList<qint64>& links)
    {
        // bindValues hands back the next free position, where the links go on. With first 2 and
        // three attributes the links start at 5; the position after the last link is returned, and
        // the updates bind their row id there.
        int index = statement.bindValues(first, values);
        for (const qint64 link : links) {
            // 0 stands for no link in memory and becomes NULL in the store, where the counts of
            // related records skip it with IS NOT NULL.
            if (link != 0)
                statement.bindInt64(index++, link);
            else
                statement.bindNull(index++);
        }
        return index;
    }

    // Gives the links in slot order, as bindRow expects them. The related records must be written
    // first, since a new one has no row id to store before its insert.
    static QList<qint64> linkRowIds(const ManagedObjectData& data)
    {
        QList<qint64> links;
        if (data.m_links.isEmpty())
            return links;
        links.reserve(data.m_links.size());
        for (qsizetype slot = 0; slot < data.m_links.size(); ++slot)
            links.append(data.linkedRowId(int(slot)));
        return links;
    }

    // Turns the row the statement stands on into a record. The statement must have selected the
    // entity's column list, as columns are read by position; reading it runs no further SQL, so
    // callers can go on stepping the same statement.
    std::shared_ptr<ManagedObjectData> materialize(EntityState& s, SqlStatement& statement)
    {
        const qint64 rowId = statement.int64Value(0);
        // A row already in memory keeps its record, and the values just read are not copied over
        // it. Handles fetched at different times thus share one state, and a change made through
        // one is not lost to a later fetch.
        if (ManagedObjectData* live = s.live.value(rowId))
            return live->shared_from_this();
        auto data = std::make_shared<ManagedObjectData>(cell, s.entity);
        data->m_rowId = rowId;
        const qsizetype attributeCount = s.kinds.size();
        data->m_values.reserve(attributeCount);
        for (qsizetype i = 0; i < attributeCount; ++i)
            data->m_values.append(statement.value(int(i + 1), s.kinds.at(i)));
        const qsizetype linkCount = s.entity->toOneRelationships().size();
        data->m_links.resize(linkCount);
        for (qsizetype slot = 0; slot < linkCount; ++slot) {
            // Column 0 is the row id and the attributes follow it, so with three attributes the
            // link in slot 0 is column 4. A NULL column leaves the link at its empty state.
            const int column = int(attributeCount + slot + 1);
            if (!statement.isNull(column))
                data->m_links[slot].rowId = statement.int64Value(column);
        }
        // The map gets a bare pointer; m_listed makes forgetObject take the entry out again.
        // Values and links were filled in directly, so the new record is neither marked changed
        // nor queued.
        s.live.insert(rowId, data.get());
        data->m_listed = true;
        return data;
    }

    // Writes one record as an insert or update into the transaction the caller opened. The shared
    // pointer comes by reference on purpose: its use count tells whether anyone besides the queue
    // holds the record, and a copy made for the call would raise that count. A failure leaves the
    // change flags set, so the record can be written again later.
    bool writeObject(const std::shared_ptr<ManagedObjectData>& object)
    {
        ManagedObjectData& data = *object;
        // Counts as success, as there is nothing left to write: the record was deleted while it
        // waited, or was already written ahead of its turn because another record linked to it.
        if (data.m_deleted || !(data.m_needsInsert || data.m_needsUpdate))
            return true;
        // A record's related record is written first so its row id can be stored.
        for (const ManagedObjectData::Link& link : data.m_links) {
            if (link.object && !link.object->m_deleted && link.object->m_needsInsert) {
                if (!writeObject(link.object))
                    return false;
            }
        }
        EntityState& s = state(data.m_entity);
        // Taken only after the loop above has written new related records, so their fresh row ids
        // are in the list.
        const QList<qint64> links = linkRowIds(data);
        if (data.m_needsInsert) {
            SqlStatement* statement = insertStatement(s);
            if (!statement)
                return fail(coordinator->lastError());
            statement->bindNull(1);
            bindRow(*statement, 2, data.m_values, links);
            if (statement->step() != SqlStatement::Step::Done)
                return failWith(*statement);
            statement->rewind();
            // Read before any other insert runs on the connection, as it names the last one.
            // Related records were inserted before this row, so it is this record's id.
            data.m_rowId = coordinator->lastInsertRowId();
            // A new record that only the queue holds goes with the queue, unseen: listing it
            // would only be undone (an import of thousands of records keeps no handles).
            if (object.use_count() > 1) {
                s.live.insert(data.m_rowId, &data);
                data.m_listed = true;
            }
            recordRow(WriteRecord::Kind::Insert, data, links);
        } else {
            // Only what changed: the attributes set since the last write and, when one was
            // set, the links. A replay writes the whole row from its record.
            const bool withLinks = data.m_linksChanged && !s.entity->toOneRelationships().isEmpty();
            QList<int> changed;
            // Names the set of changed columns. With attributes 1 and 258 and the links changed,
            // the bytes are 1, 0, 2, 1 and then L, since 258 is 1 * 256 + 2. Attributes alone give
            // an even length and links an odd one, so no two sets share a key.
            QByteArray key;
            key.reserve(qsizetype(2 * data.m_changedValues.size() + 1));
            for (size_t i = 0; i < data.m_changedValues.size(); ++i) {
                if (data.m_changedValues[i]) {
                    changed.append(int(i));
                    // Two bytes an attribute: a key of the set, not a text.
                    key.append(char(i & 0xff)).append(char((i >> 8) & 0xff));
                }
            }
            if (withLinks)
                key.append('L');
            SqlStatement* statement = nullptr;
            int last = 1;
            if (!key.isEmpty()) {
                statement = updateChangedStatement(s, key, changed, withLinks);
                if (!statement)
                    return fail(coordinator->lastError());
                // The changed indexes are in ascending order, the same as the assignments of the
                // statement. With two changed attributes and one link, positions 1 to 3 are filled
                // here and the row id goes to 4.
                for (const int index : std::as_const(changed))
                    statement->bindValue(last++, data.m_values.at(index));
                if (withLinks)
                    last = bindRow(*statement, last, {}, links);
            } else {
                // The record is marked for an update, but no attribute is flagged and no link
                // change is to be written. Nothing tells which column differs, so the whole row is
                // written.
                statement = updateStatement(s);
                if (!statement)
                    return fail(coordinator->lastError());
                last = bindRow(*statement, 1, data.m_values, links);
            }
            statement->bindInt64(last, data.m_rowId);
            if (statement->step() != SqlStatement::Step::Done)
                return failWith(*statement);
            statement->rewind();
            // The log gets the whole list of values and links although the statement may have
            // written a few columns, because replay() has just the whole-row update to work with.
            recordRow(WriteRecord::Kind::Update, data, links);
        }
        // Reached after the store took the row and not before: clearing the flags earlier would
        // lose the change when the step fails.
        data.m_needsInsert = false;
        data.m_needsUpdate = false;
        data.m_linksChanged = false;
        data.m_changedValues.clear();
        touched.insert(data.m_entity->index());
        return true;
    }

    // Runs one statement that yields no rows. On success it is added to records, if given; a
    // replay passes null, since it walks the log and must not add to it.
    bool runSql(const QString& sql, const QVariantList& arguments,
                std::vector<WriteRecord>* records)
    {
        SqlStatement* statement = coordinator->cachedStatement(sql);
        if (!statement)
            return fail(coordinator->lastError());
        // List positions count from 0, SQL placeholders from 1.
        for (qsizetype i = 0; i < arguments.size(); ++i)
            statement->bindValue(int(i + 1), arguments.at(i));
        if (statement->step() != SqlStatement::Step::Done)
            return failWith(*statement);
        statement->reset();
        if (records)
            records->push_back({WriteRecord::Kind::Sql, -1, 0, {}, {}, sql, arguments});
        return true;
    }

    // Makes the logged writes again in a new transaction, in their old order. It is all or
    // nothing: when one fails, the transaction is rolled back, and the log and needsReplay stay as
    // they were, so the next flush starts again from the first write.
    bool replay()
    {
        if (!coordinator->execute(QStringLiteral("BEGIN")))
            return fail(coordinator->lastError());
        inTransaction = true;
        for (const WriteRecord& record : std::as_const(log)) {
            bool ok = true;
            if (record.kind == WriteRecord::Kind::Sql) {
                ok = runSql(record.sql, record.arguments, nullptr);
            } else {
                EntityState& s = entities[size_t(record.entity)];
                SqlStatement* statement = record.kind == WriteRecord::Kind::Insert
                                              ? insertStatement(s)
                                              : updateStatement(s);
                if (!statement) {
                    ok = fail(coordinator->lastError());
                } else {
                    if (record.kind == WriteRecord::Kind::Insert) {
                        // The first insert let the store choose the id; this one has to bring back
                        // the same id, because logged links and the records in memory already
                        // refer to it.
                        statement->bindInt64(1, record.rowId);
                        bindRow(*statement, 2, record.values, record.links);
                    } else {
                        const int last = bindRow(*statement, 1, record.values, record.links);
                        statement->bindInt64(last, record.rowId);
                    }
                    // The message is read by fail() before the reset below. There is no need to
                    // look for a lost transaction here, as the failure path ends this one anyway.
                    ok = statement->step() == SqlStatement::Step::Done ||
                         fail(statement->errorMessage());
                    statement->reset();
                }
            }
            if (!ok) {
                const QString error = lastError;
                coordinator->execute(QStringLiteral("ROLLBACK"));
                inTransaction = false;
                lastError = error;
                return false;
            }
        }
        needsReplay = false;
        return true;
    }

    // Writes every pending insert and update into the open transaction.
    bool flush()
    {
        if (!ensureOpen())
            return false;
        // Both refusals hold until the bulk change is wound up. They keep later writes, and the
        // fetches that flush first, from working on a store that holds part of a change.
        if (bulkLost)
            return fail(QStringLiteral("the bulk change was lost with its transaction"));
        if (bulkFailed)
            return fail(QStringLiteral("the bulk change is incomplete after a failed store call"));
        // Comes before the test for an empty queue: even with nothing pending, a fetch has to see
        // the writes the lost transaction held.
        if (needsReplay && !replay())
            return false;
        // Leaves without opening a transaction. Callers that write statements of their own
        // therefore call ensureTransaction() after a flush.
        if (pending.isEmpty())
            return true;
        if (!ensureTransaction())
            return false;
        // Room in the replay log for a write of each, growing as a push would.
        if (logging() && log.capacity() - log.size() < size_t(pending.size()))
            log.reserve(std::max(log.size() + size_t(pending.size()), 2 * log.capacity()));
        // The loop variable is a reference into the queue, so nothing called from here may add to
        // the queue while it runs. Records can be written out of turn through the links of others;
        // writeObject passes over those when their place comes up.
        for (qsizetype i = 0; i < pending.size(); ++i) {
            const std::shared_ptr<ManagedObjectData>& data = pending.at(i);
            if (!writeObject(data)) {
                // What was written leaves the queue, and takes back its kept texts: one written
                // ahead of its turn (for another's link) did not get to do it in this loop.
                pending.removeIf([](const std::shared_ptr<ManagedObjectData>& queued) {
                    // The same test by which writeObject skips a record. The record that failed
                    // and those after it keep their flags, and so stay queued for another try.
                    const bool done =
                        queued->m_deleted || !(queued->m_needsInsert || queued->m_needsUpdate);
                    if (done)
                        unqueue(queued);
                    return done;
                });
                return false;
            }
            // A written record that stays (someone holds it) takes back its kept texts: they go
            // when the transaction ends.
            if (data.use_count() > 1)
                data->takeBackKeptTexts();
        }
        // The flag must go with the queue entry. A record that kept it would look queued to
        // markChanged, and its next change would not be written.
        for (const auto& data : std::as_const(pending))
            data->m_queued = false;
        pending.clear();
        // Inside a bulk change nothing written is kept for a replay: the texts kept for the
        // rows just written are not needed any more.
        if (!logging() && log.empty())
            keptTexts.clear();
        return true;
    }

    // Ends the transaction and, on success, drops the log and the kept texts. On failure the log
    // stays, as its writes are still owed to the store.
    bool commit()
    {
        if (!inTransaction) {
            // flush() has run before this and opens a transaction for anything it writes or
            // replays, so without one there is no write waiting and the log can go.
            clearLog();
            return true;
        }
        // Stands in for a failed COMMIT when a fault was requested. It leaves the flags as a
        // transaction lost by the store would: logged writes are due for a replay, unlogged ones
        // make the bulk change lost.
        if (StoreFaultInjection::consumeCommit()) {
            // As an I/O error at commit does: the transaction is rolled back.
            coordinator->execute(QStringLiteral("ROLLBACK"));
            inTransaction = false;
            needsReplay = !log.empty();
            if (unloggedWrites)
                bulkLost = true;
            unloggedWrites = false;
            return fail(QStringLiteral("disk I/O error (injected at commit)"));
        }
        if (!coordinator->execute(QStringLiteral("COMMIT"))) {
            // The text is taken before the state of the transaction is checked. A COMMIT can also
            // fail with the transaction still open, for instance when the database is busy; then
            // the flag and the log stay, and the next save tries the commit again.
            const QString error = coordinator->lastError();
            noticeLostTransaction();
            return fail(error);
        }
        inTransaction = false;
        clearLog();
        unloggedWrites = false;
        return true;
    }

    // Makes a record read as absent for its handles and takes it off the live map. Loops over that
    // map therefore walk a copy. The values are emptied one by one and keep their number, so
    // indexes into them stay valid. The record may remain in the queue, where the writing code
    // passes over it.
    void markDeleted(ManagedObjectData& data)
    {
        if (data.m_deleted)
            return;
        // Remembered while a scope is open, so that undoing the scope can read the row again into
        // the same record and its handles come back to life.
        if (inScope)
            scopeDeleted.push_back(data.weak_from_this());
        data.m_deleted = true;
        data.m_needsInsert = false;
        data.m_needsUpdate = false;
        for (QVariant& value : data.m_values)
            value = QVariant();
        // The values are gone, and with them any use of the kept texts, so there is nothing to
        // take back later.
        data.m_keepsTexts = false;
        for (ManagedObjectData::Link& link : data.m_links)
            link = {};
        if (data.m_listed) {
            EntityState& s = state(data.m_entity);
            // Removes the entry only if it is this record's own; an entry of another record for
            // the same row id must stay.
            if (s.live.value(data.m_rowId) == &data)
                s.live.remove(data.m_rowId);
            data.m_listed = false;
        }
    }

    // Notes what a nullify rule cleared in the store: entity and slot name the to-one side that
    // pointed, parent is the id of the row it pointed at. The records in memory are brought in
    // line from these notes once the deletion has succeeded.
    struct Nullified
    {
        int entity;
        int slot;
        qint64 parent;
    };

    // Deletes one row after the rows its cascade rules take along; nullify rules clear the
    // inverse column of the related rows.
    bool deleteRow(int entityIndex, qint64 rowId, std::vector<WriteRecord>& records,
                   QList<std::pair<int, qint64>>& deleted, QList<Nullified>& nullified,
                   QSet<std::pair<int, qint64>>& visited)
    {
        // Ends cascades that come back to a row, and lets the same row be asked for twice. The row
        // is entered before its children are visited; entering it afterwards would let a circle of
        // rules run without end.
        if (visited.contains({entityIndex, rowId}))
            return true;
        visited.insert({entityIndex, rowId});
        const ManagedObjectModel& model = coordinator->managedObjectModel();
        const EntityDescription& entity = model.entityAt(entityIndex);
        // To-one relationships need no work, as their column goes with the row. For a to-many one
        // the pointing column is in the other entity's table, so its rows have to be deleted or
        // cleared.
        for (const RelationshipDescription& relationship : entity.relationships()) {
            if (!relationship.isToMany())
                continue;
            const EntityDescription* destination =
                model.entity(relationship.destinationEntityName());
            const int inverse = destination->relationshipIndex(relationship.inverseName());
            const QString table = SqlQueryBuilder::quoted(destination->name());
            const QString column = SqlQueryBuilder::quoted(relationship.inverseName());
            if (relationship.deleteRule() == RelationshipDescription::DeleteRule::Cascade) {
                SqlStatement* children = coordinator->cachedStatement(
                    QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE %2=?").arg(table, column));
                if (!children)
                    return fail(coordinator->lastError());
                children->bindInt64(1, rowId);
                // The ids are collected and the statement is reset before going deeper. A child of
                // the same entity runs the same SQL text and may get the same cached statement,
                // which must not still be stepping through this result.
                QList<qint64> childRows;
                for (;;) {
                    const SqlStatement::Step step = children->step();
                    if (step == SqlStatement::Step::Done)
                        break;
                    if (step == SqlStatement::Step::Error)
                        return failWith(*children);
                    childRows.append(children->int64Value(0));
                }
                children->reset();
                for (const qint64 child : std::as_const(childRows)) {
                    if (!deleteRow(destination->index(), child, records, deleted, nullified,
                                   visited))
                        return false;
                }
            } else {
                if (!runSql(QStringLiteral("UPDATE %1 SET %2=NULL WHERE %2=?").arg(table, column),
                            {rowId}, &records))
                    return false;
                // The inverse is a to-one relationship of the destination; its slot is the
                // position of that link in a record's list of links, which counts the to-one
                // relationships and not the others.
                nullified.append({destination->index(), destination->toOneSlot(inverse), rowId});
            }
        }
        // Runs after the children, so no row points at a deleted one in between. A parent row 7
        // with cascade children 3 and 4 gives the deletes 3, 4, 7, and the log replays them in
        // that order.
        if (!runSql(QStringLiteral("DELETE FROM %1 WHERE \"Z_PK\"=?")
                        .arg(SqlQueryBuilder::quoted(entity.name())),
                    {rowId}, &records))
            return false;
        deleted.append({entityIndex, rowId});
        touched.insert(entityIndex);
        return true;
    }

    // Runs deletions inside a savepoint of the open transaction: all of them or, when one
    // fails, none. Their writes join the replay log (or mark unlogged writes in a bulk change).
    template<typename Work> bool inSavepoint(std::vector<WriteRecord>& records, Work&& work)
    {
        // Related records may still be pending; once written, the rules find them in the store.
        if (!flush() || !ensureTransaction())
            return false;
        // The savepoint covers the deletion alone. Records flushed just before stay written in the
        // transaction when the deletion fails.
        if (!coordinator->execute(QStringLiteral("SAVEPOINT ") + g_savepoint))
            return fail(coordinator->lastError());
        // Kept because the work marks entities as it goes; when it is undone, a later save must
        // not report entities whose rows did not change.
        const EntitySet touchedBefore = touched;
        if (!work()) {
            const QString error = lastError;
            // ROLLBACK TO undoes the work but leaves the savepoint open, so the RELEASE is needed
            // too. If the store dropped the whole transaction on the failure, both find nothing,
            // and the check that follows schedules the replay.
            coordinator->execute(QStringLiteral("ROLLBACK TO ") + g_savepoint);
            coordinator->execute(QStringLiteral("RELEASE ") + g_savepoint);
            noticeLostTransaction();
            touched = touchedBefore;
            lastError = error;
            return false;
        }
        // Folds the deletion into the surrounding transaction; it is not stored for good until the
        // commit.
        coordinator->execute(QStringLiteral("RELEASE ") + g_savepoint);
        if (logging())
            log.insert(log.end(), std::make_move_iterator(records.begin()),
                       std::make_move_iterator(records.end()));
        else
            unloggedWrites = true;
        return true;
    }

    // Whether the delete rules from this entity reach every entity at most once. Then a
    // statement per entity and relationship does what the rules do row by row: no statement
    // changes a row that a later one selects by.
    bool deleteRulesFormATree(int entityIndex, QSet<int>& reached) const
    {
        // The set is shared by the whole walk, so an entity reached along two paths counts as well
        // as a circle. Example: A cascades to B, and both A and B have a nullify rule to C. One of
        // the two adds C, the other finds it there, and the answer is false.
        if (reached.contains(entityIndex))
            return false;
        reached.insert(entityIndex);
        const ManagedObjectModel& model = coordinator->managedObjectModel();
        for (const RelationshipDescription& relationship :
             model.entityAt(entityIndex).relationships()) {
            if (!relationship.isToMany())
                continue;
            const int destination = model.entity(relationship.destinationEntityName())->index();
            if (relationship.deleteRule() == RelationshipDescription::DeleteRule::Cascade) {
                if (!deleteRulesFormATree(destination, reached))
                    return false;
            } else if (reached.contains(destination)) {
                return false;
            } else {
                reached.insert(destination);
            }
        }
        return true;
    }

    // What a bulk deletion did to rows that have records in memory.
    struct BulkDeletion
    {
        // Ids of the deleted rows of one entity. Gathered only when that entity had live records,
        // as nothing else in memory needs marking.
        struct Rows
        {
            int entity;
            QSet<qint64> ids;
        };
        // The to-one slot of one entity that was cleared, and the ids of the deleted rows it may
        // have pointed at; live records linking to one of them lose that link.
        struct Links
        {
            int entity;
            int slot;
            QSet<qint64> parents;
        };
        QList<Rows> deleted;
        QList<Links> nullified;
    };

    // The row ids a selection picks.
    bool selectIds(const QString& selection, const QVariantList& values, QSet<qint64>& ids)
    {
        // Adds to the set it is given. It has to run before the statements that delete or clear
        // the rows, because the selection would no longer find them afterwards.
        SqlStatement* statement = coordinator->cachedStatement(selection);
        if (!statement)
            return fail(coordinator->lastError());
        for (qsizetype i = 0; i < values.size(); ++i)
            statement->bindValue(int(i + 1), values.at(i));
        for (;;) {
            const SqlStatement::Step step = statement->step();
            if (step == SqlStatement::Step::Done)
                break;
            if (step == SqlStatement::Step::Error)
                return failWith(*statement);
            ids.insert(statement->int64Value(0));
        }
        statement->reset();
        return true;
    }

    // Deletes the rows a selection (SQL that yields row ids, with its values) picks, after the
    // rows their cascade rules take along; nullify rules clear the inverse column of the rows
    // that point at them. The row ids are read back only for entities with records in memory.
    bool deleteSelection(int entityIndex, const QString& selection, const QVariantList& values,
                         std::vector<WriteRecord>& records, BulkDeletion& deletion)
    {
        // Works with one statement per rule, not per row. It calls itself for cascade rules with
        // no check for a circle, so deleteRulesFormATree must have said yes for this entity first.
        const ManagedObjectModel& model = coordinator->managedObjectModel();
        const EntityDescription& entity = model.entityAt(entityIndex);
        for (const RelationshipDescription& relationship : entity.relationships()) {
            if (!relationship.isToMany())
                continue;
            const EntityDescription* destination =
                model.entity(relationship.destinationEntityName());
            const QString table = SqlQueryBuilder::quoted(destination->name());
            const QString column = SqlQueryBuilder::quoted(relationship.inverseName());
            if (relationship.deleteRule() == RelationshipDescription::DeleteRule::Cascade) {
                // The selection is wrapped once per cascade level: children are the rows whose
                // inverse column is IN (parents), grandchildren those IN (children). Just the
                // innermost selection has placeholders, so the same values are passed down
                // unchanged.
                const QString children = QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE %2 IN (%3)")
                                             .arg(table, column, selection);
                if (!deleteSelection(destination->index(), children, values, records, deletion))
                    return false;
                continue;
            }
            // With no live record of the destination there is no link in memory to clear, and
            // reading the ids would cost a query for nothing.
            if (!entities[size_t(destination->index())].live.isEmpty()) {
                BulkDeletion::Links cleared{destination->index(),
                                            destination->toOneSlot(destination->relationshipIndex(
                                                relationship.inverseName())),
                                            {}};
                if (!selectIds(selection, values, cleared.parents))
                    return false;
                deletion.nullified.append(std::move(cleared));
            }
            if (!runSql(QStringLiteral("UPDATE %1 SET %2=NULL WHERE %2 IN (%3)")
                            .arg(table, column, selection),
                        values, &records))
                return false;
        }
        // Read before the DELETE, for afterwards the selection would pick no rows and the live
        // records would go on showing deleted data.
        if (!entities[size_t(entityIndex)].live.isEmpty()) {
            BulkDeletion::Rows rows{entityIndex, {}};
            if (!selectIds(selection, values, rows.ids))
                return false;
            deletion.deleted.append(std::move(rows));
        }
        if (!runSql(QStringLiteral("DELETE FROM %1 WHERE \"Z_PK\" IN (%2)")
                        .arg(SqlQueryBuilder::quoted(entity.name()), selection),
                    values, &records))
            return false;
        touched.insert(entityIndex);
        return true;
    }

    // A bulk change whose rows the store refused: its transaction goes, so the store holds what
    // it held before the bulk change; its end reports the loss.
    void loseBulkChange()
    {
        // Called once a bulk row was refused. The failure may already have cost the transaction,
        // so the rollback depends on the flag; the loss is marked in either case, and
        // readyForBulkRow() turns away the rows that follow.
        if (inTransaction) {
            coordinator->execute(QStringLiteral("ROLLBACK"));
            inTransaction = false;
        }
        needsReplay = !log.empty();
        unloggedWrites = false;
        bulkLost = true;
    }
};

ManagedObjectContext::ManagedObjectContext(PersistentStoreCoordinator* coordinator, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    // The coordinator must come with its model ready, as the per-entity tables, column lists and
    // kinds are worked out here once and not refreshed later.
    Q_ASSERT(coordinator);
    d->coordinator = coordinator;
    d->cell = std::make_shared<ManagedObjectContext*>(this);
    m_keptTexts = &d->keptTexts;
    const ManagedObjectModel& model = coordinator->managedObjectModel();
    // Gets its final size at once; state() hands out pointers into this vector, which a later
    // growth would leave dangling.
    d->entities.resize(size_t(model.entityCount()));
    for (int e = 0; e < model.entityCount(); ++e) {
        EntityState& s = d->entities[size_t(e)];
        s.entity = &model.entityAt(e);
        s.table = SqlQueryBuilder::quoted(s.entity->name());
        s.columns = SqlQueryBuilder::columnList(*s.entity);
        for (const AttributeDescription& attribute : s.entity->attributes())
            s.kinds.append(attribute.kind());
    }
}

ManagedObjectContext::~ManagedObjectContext()
{
    // Unsaved changes go with the context.
    if (d->inTransaction)
        d->coordinator->execute(QStringLiteral("ROLLBACK"));
    *d->cell = nullptr;
    // The cell is already null here, so a record that dies with the queue finds no context through
    // it. Records that handles still hold take back their texts first, because the kept texts end
    // with this context.
    for (const auto& data : std::as_const(d->pending))
        Private::unqueue(data);
    d->pending.clear();
}

PersistentStoreCoordinator* ManagedObjectContext::persistentStoreCoordinator() const
{
    return d->coordinator;
}

const ManagedObjectModel& ManagedObjectContext::managedObjectModel() const
{
    return d->coordinator->managedObjectModel();
}

QString ManagedObjectContext::lastError() const
{
    return d->lastError;
}

// The new record just joins the queue; its row id stays 0 until a fetch, a save or a deletion
// flushes. An unknown entity name gives a null handle and a logged warning, but leaves lastError()
// alone and does not fail a bulk change.
ManagedObject ManagedObjectContext::insertNewObject(const QString& entityName)
{
    Q_ASSERT(MainQueue::isMainThread());
    EntityState* s = d->state(entityName);
    if (!s) {
        qCWarning(lcStoreContext) << "no entity named" << entityName;
        return {};
    }
    auto data = std::make_shared<ManagedObjectData>(d->cell, s->entity);
    // Made at its size: no growth step for a list that never grows.
    data->m_values = QList<QVariant>(s->kinds.size());
    if (const qsizetype links = s->entity->toOneRelationships().size())
        data->m_links.resize(links);
    data->m_needsInsert = true;
    data->m_queued = true;
    // Noted when the scope is open, so that undoing it can turn this record's handles into deleted
    // ones.
    if (d->inScope)
        d->scopeInserted.push_back(data);
    // The handle is made before the pointer is moved into the queue, which leaves data empty.
    ManagedObject object(data);
    d->pending.append(std::move(data));
    return object;
}

// Queues a record once, however many changes follow. A new record stays an insert, since its
// insert writes the values it has at that time. A deleted record is left alone, so a late change
// cannot bring its row back.
void ManagedObjectContext::markChanged(ManagedObjectData& data)
{
    if (data.m_deleted)
        return;
    if (!data.m_needsInsert)
        data.m_needsUpdate = true;
    if (!data.m_queued) {
        data.m_queued = true;
        d->pending.append(data.shared_from_this());
    }
}

// Takes a record off the live map, whose bare pointer must not outlive it. The entry is found by
// row id, so this has to run before the id is changed, and it is erased only if it is this
// record's own.
void ManagedObjectContext::forgetObject(ManagedObjectData* data)
{
    if (!data->m_listed)
        return;
    data->m_listed = false;
    EntityState& s = d->state(data->m_entity);
    const auto it = s.live.find(data->m_rowId);
    if (it != s.live.end() && it.value() == data)
        s.live.erase(it);
}

bool ManagedObjectContext::deleteObject(const ManagedObject& object)
{
    return deleteObjects({object});
}

// Deletes the given records and what their rules take along, all or none. Null handles, records
// already deleted and those of another context are skipped; if nothing is left, that is a success.
// The store is changed first, and records in memory follow after it succeeded.
bool ManagedObjectContext::deleteObjects(const QList<ManagedObject>& objects)
{
    Q_ASSERT(MainQueue::isMainThread());
    QList<std::shared_ptr<ManagedObjectData>> targets;
    for (const ManagedObject& object : objects) {
        if (object.m_data && !object.m_data->m_deleted && object.managedObjectContext() == this)
            targets.append(object.m_data);
    }
    if (targets.isEmpty())
        return true;
    std::vector<WriteRecord> records;
    QList<std::pair<int, qint64>> deleted;
    QList<Private::Nullified> nullified;
    QSet<std::pair<int, qint64>> visited;
    // The row ids are read inside the work, after inSavepoint has flushed. A record that was new
    // until then has 0 before that and its real id here.
    const bool done = d->inSavepoint(records, [&] {
        for (const auto& target : std::as_const(targets)) {
            if (!d->deleteRow(target->m_entity->index(), target->m_rowId, records, deleted,
                              nullified, visited))
                return false;
        }
        return true;
    });
    if (!done)
        return false;
    // The list also holds rows taken along by cascade rules; those with no record in memory are
    // simply not found in the map.
    for (const auto& [entityIndex, rowId] : std::as_const(deleted)) {
        if (ManagedObjectData* live = d->entities[size_t(entityIndex)].live.value(rowId))
            d->markDeleted(*live);
    }
    // Many targets were marked just above, and markDeleted returns at once for them; this makes
    // sure that each record passed in ends up deleted, listed or not.
    for (const auto& target : std::as_const(targets))
        d->markDeleted(*target);
    // The store already holds NULL for these links, so the records are not marked as changed.
    // Deleting parent 7 empties the slot in live records that link to 7 and leaves a link to 8 as
    // it is. Walking the map itself is fine, as no entry is removed.
    for (const Private::Nullified& cleared : std::as_const(nullified)) {
        for (ManagedObjectData* live : std::as_const(d->entities[size_t(cleared.entity)].live)) {
            if (live->linkedRowId(cleared.slot) == cleared.parent)
                live->m_links[cleared.slot] = {};
        }
    }
    return true;
}

bool ManagedObjectContext::deleteMatchingObjects(const FetchRequest& request)
{
    Q_ASSERT(MainQueue::isMainThread());
    EntityState* s = d->state(request.entityName());
    if (!s)
        return d->fail(QStringLiteral("no entity named %1").arg(request.entityName()));
    QString selection;
    QVariantList values;
    QString error;
    // Asks for the row id alone, because the resulting SQL is used as a subquery inside IN (...),
    // which takes a single column.
    if (!SqlQueryBuilder::select(*s->entity, QStringLiteral("\"Z_PK\""), request, selection, values,
                                 &error))
        return d->fail(error);
    QSet<int> reached;
    if (!d->deleteRulesFormATree(s->entity->index(), reached)) {
        // A rule that comes back to an entity already reached: the rules run row by row.
        bool ok = false;
        // Loads the matching records and lets deleteRow follow the rules, where each row is
        // visited once. A failed fetch must not pass for an empty match, hence the separate flag.
        const QList<ManagedObject> matching = executeFetchRequest(request, &ok);
        return ok && deleteObjects(matching);
    }
    std::vector<WriteRecord> records;
    Private::BulkDeletion deletion;
    const bool done = d->inSavepoint(records, [&] {
        return d->deleteSelection(s->entity->index(), selection, values, records, deletion);
    });
    if (!done)
        return false;
    // The records in memory follow the store: links to deleted rows cleared, rows deleted.
    for (const Private::BulkDeletion::Links& cleared : std::as_const(deletion.nullified)) {
        for (ManagedObjectData* live : std::as_const(d->entities[size_t(cleared.entity)].live)) {
            if (cleared.parents.contains(live->linkedRowId(cleared.slot)))
                live->m_links[cleared.slot] = {};
        }
    }
    for (const Private::BulkDeletion::Rows& rows : std::as_const(deletion.deleted)) {
        // A copy, as markDeleted takes the records out of the map being walked.
        const QList<ManagedObjectData*> live = d->entities[size_t(rows.entity)].live.values();
        for (ManagedObjectData* data : live) {
            if (rows.ids.contains(data->m_rowId))
                d->markDeleted(*data);
        }
    }
    return true;
}

bool ManagedObjectContext::deleteAllObjects(const QString& entityName)
{
    Q_ASSERT(MainQueue::isMainThread());
    EntityState* s = d->state(entityName);
    if (!s)
        return d->fail(QStringLiteral("no entity named %1").arg(entityName));
    // An entity with to-many relationships has delete rules to follow, so it takes the general way
    // with a request that has no predicate.
    if (s->entity->hasToMany())
        return deleteMatchingObjects(FetchRequest(entityName));
    // No record points at this entity (only to-many sides are pointed at), so one statement does.
    if (!d->flush() || !d->ensureTransaction())
        return false;
    // A single statement either happens or does not, so it needs no savepoint and can go straight
    // into the log. Inside a bulk change it gets no record, and the flag below stands for it
    // instead.
    if (!d->runSql(QStringLiteral("DELETE FROM %1").arg(s->table), {},
                   d->logging() ? &d->log : nullptr))
        return false;
    if (!d->logging())
        d->unloggedWrites = true;
    d->touched.insert(s->entity->index());
    const QList<ManagedObjectData*> live = s->live.values();
    for (ManagedObjectData* data : live)
        d->markDeleted(*data);
    return true;
}

// Empties several entities as one unit: a single savepoint covers them, so a failure at the last
// one also brings back the rows of the first. An unknown name fails before anything is changed.
bool ManagedObjectContext::deleteAllObjects(const QStringList& entityNames)
{
    Q_ASSERT(MainQueue::isMainThread());
    QList<EntityState*> states;
    for (const QString& name : entityNames) {
        EntityState* s = d->state(name);
        if (!s)
            return d->fail(QStringLiteral("no entity named %1").arg(name));
        states.append(s);
    }
    if (!d->flush() || !d->ensureTransaction())
        return false;
    const QString savepoint = QStringLiteral("kv_delete_all");
    if (!d->coordinator->execute(QStringLiteral("SAVEPOINT ") + savepoint))
        return d->fail(d->coordinator->lastError());
    // The rows go first; the records in memory follow only once every entity is empty.
    std::vector<WriteRecord> records;
    QList<std::pair<int, qint64>> deleted;
    QList<Private::Nullified> nullified;
    QSet<std::pair<int, qint64>> visited;
    // Entities emptied by one plain DELETE. Their rows do not appear in the list of deleted ids,
    // so their live records are found through this list at the end.
    QList<EntityState*> emptied;
    const EntitySet touchedBefore = d->touched;
    bool ok = true;
    for (EntityState* s : std::as_const(states)) {
        const int index = s->entity->index();
        if (!s->entity->hasToMany()) {
            ok = d->runSql(QStringLiteral("DELETE FROM %1").arg(s->table), {}, &records);
            if (ok) {
                d->touched.insert(index);
                emptied.append(s);
            }
        } else {
            // The delete rules have to run for each row here, so the records are fetched. The rows
            // removed so far in this savepoint no longer show up in the fetch.
            bool fetched = false;
            const QList<ManagedObject> all =
                executeFetchRequest(FetchRequest(s->entity->name()), &fetched);
            ok = fetched;
            for (const ManagedObject& object : all) {
                if (!ok)
                    break;
                // Records in memory are marked only after the whole unit succeeded, so this test
                // does not see rows that a cascade took earlier in the loop; the visited set
                // inside deleteRow catches those.
                if (!object.m_data->m_deleted)
                    ok = d->deleteRow(index, object.m_data->m_rowId, records, deleted, nullified,
                                      visited);
            }
        }
        if (!ok)
            break;
    }
    if (!ok) {
        const QString error = d->lastError;
        // Undoes the rows of each entity handled so far. No record in memory was touched yet, so
        // they need no repair.
        d->coordinator->execute(QStringLiteral("ROLLBACK TO ") + savepoint);
        d->coordinator->execute(QStringLiteral("RELEASE ") + savepoint);
        d->noticeLostTransaction();
        d->touched = touchedBefore;
        d->lastError = error;
        return false;
    }
    d->coordinator->execute(QStringLiteral("RELEASE ") + savepoint);
    if (d->logging())
        d->log.insert(d->log.end(), std::make_move_iterator(records.begin()),
                      std::make_move_iterator(records.end()));
    else
        d->unloggedWrites = true;
    // From here on the store has accepted the whole unit, and memory may follow.
    for (EntityState* s : std::as_const(emptied)) {
        const QList<ManagedObjectData*> live = s->live.values();
        for (ManagedObjectData* data : live)
            d->markDeleted(*data);
    }
    for (const auto& [entityIndex, rowId] : std::as_const(deleted)) {
        if (ManagedObjectData* live = d->entities[size_t(entityIndex)].live.value(rowId))
            d->markDeleted(*live);
    }
    for (const Private::Nullified& cleared : std::as_const(nullified)) {
        for (ManagedObjectData* live : std::as_const(d->entities[size_t(cleared.entity)].live)) {
            if (live->linkedRowId(cleared.slot) == cleared.parent)
                live->m_links[cleared.slot] = {};
        }
    }
    return true;
}

// Throws away what is not committed and makes the records in memory read as deleted, also those
// that were unchanged. Callers have to fetch again. To undo a unit of work and keep handles
// usable, rollbackChangeScope() reads the rows back instead.
void ManagedObjectContext::rollback()
{
    Q_ASSERT(MainQueue::isMainThread());
    if (d->inTransaction) {
        d->coordinator->execute(QStringLiteral("ROLLBACK"));
        d->inTransaction = false;
    }
    d->clearLog();
    d->needsReplay = false;
    d->unloggedWrites = false;
    d->touched.clear();
    // Nothing in memory is known to match the store any more.
    const QList<std::shared_ptr<ManagedObjectData>> pending = d->pending;
    d->pending.clear();
    for (const auto& data : pending) {
        data->m_queued = false;
        d->markDeleted(*data);
    }
    for (EntityState& s : d->entities) {
        // Walks a copy, since marking a record removes its entry.
        const QList<ManagedObjectData*> live = s.live.values();
        for (ManagedObjectData* data : live)
            d->markDeleted(*data);
        s.live.clear();
    }
}

// Runs the request and gives one handle per row. An empty list can mean no match or a failure; ok
// tells them apart and is true only when the last row was read.
QList<ManagedObject> ManagedObjectContext::executeFetchRequest(const FetchRequest& request,
                                                               bool* ok)
{
    Q_ASSERT(MainQueue::isMainThread());
    if (ok)
        *ok = false;
    EntityState* s = d->state(request.entityName());
    if (!s) {
        d->fail(QStringLiteral("no entity named %1").arg(request.entityName()));
        return {};
    }
    // Unsaved inserts and updates are written to the open transaction first, so the query, which
    // runs in the store alone, finds them too.
    if (!d->flush())
        return {};
    QString sql;
    QVariantList values;
    QString error;
    // Selects the entity's full column list, the layout materialize reads by position.
    if (!SqlQueryBuilder::select(*s->entity, s->columns, request, sql, values, &error)) {
        d->fail(error);
        return {};
    }
    SqlStatement* statement = d->coordinator->cachedStatement(sql);
    if (!statement) {
        d->fail(d->coordinator->lastError());
        return {};
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        statement->bindValue(int(i + 1), values.at(i));
    QList<ManagedObject> result;
    for (;;) {
        const SqlStatement::Step step = statement->step();
        if (step == SqlStatement::Step::Done)
            break;
        // Rows read so far are dropped: a partial list would look like a full answer.
        if (step == SqlStatement::Step::Error) {
            d->failWith(*statement);
            return {};
        }
        result.append(ManagedObject(d->materialize(*s, *statement)));
    }
    statement->reset();
    if (ok)
        *ok = true;
    return result;
}

qint64 ManagedObjectContext::countForFetchRequest(const FetchRequest& request, bool* ok)
{
    Q_ASSERT(MainQueue::isMainThread());
    if (ok)
        *ok = false;
    EntityState* s = d->state(request.entityName());
    if (!s) {
        d->fail(QStringLiteral("no entity named %1").arg(request.entityName()));
        return 0;
    }
    if (!d->flush())
        return 0;
    QString sql;
    QVariantList values;
    QString error;
    if (!SqlQueryBuilder::count(*s->entity, request, sql, values, &error)) {
        d->fail(error);
        return 0;
    }
    SqlStatement* statement = d->coordinator->cachedStatement(sql);
    if (!statement) {
        d->fail(d->coordinator->lastError());
        return 0;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        statement->bindValue(int(i + 1), values.at(i));
    // A count yields exactly one row, even when it is 0, so anything else is an error here and not
    // an empty result.
    if (statement->step() != SqlStatement::Step::Row) {
        d->failWith(*statement);
        return 0;
    }
    const qint64 count = statement->int64Value(0);
    statement->reset();
    if (ok)
        *ok = true;
    return count;
}

// Gives each distinct value of one attribute with the number of matching records. The work is done
// in the store, so no records are loaded for it.
QList<QPair<QVariant, qint64>> ManagedObjectContext::countsGroupedBy(const FetchRequest& request,
                                                                     const QString& attribute,
                                                                     bool* ok)
{
    Q_ASSERT(MainQueue::isMainThread());
    if (ok)
        *ok = false;
    EntityState* s = d->state(request.entityName());
    if (!s) {
        d->fail(QStringLiteral("no entity named %1").arg(request.entityName()));
        return {};
    }
    if (!d->flush())
        return {};
    QString sql;
    QVariantList values;
    QString error;
    if (!SqlQueryBuilder::countGroupedBy(*s->entity, request, attribute, sql, values, &error)) {
        d->fail(error);
        return {};
    }
    SqlStatement* statement = d->coordinator->cachedStatement(sql);
    if (!statement) {
        d->fail(d->coordinator->lastError());
        return {};
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        statement->bindValue(int(i + 1), values.at(i));
    // The group value comes back as a bare column, so the attribute's kind is needed to read it as
    // records do.
    const AttributeDescription::Kind kind =
        s->entity->attributes().at(s->entity->attributeIndex(attribute)).kind();
    QList<QPair<QVariant, qint64>> result;
    for (;;) {
        const SqlStatement::Step step = statement->step();
        if (step == SqlStatement::Step::Done)
            break;
        if (step == SqlStatement::Step::Error) {
            d->failWith(*statement);
            return {};
        }
        // SQL puts rows without a value into one NULL group; it is given as an invalid QVariant,
        // the same as an absent value of a record.
        result.append({statement->isNull(0) ? QVariant() : statement->value(0, kind),
                       statement->int64Value(1)});
    }
    statement->reset();
    if (ok)
        *ok = true;
    return result;
}

// Writes that a fetch already flushed still count as changes until the commit, which is why the
// log and the bulk flag are checked besides the queue. Queued records that were deleted or already
// written do not count.
bool ManagedObjectContext::hasChanges() const
{
    if (!d->log.empty() || d->needsReplay || d->unloggedWrites)
        return true;
    for (const auto& data : std::as_const(d->pending)) {
        if (!data->m_deleted && (data->m_needsInsert || data->m_needsUpdate))
            return true;
    }
    return false;
}

// Counts logged records once, however often they were written, then each logged statement as one,
// then queued records not counted yet. A record inserted and updated twice, one delete statement
// and one waiting record make 1 + 1 + 1 = 3. Writes of a bulk change are not in the log and so not
// included.
int ManagedObjectContext::unsavedObjectCount() const
{
    QSet<std::pair<int, qint64>> written;
    int statements = 0;
    for (const WriteRecord& record : std::as_const(d->log)) {
        if (record.kind == WriteRecord::Kind::Sql)
            ++statements;
        else
            written.insert({record.entity, record.rowId});
    }
    int waiting = 0;
    for (const auto& data : std::as_const(d->pending)) {
        // A record that was written and then changed again is both logged and queued; the test
        // keeps it from counting twice. New records have row id 0, which no logged write has, so
        // each of them counts.
        if (!data->m_deleted && (data->m_needsInsert || data->m_needsUpdate) &&
            !written.contains({data->m_entity->index(), data->m_rowId}))
            ++waiting;
    }
    return static_cast<int>(written.size()) + statements + waiting;
}

// Writes the queue, commits, and then tells which entities changed. Inside a bulk change or a
// change scope it only flushes, because the commit belongs to whoever ends that unit; true then
// means written, not yet kept.
bool ManagedObjectContext::save()
{
    Q_ASSERT(MainQueue::isMainThread());
    if (d->bulkDepth > 0 || d->inScope)
        return d->flush();
    if (!hasChanges())
        return true;
    // On failure the log, the flags and the touched entities are left in place, so calling save()
    // again can finish the job.
    if (!d->flush() || !d->commit())
        return false;
    QStringList names;
    for (const int entity : d->touched.members())
        names.append(d->entities[size_t(entity)].entity->name());
    // Cleared before the signal, as a receiver may change records and save again; that save then
    // reports its own entities and not these once more.
    d->touched.clear();
    if (!names.isEmpty()) {
        names.sort();
        // Sent after the commit succeeded, with sorted names, so receivers get a stable order.
        emit didSave(names);
    }
    return true;
}

void ManagedObjectContext::beginBulkChange()
{
    Q_ASSERT(!d->inScope);
    // What is pending is committed first, so a lost bulk change loses nothing else.
    if (d->bulkDepth == 0)
        save();
    // Raised after the save, which would otherwise just flush. From here on writes are not logged
    // until the matching endBulkChange().
    ++d->bulkDepth;
}

bool ManagedObjectContext::endBulkChange()
{
    Q_ASSERT(d->bulkDepth > 0);
    // An inner end keeps the transaction open and reports whether its writes went through; the
    // outermost end decides about the whole.
    if (d->bulkDepth > 1) {
        --d->bulkDepth;
        return d->flush();
    }
    // The last writes still belong to the bulk change (no replay log), then one commit. Old rows
    // or new rows: a bulk change with a failed store call, or whose transaction the store lost,
    // or whose commit failed, leaves the store as it was before it.
    const bool complete = !d->bulkLost && !d->bulkFailed && d->flush();
    // Set to 0 between the last flush and the save, because save() commits only outside a bulk
    // change.
    d->bulkDepth = 0;
    if (complete && save())
        return true;
    // Also reached when the COMMIT itself failed. Unlogged rows cannot be written again, so the
    // change is given up as a whole.
    d->abandonBulk();
    return false;
}

// Gives the caller a statement of its own for inserting many rows without making records. Its
// placeholders are those of a normal insert: the row id, the attributes, the to-one row ids. Null
// when preparing failed, with the reason in lastError().
std::unique_ptr<SqlStatement> ManagedObjectContext::prepareBulkInsert(int entityIndex)
{
    std::unique_ptr<SqlStatement> statement =
        d->coordinator->prepare(Private::insertSql(d->entities[size_t(entityIndex)]));
    if (!statement)
        d->fail(d->coordinator->lastError());
    return statement;
}

// To be called before a bulk row is written: it makes sure a transaction is open and that earlier
// logged writes are back in it. It does not flush the queue, so records waiting there reach the
// store after these rows.
bool ManagedObjectContext::readyForBulkRow()
{
    Q_ASSERT(MainQueue::isMainThread());
    Q_ASSERT_X(d->bulkDepth > 0, "BulkRowWriter", "rows are written in bulk inside a bulk change");
    if (d->bulkDepth == 0)
        return d->fail(QStringLiteral("rows are written in bulk only inside a bulk change"));
    // Once lost, the rest of the bulk change fails quietly: the first failure was reported.
    if (d->bulkLost)
        return false;
    if (!d->ensureOpen())
        return false;
    if (d->needsReplay && !d->replay())
        return false;
    return d->ensureTransaction();
}

// Closes one bulk row: on success it returns the new row id, and on failure 0 after giving up the
// whole bulk change. The id is that of the last insert on the connection, so call this before the
// next one.
qint64 ManagedObjectContext::finishBulkRow(SqlStatement& statement, int entityIndex, bool written)
{
    if (!written) {
        // First the statement's message is read and reported, then the transaction goes; the other
        // way round the rollback would come before the message was taken.
        d->failWith(statement);
        d->loseBulkChange();
        return 0;
    }
    // Marks that the transaction holds rows with no log entry, so that save() sees something to
    // commit and a lost transaction is known to be beyond replay.
    d->unloggedWrites = true;
    d->touched.insert(entityIndex);
    return d->coordinator->lastInsertRowId();
}

// Follows a to-one link: first the record held by the link, then a live record of that row, then
// the store. Nothing is flushed, as a link with a row id names a row already written. An unknown
// or to-many name gives a null handle and a warning.
ManagedObject ManagedObjectContext::relatedObject(ManagedObjectData& data,
                                                  const QString& relationship)
{
    const int index = data.m_entity->relationshipIndex(relationship);
    if (index < 0 || data.m_entity->relationships().at(index).isToMany()) {
        qCWarning(lcStoreContext) << data.m_entity->name() << "has no to-one" << relationship;
        return {};
    }
    const ManagedObjectData::Link& link = data.m_links.at(data.m_entity->toOneSlot(index));
    // A link set in memory holds its record, which may be new and still without a row id, so it
    // has to be tried before the id. If that record was deleted since, the link reads as empty.
    if (link.object)
        return link.object->m_deleted ? ManagedObject() : ManagedObject(link.object);
    if (link.rowId == 0)
        return {};
    const EntityDescription* destination = managedObjectModel().entity(
        data.m_entity->relationships().at(index).destinationEntityName());
    EntityState& s = d->state(destination);
    if (ManagedObjectData* live = s.live.value(link.rowId))
        return ManagedObject(live->shared_from_this());
    SqlStatement* statement = d->selectOneStatement(s);
    if (!statement) {
        d->fail(d->coordinator->lastError());
        return {};
    }
    statement->bindInt64(1, link.rowId);
    ManagedObject result;
    const SqlStatement::Step step = statement->step();
    // No row means the linked row is gone, and the null handle is returned without an error. The
    // record read is not put into the link; later calls find it through the live map for as long
    // as someone holds it.
    if (step == SqlStatement::Step::Row)
        result = ManagedObject(d->materialize(s, *statement));
    else if (step == SqlStatement::Step::Error)
        d->failWith(*statement);
    statement->reset();
    return result;
}

void ManagedObjectContext::setRelatedObject(ManagedObjectData& data, const QString& relationship,
                                            const ManagedObject& object)
{
    const int index = data.m_entity->relationshipIndex(relationship);
    if (index < 0 || data.m_entity->relationships().at(index).isToMany()) {
        qCWarning(lcStoreContext) << data.m_entity->name() << "has no to-one" << relationship;
        return;
    }
    const RelationshipDescription& description = data.m_entity->relationships().at(index);
    // The target must be of exactly the entity the relationship names and belong to this context,
    // since the stored link is just a row id and means nothing in another table or store. A
    // mismatch leaves the old link as it was.
    if (!object.isNull() && (object.entityName() != description.destinationEntityName() ||
                             object.managedObjectContext() != this)) {
        qCWarning(lcStoreContext) << relationship << "cannot point at a" << object.entityName();
        return;
    }
    // The link takes the record along with its row id. The id of a new record is 0, and holding
    // the record keeps it alive until writeObject inserts it first and can store its id. A null or
    // deleted target empties the link.
    ManagedObjectData::Link& link = data.m_links[data.m_entity->toOneSlot(index)];
    if (object.isNull() || object.isDeleted())
        link = {};
    else
        link = {object.m_data->m_rowId, object.m_data};
    // Without this flag the update would leave out the link columns, as it writes only what is
    // marked as changed.
    data.m_linksChanged = true;
    markChanged(data);
}

QList<ManagedObject>
ManagedObjectContext::relatedObjects(ManagedObjectData& data, const QString& relationship,
                                     const QList<SortDescriptor>& sortDescriptors)
{
    const int index = data.m_entity->relationshipIndex(relationship);
    if (index < 0 || !data.m_entity->relationships().at(index).isToMany()) {
        qCWarning(lcStoreContext) << data.m_entity->name() << "has no to-many" << relationship;
        return {};
    }
    const RelationshipDescription& description = data.m_entity->relationships().at(index);
    // To-many relationships are not held in memory. They are asked for as the destination records
    // whose inverse points here, so the result includes unsaved links, which the fetch flushes
    // first. A failed fetch also gives an empty list, with the reason in lastError().
    FetchRequest request(description.destinationEntityName());
    // Built before the fetch writes pending records; the row id is read when the fetch binds.
    request.setPredicate(Predicate::equal(
        description.inverseName(), QVariant::fromValue(ManagedObject(data.shared_from_this()))));
    request.setSortDescriptors(sortDescriptors);
    return executeFetchRequest(request);
}

// Works as executeFetchRequest does, but reads just the ids and makes no records, which suits long
// lists of which few rows are needed. existingObjects turns ids into records.
QList<qint64> ManagedObjectContext::executeFetchRequestForObjectIds(const FetchRequest& request,
                                                                    bool* ok)
{
    Q_ASSERT(MainQueue::isMainThread());
    if (ok)
        *ok = false;
    EntityState* s = d->state(request.entityName());
    if (!s) {
        d->fail(QStringLiteral("no entity named %1").arg(request.entityName()));
        return {};
    }
    if (!d->flush())
        return {};
    QString sql;
    QVariantList values;
    QString error;
    if (!SqlQueryBuilder::select(*s->entity, QStringLiteral("\"Z_PK\""), request, sql, values,
                                 &error)) {
        d->fail(error);
        return {};
    }
    SqlStatement* statement = d->coordinator->cachedStatement(sql);
    if (!statement) {
        d->fail(d->coordinator->lastError());
        return {};
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        statement->bindValue(int(i + 1), values.at(i));
    QList<qint64> rowIds;
    for (;;) {
        const SqlStatement::Step step = statement->step();
        if (step == SqlStatement::Step::Done)
            break;
        if (step == SqlStatement::Step::Error) {
            d->failWith(*statement);
            return {};
        }
        rowIds.append(statement->int64Value(0));
    }
    statement->reset();
    if (ok)
        *ok = true;
    return rowIds;
}

// Turns row ids into handles in the order given. Ids with no row are left out, so the result can
// be shorter than the input, and an id given twice comes back twice. ok is still true when some
// are missing.
QList<ManagedObject> ManagedObjectContext::existingObjects(const QString& entityName,
                                                           const QList<qint64>& rowIds, bool* ok)
{
    Q_ASSERT(MainQueue::isMainThread());
    if (ok)
        *ok = false;
    EntityState* s = d->state(entityName);
    if (!s) {
        d->fail(QStringLiteral("no entity named %1").arg(entityName));
        return {};
    }
    if (!d->flush())
        return {};
    // Besides the lookup by id, the handles in it keep records from one chunk alive while the next
    // is read.
    QHash<qint64, ManagedObject> found;
    found.reserve(rowIds.size());
    // Records in memory are taken as they are; the others are read in chunks that stay well
    // below the store's limit of bound values.
    QList<qint64> missing;
    for (const qint64 rowId : rowIds) {
        if (ManagedObjectData* live = s->live.value(rowId))
            found.insert(rowId, ManagedObject(live->shared_from_this()));
        else
            missing.append(rowId);
    }
    // With 1200 missing ids the reads take 500, 500 and 200. Chunks of full size have the same SQL
    // text, so the cached statement can serve them again.
    constexpr qsizetype chunk = 500;
    for (qsizetype first = 0; first < missing.size(); first += chunk) {
        const qsizetype count = qMin(chunk, missing.size() - first);
        QString sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" IN (?").arg(s->columns, s->table);
        for (qsizetype i = 1; i < count; ++i)
            sql += QLatin1String(",?");
        sql += QLatin1Char(')');
        SqlStatement* statement = d->coordinator->cachedStatement(sql);
        if (!statement) {
            d->fail(d->coordinator->lastError());
            return {};
        }
        for (qsizetype i = 0; i < count; ++i)
            statement->bindInt64(int(i + 1), missing.at(first + i));
        for (;;) {
            const SqlStatement::Step step = statement->step();
            if (step == SqlStatement::Step::Done)
                break;
            if (step == SqlStatement::Step::Error) {
                d->failWith(*statement);
                return {};
            }
            ManagedObject object(d->materialize(*s, *statement));
            found.insert(object.objectId(), object);
        }
        statement->reset();
    }
    QList<ManagedObject> result;
    result.reserve(rowIds.size());
    for (const qint64 rowId : rowIds) {
        const auto it = found.constFind(rowId);
        // Walks the ids as given and not the hash, whose order is arbitrary; this is what keeps
        // the caller's order.
        if (it != found.constEnd() && !it->isDeleted())
            result.append(*it);
    }
    if (ok)
        *ok = true;
    return result;
}

// Counts the related records of each record of an entity with a single query, keyed by row id.
// Records with none do not appear, so an absent key means 0: with rows 3 and 4 pointing at 7 and
// none at 8, the result holds 7 with 2 and nothing for 8.
QHash<qint64, qint64> ManagedObjectContext::countsOfRelatedObjects(const QString& entityName,
                                                                   const QString& relationship,
                                                                   bool* ok)
{
    Q_ASSERT(MainQueue::isMainThread());
    if (ok)
        *ok = false;
    EntityState* s = d->state(entityName);
    // An unknown entity and an unknown relationship both end as -1, so one check and one message
    // cover them.
    const int index = s ? s->entity->relationshipIndex(relationship) : -1;
    if (index < 0 || !s->entity->relationships().at(index).isToMany()) {
        d->fail(QStringLiteral("%1 has no to-many %2").arg(entityName, relationship));
        return {};
    }
    if (!d->flush())
        return {};
    const RelationshipDescription& description = s->entity->relationships().at(index);
    const QString column = SqlQueryBuilder::quoted(description.inverseName());
    // The pointing column is on the related side, so the query groups that table and does not read
    // the entity's own. Rows that point nowhere are left out, as they would form a group with no
    // owner.
    SqlStatement* statement = d->coordinator->cachedStatement(
        QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %1 IS NOT NULL GROUP BY %1")
            .arg(column, SqlQueryBuilder::quoted(description.destinationEntityName())));
    if (!statement) {
        d->fail(d->coordinator->lastError());
        return {};
    }
    QHash<qint64, qint64> counts;
    for (;;) {
        const SqlStatement::Step step = statement->step();
        if (step == SqlStatement::Step::Done)
            break;
        if (step == SqlStatement::Step::Error) {
            d->failWith(*statement);
            return {};
        }
        counts.insert(statement->int64Value(0), statement->int64Value(1));
    }
    statement->reset();
    if (ok)
        *ok = true;
    return counts;
}

bool ManagedObjectContext::isInChangeScope() const
{
    return d->inScope;
}

// Starts a unit of changes that can be undone in memory as well as in the store. Scopes do not
// nest and cannot be opened inside a bulk change, whose writes have a different end. The assertion
// reports this in debug builds, the test after it refuses in the others.
bool ManagedObjectContext::beginChangeScope()
{
    Q_ASSERT(MainQueue::isMainThread());
    Q_ASSERT(!d->inScope && d->bulkDepth == 0);
    if (d->inScope || d->bulkDepth > 0)
        return false;
    // What is pending belongs to no unit: it is stored first, or the unit does not begin.
    if (!save())
        return false;
    // Set after the save succeeded, since save() only flushes while a scope is open. The committed
    // state is what rollbackChangeScope() goes back to.
    d->inScope = true;
    return true;
}

bool ManagedObjectContext::commitChangeScope()
{
    Q_ASSERT(MainQueue::isMainThread());
    if (!d->inScope)
        return false;
    // Lowered first, for save() commits only outside a scope.
    d->inScope = false;
    if (save()) {
        d->scopeInserted.clear();
        d->scopeDeleted.clear();
        return true;
    }
    // Undoing the scope runs more store calls, which may report errors of their own; the caller
    // should see why the commit failed.
    const QString error = d->lastError;
    rollbackChangeScope();
    d->lastError = error;
    return false;
}

// Undoes the scope in the store and then in memory. Unlike rollback(), it keeps handles usable:
// records from before the scope read their rows again, those deleted inside it come back, and
// those made inside it read as deleted.
void ManagedObjectContext::rollbackChangeScope()
{
    Q_ASSERT(MainQueue::isMainThread());
    d->inScope = false;
    // The store first: it holds what it held when the scope began.
    if (d->coordinator->isInTransaction())
        d->coordinator->execute(QStringLiteral("ROLLBACK"));
    // True whether the ROLLBACK ran just now or the store had already ended the transaction;
    // asking the coordinator above, not this flag, covers both.
    d->inTransaction = false;
    // Before the log is cleared, because clearing it drops the kept texts, and records that live
    // on must take theirs back first.
    for (const auto& data : std::as_const(d->pending))
        Private::unqueue(data);
    d->pending.clear();
    d->clearLog();
    d->needsReplay = false;
    d->unloggedWrites = false;
    d->bulkLost = false;
    d->touched.clear();

    // Records made inside the scope are gone.
    QSet<ManagedObjectData*> made;
    // Walks the records made inside the scope that someone still holds. The set remembers them by
    // address, so that the later steps do not try to read rows for them.
    for (const auto& weak : d->scopeInserted) {
        const std::shared_ptr<ManagedObjectData> data = weak.lock();
        if (!data)
            continue;
        made.insert(data.get());
        // Comes before the id is set to 0, because the live map is searched by that id.
        forgetObject(data.get());
        data->m_rowId = 0;
        data->m_deleted = true;
        data->m_needsInsert = false;
        data->m_needsUpdate = false;
        for (QVariant& value : data->m_values)
            value = QVariant();
        data->m_keepsTexts = false;
        for (ManagedObjectData::Link& link : data->m_links)
            link = {};
    }
    // Every other record in memory reads its row again: the live ones, and those deleted
    // inside the scope, whose rows are back.
    std::vector<std::shared_ptr<ManagedObjectData>> records;
    // Gathers owning pointers before any row is read. The loop that follows adds entries to the
    // live maps and removes some, which must not happen while they are being walked.
    for (EntityState& s : d->entities) {
        for (ManagedObjectData* live : std::as_const(s.live))
            records.push_back(live->shared_from_this());
    }
    for (const auto& weak : d->scopeDeleted) {
        // Records made and deleted within the same scope are in both lists; they had no row before
        // the scope, so they stay deleted.
        if (std::shared_ptr<ManagedObjectData> data = weak.lock();
            data && !made.contains(data.get()))
            records.push_back(std::move(data));
    }
    d->scopeInserted.clear();
    d->scopeDeleted.clear();
    for (const auto& data : records) {
        if (made.contains(data.get()) || data->m_rowId == 0)
            continue;
        EntityState& s = d->state(data->m_entity);
        SqlStatement* statement = d->selectOneStatement(s);
        SqlStatement::Step step = SqlStatement::Step::Error;
        if (statement) {
            statement->bindInt64(1, data->m_rowId);
            step = statement->step();
        }
        // The changes these flags stood for are undone with the scope. Left set, they would send
        // the restored values to the store again at the next change.
        data->m_needsInsert = false;
        data->m_needsUpdate = false;
        data->m_linksChanged = false;
        data->m_changedValues.clear();
        if (step == SqlStatement::Step::Row) {
            const qsizetype attributeCount = s.kinds.size();
            // Writes in place by index, which works for deleted records too, as markDeleted
            // empties the values but keeps the list's length.
            for (qsizetype i = 0; i < attributeCount; ++i)
                data->m_values[i] = statement->value(int(i + 1), s.kinds.at(i));
            for (qsizetype slot = 0; slot < data->m_links.size(); ++slot) {
                const int column = int(attributeCount + slot + 1);
                // Emptied first to let go of a record the link may hold, perhaps one made inside
                // the scope; only the stored row id is put back, and relatedObject() finds the
                // record from it.
                data->m_links[slot] = {};
                if (!statement->isNull(column))
                    data->m_links[slot].rowId = statement->int64Value(column);
            }
            // A record deleted inside the scope becomes usable again and returns to the live map,
            // so fetches find it and do not make a second one for the row.
            data->m_deleted = false;
            s.live.insert(data->m_rowId, data.get());
            data->m_listed = true;
        } else if (step == SqlStatement::Step::Done) {
            // The row does not exist in the restored store, so the record cannot be read back and
            // its handles read as deleted.
            d->markDeleted(*data);
        }
        if (statement)
            statement->reset();
    }
}
