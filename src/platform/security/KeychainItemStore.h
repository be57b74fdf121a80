#pragma once

#include "platform/security/FaultCounter.h"
#include "platform/security/KeychainRecord.h"

#include <atomic>

// Where keychain items live. Items are found by attribute values; every operation is
// serialised, so wrappers on different threads may use one store at once.
class KeychainItemStore
{
public:
    enum class Status { Success, NotFound, Duplicate, Failed };
    using Query = QMap<QString, QString>;
    struct Lookup
    {
        Status status = Status::NotFound;
        KeychainRecord record;
    };

    KeychainItemStore() = default;
    virtual ~KeychainItemStore() = default;
    KeychainItemStore(const KeychainItemStore&) = delete;
    KeychainItemStore& operator=(const KeychainItemStore&) = delete;

    // The first item whose attributes hold every pair of the query.
    Lookup find(const Query& query);
    // Adds the record; Duplicate when an item already matches unique.
    Status add(const KeychainRecord& record, const Query& unique);
    // Sets the given attributes and secrets on the first matching item; the others stay.
    Status update(const Query& query, const KeychainRecord& changes);
    // Removes every matching item.
    Status remove(const Query& query);

    // A short name for the log ("Secret Service", "sealed file").
    virtual QString name() const = 0;

    static QString statusText(Status status);

    // For tests: adds, updates and removes asked of this store, and the Nth of them failing.
    int writeCount() const { return m_writes.load(); }
    FaultCounter& failingWrite() { return m_failingWrite; }

protected:
    static bool matches(const QMap<QString, QString>& attributes, const Query& query);

    virtual Lookup doFind(const Query& query) = 0;
    virtual Status doAdd(const KeychainRecord& record, const Query& unique) = 0;
    virtual Status doUpdate(const Query& query, const KeychainRecord& changes) = 0;
    virtual Status doRemove(const Query& query) = 0;

private:
    bool countWrite();

    std::atomic<int> m_writes{0};
    FaultCounter m_failingWrite;
};
