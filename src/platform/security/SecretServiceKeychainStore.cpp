/*
 * Keeps keychain items in the desktop's Secret Service through libsecret's synchronous calls. Each
 * operation takes the process-wide lock, connects, and searches with the query plus a schema
 * attribute that sets this store's items apart from those of other programs. A record's attributes
 * become item attributes, while its secrets travel together as one JSON object in the item's
 * single secret value. Because of that, an update has to read, merge and write back the whole set.
 * The smart pointers at the top release what the C library hands over.
 */
#include "platform/security/SecretServiceKeychainStore.h"

#include "platform/security/Base64.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <memory>

namespace {
// The one item is read and written by wrappers on several threads; one call at a time keeps
// each lookup-then-change whole.
QMutex g_lock;

// Calls below pass no schema object, so the schema name is carried as an ordinary attribute:
// marked() adds it and fromTable() takes it out again.
const char* const schemaAttribute = "xdg:schema";
const char* const secretContentType = "application/json";

// For references the library passes to the caller, such as services, collections and items; the
// pointer gives up one reference and does not destroy an object others still hold.
struct ObjectUnref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template<typename T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct HashUnref
{
    void operator()(GHashTable* table) const
    {
        if (table)
            g_hash_table_unref(table);
    }
};
using HashPtr = std::unique_ptr<GHashTable, HashUnref>;

struct ValueUnref
{
    void operator()(SecretValue* value) const
    {
        if (value)
            secret_value_unref(value);
    }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

// Frees the list nodes and drops the reference held on each item. An item pointer taken from the
// list is therefore valid only while its ListPtr lives.
struct ListFree
{
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ListPtr = std::unique_ptr<GList, ListFree>;

// Owns the GError a library call may set. GLib expects the pointer to be null on entry, so each
// call gets a fresh Error.
class Error
{
public:
    Error() = default;
    ~Error()
    {
        if (m_error)
            g_error_free(m_error);
    }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;

    GError** out() { return &m_error; }
    bool isSet() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

// The table owns copies of its strings and frees them with g_free. The copies are needed because
// the toUtf8() results are gone at the end of the statement.
HashPtr toTable(const QMap<QString, QString>& attributes)
{
    HashPtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        g_hash_table_insert(table.get(), g_strdup(it.key().toUtf8().constData()),
                            g_strdup(it.value().toUtf8().constData()));
    return table;
}

QMap<QString, QString> fromTable(GHashTable* table)
{
    QMap<QString, QString> attributes;
    if (!table)
        return attributes;
    GHashTableIter iter;
    gpointer key = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&iter, table);
    while (g_hash_table_iter_next(&iter, &key, &value)) {
        const QString name = QString::fromUtf8(static_cast<const char*>(key));
        // Dropping the schema attribute returns the attributes as the caller stored them, without
        // the store's own mark.
        if (name != QLatin1String(schemaAttribute))
            attributes.insert(name, QString::fromUtf8(static_cast<const char*>(value)));
    }
    return attributes;
}

// Packs the secrets into one value, for example {"value-data":"YWJj"} for the bytes "abc".
// fromSecret() reads the same form, so the two must change together.
ValuePtr toSecret(const QMap<QString, QByteArray>& secrets)
{
    QJsonObject object;
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
        object.insert(it.key(), QString::fromLatin1(Base64::encode(it.value())));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return ValuePtr(secret_value_new(bytes.constData(), bytes.size(), secretContentType));
}

// Absent when the item's secret is missing (still locked) or not in the form written above.
std::optional<QMap<QString, QByteArray>> fromSecret(SecretItem* item)
{
    const ValuePtr value(secret_item_get_secret(item));
    if (!value)
        return std::nullopt;
    // The bytes belong to the secret value and are copied into a QByteArray before parsing. One
    // entry that does not decode rejects the whole set, so a later merge cannot drop it unnoticed.
    gsize length = 0;
    const gchar* data = secret_value_get(value.get(), &length);
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(data, static_cast<qsizetype>(length)));
    if (!document.isObject())
        return std::nullopt;
    QMap<QString, QByteArray> secrets;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto bytes = Base64::decodeStrict(it.value().toString().toLatin1());
        if (!bytes)
            return std::nullopt;
        secrets.insert(it.key(), *bytes);
    }
    return secrets;
}

// Asks for an open session along with the service, since secrets are transferred through one. The
// result is null when the service cannot be reached.
ObjectPtr<SecretService> connect()
{
    Error error;
    return ObjectPtr<SecretService>(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
}

ListPtr search(SecretService* service, const QMap<QString, QString>& query)
{
    Error error;
    const HashPtr table = toTable(query);
    // ALL returns every match instead of just the first, which doRemove() depends on. UNLOCK asks
    // for locked items to be opened, and LOAD_SECRETS fetches the values that fromSecret() later
    // takes from the item.
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                                      SECRET_SEARCH_LOAD_SECRETS);
    return ListPtr(
        secret_service_search_sync(service, nullptr, table.get(), flags, nullptr, error.out()));
}

// Looks for a bus without contacting it: first the address variable, then the usual socket. With
// XDG_RUNTIME_DIR set to /run/user/1000 that is /run/user/1000/bus.
bool hasSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}
} // namespace

SecretServiceKeychainStore::SecretServiceKeychainStore(const QString& schemaName,
                                                       const QString& itemLabel)
    : m_schemaName(schemaName)
    , m_itemLabel(itemLabel)
{}

bool SecretServiceKeychainStore::isAvailable()
{
    // Without a session bus the library would try to start one; a missing service is the answer.
    if (!hasSessionBus())
        return false;
    QMutexLocker locker(&g_lock);
    const auto service = connect();
    if (!service)
        return false;
    Error error;
    // A running service is not enough: doAdd() creates items in the default collection, so the
    // store counts as available only when that collection exists.
    const ObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
    return collection != nullptr;
}

QString SecretServiceKeychainStore::name() const
{
    return QStringLiteral("Secret Service");
}

// Used for queries and for stored attributes alike; an item written without the mark would not be
// found again. A value the caller gave under the same key is replaced.
KeychainItemStore::Query SecretServiceKeychainStore::marked(const Query& query) const
{
    Query result = query;
    result.insert(QLatin1String(schemaAttribute), m_schemaName);
    return result;
}

KeychainItemStore::Lookup SecretServiceKeychainStore::doFind(const Query& query)
{
    QMutexLocker locker(&g_lock);
    const auto service = connect();
    if (!service)
        return {Status::Failed, {}};
    const ListPtr items = search(service.get(), marked(query));
    if (!items)
        return {Status::NotFound, {}};
    // Several items may match; the first in the list is the answer, as it is in doUpdate().
    auto* item = static_cast<SecretItem*>(items->data);
    KeychainRecord record;
    const HashPtr attributes(secret_item_get_attributes(item));
    record.attributes = fromTable(attributes.get());
    // An unreadable secret does not fail the lookup: the caller gets Success with the attributes
    // and an empty secrets map.
    if (const auto secrets = fromSecret(item))
        record.secrets = *secrets;
    return {Status::Success, record};
}

KeychainItemStore::Status SecretServiceKeychainStore::doAdd(const KeychainRecord& record,
                                                            const Query& unique)
{
    QMutexLocker locker(&g_lock);
    const auto service = connect();
    if (!service)
        return Status::Failed;
    // The mutex is held from this search through the creation below, so another thread cannot add
    // the same item in between. It does not hold back other processes.
    if (search(service.get(), marked(unique)))
        return Status::Duplicate;
    Error collectionError;
    const ObjectPtr<SecretCollection> collection(
        secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                         SECRET_COLLECTION_NONE, nullptr, collectionError.out()));
    if (!collection)
        return Status::Failed;
    const HashPtr attributes = toTable(marked(record.attributes));
    const ValuePtr secret = toSecret(record.secrets);
    Error error;
    // Without the replace flag the library adds an item even if one with equal attributes exists,
    // so uniqueness rests on the search above. The label is the same for each item of this store,
    // whatever label attribute the record carries.
    const ObjectPtr<SecretItem> item(secret_item_create_sync(
        collection.get(), nullptr, attributes.get(), m_itemLabel.toUtf8().constData(), secret.get(),
        SECRET_ITEM_CREATE_NONE, nullptr, error.out()));
    return item ? Status::Success : Status::Failed;
}

KeychainItemStore::Status SecretServiceKeychainStore::doUpdate(const Query& query,
                                                               const KeychainRecord& changes)
{
    QMutexLocker locker(&g_lock);
    const auto service = connect();
    if (!service)
        return Status::Failed;
    const ListPtr items = search(service.get(), marked(query));
    if (!items)
        return Status::NotFound;
    auto* item = static_cast<SecretItem*>(items->data);
    // Setting attributes replaces the complete set, so the changes are merged into the current
    // ones first. An empty change skips the call.
    if (!changes.attributes.isEmpty()) {
        const HashPtr current(secret_item_get_attributes(item));
        QMap<QString, QString> merged = fromTable(current.get());
        merged.insert(changes.attributes);
        // fromTable() removed the schema mark, so it is put back here; otherwise later searches
        // would no longer find the item.
        const HashPtr table = toTable(marked(merged));
        Error error;
        if (!secret_item_set_attributes_sync(item, nullptr, table.get(), nullptr, error.out()))
            return Status::Failed;
    }
    if (!changes.secrets.isEmpty()) {
        // Without the current secrets a partial change would drop the others.
        auto merged = fromSecret(item);
        // Here an unreadable secret is a failure, unlike in doFind(): writing just the changes
        // would replace values that could not be read.
        if (!merged)
            return Status::Failed;
        merged->insert(changes.secrets);
        const ValuePtr secret = toSecret(*merged);
        Error error;
        if (!secret_item_set_secret_sync(item, secret.get(), nullptr, error.out()))
            return Status::Failed;
    }
    return Status::Success;
}

KeychainItemStore::Status SecretServiceKeychainStore::doRemove(const Query& query)
{
    QMutexLocker locker(&g_lock);
    const auto service = connect();
    if (!service)
        return Status::Failed;
    const ListPtr items = search(service.get(), marked(query));
    if (!items)
        return Status::NotFound;
    // Deleting an item in the service does not alter this list, which holds its own references, so
    // entry->next stays valid. The first failed delete ends the loop.
    for (GList* entry = items.get(); entry; entry = entry->next) {
        Error error;
        if (!secret_item_delete_sync(static_cast<SecretItem*>(entry->data), nullptr, error.out()))
            return Status::Failed;
    }
    return Status::Success;
}
