/*
 * Forwards the public store operations to the virtual do* methods of the concrete store. Adds,
 * updates and removes first pass through countWrite(), which can turn them into Failed before the
 * store is reached; lookups are not counted.
 */
#include "platform/security/KeychainItemStore.h"

KeychainItemStore::Lookup KeychainItemStore::find(const Query& query)
{
    return doFind(query);
}

KeychainItemStore::Status KeychainItemStore::add(const KeychainRecord& record, const Query& unique)
{
    return countWrite() ? doAdd(record, unique) : Status::Failed;
}

KeychainItemStore::Status KeychainItemStore::update(const Query& query,
                                                    const KeychainRecord& changes)
{
    return countWrite() ? doUpdate(query, changes) : Status::Failed;
}

KeychainItemStore::Status KeychainItemStore::remove(const Query& query)
{
    return countWrite() ? doRemove(query) : Status::Failed;
}

QString KeychainItemStore::statusText(Status status)
{
    switch (status) {
    case Status::Success:
        return QStringLiteral("success");
    case Status::NotFound:
        return QStringLiteral("not found");
    case Status::Duplicate:
        return QStringLiteral("duplicate item");
    case Status::Failed:
        break;
    }
    return QStringLiteral("failed");
}

// Extra attributes on the item do not matter, and an empty query matches any item.
bool KeychainItemStore::matches(const QMap<QString, QString>& attributes, const Query& query)
{
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        const auto found = attributes.constFind(it.key());
        if (found == attributes.cend() || *found != it.value())
            return false;
    }
    return true;
}

// Failed writes count as well. After failNth(2) the first write goes through, the second fails and
// the third goes through again.
bool KeychainItemStore::countWrite()
{
    m_writes.fetch_add(1);
    return !m_failingWrite.shouldFail();
}
