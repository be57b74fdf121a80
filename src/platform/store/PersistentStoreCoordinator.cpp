/*
 * Opens the SQLite file of a store, brings its tables up to the model and hands out prepared
 * statements. addSqliteStore validates the model, creates the folder and file when needed, opens
 * the connection, then runs configure and updateSchema; when either fails the connection is closed
 * again. Statements run through execute come from a cache keyed by their SQL text, which lives no
 * longer than the connection. Failures come back as false or nullptr, with the reason in
 * m_lastError.
 */
#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/store/SqlFunctions.h"
#include "platform/store/SqlQueryBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStoreFile, "kestrova.store")

namespace {
const int g_cacheLimit = 128;

// Looks at the very start of the text, in any case: "commit" matches, but a leading space would
// make it count as an ordinary statement.
bool startsWithControlWord(const QString& sql)
{
    static const char* const words[] = {"BEGIN",   "COMMIT", "ROLLBACK", "SAVEPOINT",
                                        "RELEASE", "PRAGMA", "END"};
    for (const char* word : words) {
        if (sql.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

void restrictToOwner(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    ::chmod(native.constData(), S_IRUSR | S_IWUSR);
}
} // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(
    std::shared_ptr<const ManagedObjectModel> model)
    : m_model(std::move(model))
{}

PersistentStoreCoordinator::~PersistentStoreCoordinator()
{
    close();
}

void PersistentStoreCoordinator::close()
{
    // The cached statements belong to this connection, so they go before it. Should a caller still
    // hold one from prepare, sqlite3_close_v2 keeps the connection alive inside SQLite until that
    // statement is finalized.
    m_cache.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

QString PersistentStoreCoordinator::sqliteError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("no store");
}

bool PersistentStoreCoordinator::addSqliteStore(const QString& filePath)
{
    Q_ASSERT(MainQueue::isMainThread());
    // One store at a time: opening again drops the earlier connection, even when the new open then
    // fails.
    close();
    m_path = filePath;
    QString error;
    if (!m_model || !m_model->validate(&error)) {
        m_lastError = QStringLiteral("model is not valid: %1").arg(error);
        qCWarning(lcStoreFile) << "store not opened:" << m_lastError;
        return false;
    }
    const QFileInfo info(filePath);
    if (!Paths::ensurePrivateDirectory(info.absolutePath())) {
        m_lastError = QStringLiteral("the store folder cannot be created");
        qCWarning(lcStoreFile) << "store not opened:" << m_lastError;
        return false;
    }
    const QByteArray native = QFile::encodeName(filePath);
    if (!info.exists()) {
        // Created here, owner-only from the first byte; SQLite gives its -wal and -shm files the
        // same mode.
        const int fd =
            ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // O_EXCL makes this fail, too, when a file has appeared at the path since the exists
        // check.
        if (fd < 0) {
            m_lastError = QStringLiteral("the store file cannot be created");
            qCWarning(lcStoreFile) << "store not opened:" << m_lastError;
            return false;
        }
        ::close(fd);
    }
    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE is left out because the file exists by now. NOMUTEX drops SQLite's own
    // lock on the connection, so two threads must not use it at the same time.
    const int rc = sqlite3_open_v2(
        native.constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        m_lastError = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        // A failed open can still hand back a connection, which has to be closed; closing a null
        // one does nothing.
        sqlite3_close_v2(db);
        qCWarning(lcStoreFile) << "store not opened:" << m_lastError;
        return false;
    }
    // Set before the two steps below, as prepare and execute work on m_db.
    m_db = db;
    if (!configure() || !updateSchema()) {
        qCWarning(lcStoreFile) << "store not opened:" << m_lastError;
        close();
        return false;
    }
    // Reaches files that were there before with a wider mode; the two companions may or may not
    // exist at this point.
    restrictToOwner(filePath);
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = filePath + QLatin1String(suffix);
        if (QFileInfo::exists(companion))
            restrictToOwner(companion);
    }
    return true;
}

bool PersistentStoreCoordinator::configure()
{
    // Reading the journal mode reads the file header first, so a file that is not a store fails
    // here before anything is written to it.
    std::unique_ptr<SqlStatement> mode = prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!mode)
        return false;
    if (mode->step() != SqlStatement::Step::Row) {
        m_lastError = mode->errorMessage();
        return false;
    }
    // SQLite answers with the mode now in force and keeps the old one when it cannot switch, so a
    // row alone does not prove the change.
    const QString journal = mode->value(0, AttributeDescription::Kind::Text).toString();
    mode->reset();
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        m_lastError = QStringLiteral("the store cannot use a write-ahead log");
        return false;
    }
    if (!SqlFunctions::registerAll(m_db)) {
        m_lastError = sqliteError();
        return false;
    }
    return true;
}

bool PersistentStoreCoordinator::updateSchema()
{
    std::unique_ptr<SqlStatement> version = prepare(QStringLiteral("PRAGMA user_version"));
    if (!version)
        return false;
    if (version->step() != SqlStatement::Step::Row) {
        m_lastError = version->errorMessage();
        return false;
    }
    const qint64 storedVersion = version->int64Value(0);
    version->reset();
    // Equal numbers skip every table check, so a change of shape must change the hash to reach the
    // tables.
    if (storedVersion == m_model->versionHash())
        return true;

    // Takes the write lock at once. Tables, indexes and the version number then change together or
    // not at all.
    if (!execute(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // ROLLBACK runs through execute, which may overwrite m_lastError, so the first cause is saved
    // and put back.
    const auto fail = [this] {
        const QString error = m_lastError;
        execute(QStringLiteral("ROLLBACK"));
        m_lastError = error;
        return false;
    };
    for (int e = 0; e < m_model->entityCount(); ++e) {
        const EntityDescription& entity = m_model->entityAt(e);
        const QString table = SqlQueryBuilder::quoted(entity.name());
        QStringList wanted;
        for (const AttributeDescription& attribute : entity.attributes())
            wanted.append(attribute.name());
        // To-many relationships get no column: the link is stored in the to-one column of their
        // inverse.
        for (const int r : entity.toOneRelationships())
            wanted.append(entity.relationships().at(r).name());

        std::unique_ptr<SqlStatement> info =
            prepare(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        if (!info)
            return fail();
        QSet<QString> existing;
        for (;;) {
            const SqlStatement::Step step = info->step();
            if (step == SqlStatement::Step::Done)
                break;
            if (step == SqlStatement::Step::Error) {
                m_lastError = info->errorMessage();
                return fail();
            }
            // Column 1 of table_info is the column's name. A table that does not exist gives no
            // rows, which leaves the set empty and leads to CREATE TABLE below.
            existing.insert(info->value(1, AttributeDescription::Kind::Text).toString());
        }
        // This is the unique_ptr's reset: it destroys the statement before its table is created or
        // altered.
        info.reset();

        if (existing.isEmpty()) {
            // Columns without a declared type keep every value in the kind it was stored with.
            QString sql =
                QStringLiteral("CREATE TABLE %1 (\"Z_PK\" INTEGER PRIMARY KEY").arg(table);
            for (const QString& column : wanted)
                sql += QStringLiteral(", ") + SqlQueryBuilder::quoted(column);
            sql += QLatin1Char(')');
            if (!execute(sql))
                return fail();
        } else {
            // With a, b and c wanted and Z_PK and a existing, b and c are added, and rows already
            // stored read NULL there. Columns the model no longer names stay with their data.
            for (const QString& column : wanted) {
                if (existing.contains(column))
                    continue;
                if (!execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                 .arg(table, SqlQueryBuilder::quoted(column))))
                    return fail();
            }
        }
        // An entity Note with a to-one folder gets the index "Note_folder". IF NOT EXISTS lets the
        // same step serve new and old tables.
        for (const int r : entity.toOneRelationships()) {
            const QString column = entity.relationships().at(r).name();
            const QString index =
                SqlQueryBuilder::quoted(entity.name() + QLatin1Char('_') + column);
            if (!execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                             .arg(index, table, SqlQueryBuilder::quoted(column))))
                return fail();
        }
    }
    if (!execute(QStringLiteral("PRAGMA user_version = %1").arg(m_model->versionHash())))
        return fail();
    // A failed COMMIT can leave the transaction open, hence the rollback on this path as well.
    if (!execute(QStringLiteral("COMMIT")))
        return fail();
    return true;
}

std::unique_ptr<SqlStatement> PersistentStoreCoordinator::prepare(const QString& sql)
{
    if (!m_db) {
        m_lastError = QStringLiteral("the store is not open");
        return nullptr;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    // Without a tail pointer, whatever follows the first statement in the text is ignored.
    // PERSISTENT tells SQLite that the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    // Text with no statement in it, such as a lone comment, gives SQLITE_OK and a null statement;
    // that counts as a failure here.
    if (rc != SQLITE_OK || !statement) {
        m_lastError = sqliteError();
        sqlite3_finalize(statement);
        return nullptr;
    }
    SqlStatement::Kind kind = SqlStatement::Kind::Write;
    // Tested before the read-only check because SQLite reports COMMIT and ROLLBACK as read-only,
    // which would file them under Read.
    if (startsWithControlWord(sql))
        kind = SqlStatement::Kind::Control;
    else if (sqlite3_stmt_readonly(statement))
        kind = SqlStatement::Kind::Read;
    return std::make_unique<SqlStatement>(m_db, statement, kind);
}

// The cache owns the result. The pointer is good until close, or until a new SQL text finds 128
// entries and empties the cache, so fetch it again rather than keep it.
SqlStatement* PersistentStoreCoordinator::cachedStatement(const QString& sql)
{
    const auto it = m_cache.constFind(sql);
    if (it != m_cache.constEnd())
        return it.value().get();
    std::unique_ptr<SqlStatement> statement = prepare(sql);
    if (!statement)
        return nullptr;
    // Queries built from search texts differ only in their bound values, so the cache stays
    // small; the limit guards against callers that build many shapes.
    if (m_cache.size() >= g_cacheLimit)
        m_cache.clear();
    SqlStatement* raw = statement.get();
    m_cache.insert(sql, std::shared_ptr<SqlStatement>(std::move(statement)));
    return raw;
}

bool PersistentStoreCoordinator::execute(const QString& sql)
{
    SqlStatement* statement = cachedStatement(sql);
    if (!statement)
        return false;
    SqlStatement::Step step = statement->step();
    while (step == SqlStatement::Step::Row)
        step = statement->step();
    const bool ok = step == SqlStatement::Step::Done;
    if (!ok)
        m_lastError = statement->errorMessage();
    // Done after the error text is read, and on failure too, so the cached statement can be run
    // again.
    statement->reset();
    return ok;
}

qint64 PersistentStoreCoordinator::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool PersistentStoreCoordinator::isInTransaction() const
{
    // SQLite leaves autocommit at BEGIN and returns to it at COMMIT or ROLLBACK, also when an
    // error makes it roll back by itself, so a lost transaction shows here.
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}
