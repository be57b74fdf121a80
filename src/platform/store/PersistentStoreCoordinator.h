#pragma once

#include "platform/store/ManagedObjectModel.h"
#include "platform/store/SqlStatement.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

// The SQLite file behind a context: opens it (WAL journal, user-only permissions), creates the
// model's tables and adds the tables and columns an older store lacks, and prepares and caches
// statements. A store that cannot be opened is left exactly as it was.
class PersistentStoreCoordinator
{
public:
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const ManagedObjectModel& managedObjectModel() const { return *m_model; }
    std::shared_ptr<const ManagedObjectModel> sharedModel() const { return m_model; }

    // Opens (or creates) the store file and brings its tables up to the model. False, with
    // lastError(), when the file is not a store, cannot be read or the schema cannot be updated.
    bool addSqliteStore(const QString& filePath);
    bool isOpen() const { return m_db != nullptr; }
    QString storePath() const { return m_path; }
    QString lastError() const { return m_lastError; }

    // For the context. A prepared statement of its own, or one from the cache that stays valid
    // until the next call to cachedStatement().
    std::unique_ptr<SqlStatement> prepare(const QString& sql);
    SqlStatement* cachedStatement(const QString& sql);
    // BEGIN, COMMIT, ROLLBACK, SAVEPOINT and the like.
    bool execute(const QString& sql);
    qint64 lastInsertRowId() const;
    bool isInTransaction() const;
    void setLastError(const QString& error) { m_lastError = error; }

private:
    bool configure();
    bool updateSchema();
    QString sqliteError() const;
    void close();

    std::shared_ptr<const ManagedObjectModel> m_model;
    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_lastError;
    QHash<QString, std::shared_ptr<SqlStatement>> m_cache;
};
