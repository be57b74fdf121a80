/*
 * Keeps keychain items as a JSON array that is sealed as a whole, so even a change to one item
 * unseals and rewrites the complete file. A lookup takes the shared file lock and scans the
 * records. Add, update and remove hand a small function to modify(), which takes the exclusive
 * lock, loads the list, applies the function and seals the list back. The process mutex is taken
 * before the file lock and released after it.
 */
#include "platform/security/SealedFileKeychainStore.h"

#include "platform/foundation/Paths.h"
#include "platform/security/Base64.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
Q_LOGGING_CATEGORY(lcKeychain, "kestrova.keychain")

// One lock for every instance: two stores on the same file in one process must not interleave.
QMutex g_processLock;

// Holds an advisory lock on the companion lock file for as long as it lives.
class FileLock
{
public:
    // The lock sits on a companion file because a save replaces the data file by rename: a lock on
    // the data file would stay with the replaced one, and a process opening the new file would not
    // meet it. Failure shows only through isLocked(), so callers test that before they touch the
    // data.
    FileLock(const QString& path, bool exclusive)
    {
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile; an inherited copy
        // would hold the lock after this object is gone.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        int result = 0;
        // A signal can interrupt the wait for the lock. That is no failure, so the wait starts
        // again.
        do {
            result = ::flock(m_fd, exclusive ? LOCK_EX : LOCK_SH);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

QJsonObject toJson(const KeychainRecord& record)
{
    QJsonObject attributes;
    for (auto it = record.attributes.cbegin(); it != record.attributes.cend(); ++it)
        attributes.insert(it.key(), it.value());
    QJsonObject secrets;
    // JSON strings hold text, not arbitrary bytes, so secrets are stored as Base64: the bytes 00
    // FF become "AP8=".
    for (auto it = record.secrets.cbegin(); it != record.secrets.cend(); ++it)
        secrets.insert(it.key(), QString::fromLatin1(Base64::encode(it.value())));
    return QJsonObject{{QStringLiteral("attributes"), attributes},
                       {QStringLiteral("secrets"), secrets}};
}

std::optional<KeychainRecord> fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    KeychainRecord record;
    // A missing section, or one that is not an object, reads as an empty object here and gives a
    // record without attributes; the same holds for the secrets below.
    const QJsonObject attributes = object.value(QStringLiteral("attributes")).toObject();
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        record.attributes.insert(it.key(), it.value().toString());
    }
    const QJsonObject secrets = object.value(QStringLiteral("secrets")).toObject();
    for (auto it = secrets.begin(); it != secrets.end(); ++it) {
        const auto bytes = Base64::decodeStrict(it.value().toString().toLatin1());
        // toString() turns a value of another type into empty text, so the type is tested as well
        // as the decoding.
        if (!it.value().isString() || !bytes)
            return std::nullopt;
        record.secrets.insert(it.key(), *bytes);
    }
    return record;
}

QString lockPath(const QString& path)
{
    return path + QStringLiteral(".lock");
}
} // namespace

SealedFileKeychainStore::SealedFileKeychainStore(const QString& filePath, Transform seal,
                                                 Transform unseal)
    : m_path(filePath)
    , m_seal(std::move(seal))
    , m_unseal(std::move(unseal))
{}

QString SealedFileKeychainStore::name() const
{
    return QStringLiteral("sealed file");
}

KeychainItemStore::Lookup SealedFileKeychainStore::doFind(const Query& query)
{
    QMutexLocker locker(&g_processLock);
    // Checked before locking, so a lookup in a store that was never written creates no lock file
    // and needs no directory.
    if (!QFileInfo::exists(m_path))
        return {Status::NotFound, {}};
    FileLock lock(lockPath(m_path), false);
    if (!lock.isLocked())
        return {Status::Failed, {}};
    const Contents contents = readRecords();
    // A lookup only reports an unreadable file and leaves it in place, since it holds just the
    // shared lock. A file that is missing by now gives an empty list and ends as NotFound.
    if (contents.state == ReadState::CannotOpen || contents.state == ReadState::CannotUnseal)
        return {Status::Failed, {}};
    for (const KeychainRecord& record : contents.records) {
        if (matches(record.attributes, query))
            return {Status::Success, record};
    }
    return {Status::NotFound, {}};
}

KeychainItemStore::Status SealedFileKeychainStore::doAdd(const KeychainRecord& record,
                                                         const Query& unique)
{
    return modify([&](QList<KeychainRecord>& records) {
        // The check and the append run under one exclusive lock, so two processes adding the same
        // item cannot both find it absent.
        for (const KeychainRecord& existing : records) {
            if (matches(existing.attributes, unique))
                return Status::Duplicate;
        }
        records.append(record);
        return Status::Success;
    });
}

KeychainItemStore::Status SealedFileKeychainStore::doUpdate(const Query& query,
                                                            const KeychainRecord& changes)
{
    return modify([&](QList<KeychainRecord>& records) {
        for (KeychainRecord& existing : records) {
            if (!matches(existing.attributes, query))
                continue;
            // Inserting a map overwrites equal keys and keeps the rest: {service: a, label: x}
            // changed by {label: y} becomes {service: a, label: y}.
            existing.attributes.insert(changes.attributes);
            existing.secrets.insert(changes.secrets);
            return Status::Success;
        }
        return Status::NotFound;
    });
}

KeychainItemStore::Status SealedFileKeychainStore::doRemove(const Query& query)
{
    return modify([&](QList<KeychainRecord>& records) {
        const qsizetype removed = records.removeIf(
            [&](const KeychainRecord& record) { return matches(record.attributes, query); });
        return removed > 0 ? Status::Success : Status::NotFound;
    });
}

// Runs one read-change-write cycle under both locks. The change works on a list in memory and
// decides by its status whether anything is saved.
KeychainItemStore::Status
SealedFileKeychainStore::modify(const std::function<Status(QList<KeychainRecord>&)>& change)
{
    QMutexLocker locker(&g_processLock);
    // The directory must exist before the lock file can be created in it.
    if (!Paths::ensurePrivateDirectory(QFileInfo(m_path).absolutePath()))
        return Status::Failed;
    FileLock lock(lockPath(m_path), true);
    if (!lock.isLocked())
        return Status::Failed;
    auto records = readRecordsForWrite();
    if (!records)
        return Status::Failed;
    const Status status = change(*records);
    // Duplicate and NotFound leave before the save, so they cost no rewrite. An unreadable file
    // has already been moved aside by this point, even when the change then finds nothing.
    if (status != Status::Success)
        return status;
    return writeRecords(*records) ? Status::Success : Status::Failed;
}

SealedFileKeychainStore::Contents SealedFileKeychainStore::readRecords() const
{
    QFile file(m_path);
    if (!file.exists())
        return {ReadState::Missing, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {ReadState::CannotOpen, {}};
    const auto plain = m_unseal(file.readAll());
    if (!plain)
        return {ReadState::CannotUnseal, {}};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*plain, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {ReadState::CannotUnseal, {}};
    Contents contents{ReadState::Read, {}};
    const QJsonArray array = document.array();
    for (const QJsonValue& value : array) {
        const auto record = fromJson(value);
        // One bad record makes the whole file count as unreadable. Skipping it would let the next
        // write save the list without it and lose the item.
        if (!record)
            return {ReadState::CannotUnseal, {}};
        contents.records.append(*record);
    }
    return contents;
}

std::optional<QList<KeychainRecord>> SealedFileKeychainStore::readRecordsForWrite() const
{
    Contents contents = readRecords();
    // A missing file is a normal start: its list is empty and the save creates the file.
    if (contents.state == ReadState::Read || contents.state == ReadState::Missing)
        return contents.records;
    // A file that cannot be opened may be fine a moment later: never set it aside for that.
    if (contents.state == ReadState::CannotOpen)
        return std::nullopt;
    const QString aside = m_path + QStringLiteral(".unreadable");
    // QFile::rename refuses an existing target, so an earlier copy has to go first. Only the
    // latest unreadable file is kept.
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside))
        return std::nullopt;
    qCWarning(lcKeychain) << "The sealed keychain file could not be read; it was kept as"
                          << QFileInfo(aside).fileName() << "and a new one is started.";
    return QList<KeychainRecord>{};
}

bool SealedFileKeychainStore::writeRecords(const QList<KeychainRecord>& records) const
{
    QJsonArray array;
    for (const KeychainRecord& record : records)
        array.append(toJson(record));
    const auto sealed = m_seal(QJsonDocument(array).toJson(QJsonDocument::Compact));
    if (!sealed)
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Permissions are narrowed before any content goes in. These steps act on QSaveFile's
    // temporary file, so a failure or a short write leaves the current file as it was.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(*sealed) != sealed->size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
