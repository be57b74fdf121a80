#pragma once

#include "platform/security/KeychainItemStore.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Keychain items kept in one owner-only file whose whole content is sealed by the caller's
// transform. The file is replaced atomically; a process-wide lock and an advisory lock on a
// companion file serialise every operation. A file that cannot be unsealed is moved aside
// (".unreadable") by the next write, never silently overwritten.
class SealedFileKeychainStore : public KeychainItemStore
{
public:
    using Transform = std::function<std::optional<QByteArray>(const QByteArray&)>;

    SealedFileKeychainStore(const QString& filePath, Transform seal, Transform unseal);

    QString name() const override;
    QString filePath() const { return m_path; }

protected:
    Lookup doFind(const Query& query) override;
    Status doAdd(const KeychainRecord& record, const Query& unique) override;
    Status doUpdate(const Query& query, const KeychainRecord& changes) override;
    Status doRemove(const Query& query) override;

private:
    enum class ReadState { Read, Missing, CannotOpen, CannotUnseal };
    struct Contents
    {
        ReadState state = ReadState::Missing;
        QList<KeychainRecord> records;
    };

    Contents readRecords() const;
    // For a write: the records, with a file that cannot be unsealed moved aside first; absent
    // when the file cannot be opened at all.
    std::optional<QList<KeychainRecord>> readRecordsForWrite() const;
    bool writeRecords(const QList<KeychainRecord>& records) const;
    Status modify(const std::function<Status(QList<KeychainRecord>&)>& change);

    QString m_path;
    Transform m_seal;
    Transform m_unseal;
};
