/*
 * Mirrors one stored item in a dictionary and writes changes back as they are made. The
 * constructor looks the item up and loads it, or starts from blanks. setObject() notes the key in
 * m_changedKeys and calls writeToKeychain(), which adds the item or updates the noted keys, and
 * empties the set on success. One lock for the whole process covers each change to the store
 * together with the lookup it depends on.
 */
#include "security/KeychainItemWrapper.h"

#include "security/KeychainStoreProvider.h"

#include <QLoggingCategory>
#include <QMutex>

namespace {
Q_LOGGING_CATEGORY(lcSecurity, "kestrova.security")

// Lookup and add-or-update of one write belong together across every wrapper of the process.
QMutex g_writeLock;

// Decides the half of a KeychainRecord a value goes to: these two travel as bytes among the
// secrets, the rest as text among the attributes.
bool isSecretKey(const QString& key)
{
    return key == kSecValueData || key == kSecAttrComment;
}

// A text and a byte array of the same content count as different, and an invalid value equals
// nothing, not even another invalid one.
bool sameValue(const QVariant& a, const QVariant& b)
{
    return a.isValid() && b.isValid() && a.metaType() == b.metaType() && a == b;
}
} // namespace

KeychainItemWrapper::KeychainItemWrapper(const QString& identifier, const QString& accessGroup,
                                         std::shared_ptr<KeychainItemStore> store)
    : m_identifier(identifier)
    , m_accessGroup(accessGroup)
    , m_store(store ? std::move(store) : KeychainStoreProvider::shared())
{
    const KeychainItemStore::Lookup lookup = m_store->find(genericPasswordQuery());
    // Any status but Success is taken as an item not stored yet.
    if (lookup.status != KeychainItemStore::Status::Success) {
        // m_hasDictionary is still false, so this only fills in the blanks and removes nothing
        // from the store.
        resetKeychainItem();
        m_keychainItemData.insert(kSecAttrGeneric, m_identifier);
        if (!m_accessGroup.isEmpty())
            m_keychainItemData.insert(kSecAttrAccessGroup, m_accessGroup);
        // The blanks are no changes to write: should another wrapper add the item meanwhile, an
        // update from this one must not overwrite its values with them.
        m_changedKeys.clear();
        return;
    }
    m_keychainItemData = secItemFormatToDictionary(lookup.record);
    m_hasDictionary = true;
}

std::unique_ptr<KeychainItemWrapper>
KeychainItemWrapper::initWithIdentifier(const QString& identifier, const QString& accessGroup)
{
    return std::make_unique<KeychainItemWrapper>(identifier, accessGroup);
}

void KeychainItemWrapper::setObject(const QVariant& value, const QString& key)
{
    if (!value.isValid() || sameValue(m_keychainItemData.value(key), value))
        return;
    m_keychainItemData.insert(key, value);
    // Noted before the write, so that after a failure the key is still marked for a later update.
    m_changedKeys.insert(key);
    writeToKeychain();
}

QVariant KeychainItemWrapper::objectForKey(const QString& key) const
{
    return m_keychainItemData.value(key);
}

void KeychainItemWrapper::resetKeychainItem()
{
    if (m_hasDictionary) {
        QMutexLocker locker(&g_writeLock);
        // Whether there was anything to delete does not matter here.
        m_store->remove(genericPasswordQuery());
    } else {
        m_keychainItemData.clear();
        m_hasDictionary = true;
    }
    m_keychainItemData.insert(kSecAttrAccount, QString());
    m_keychainItemData.insert(kSecAttrLabel, QString());
    m_keychainItemData.insert(kSecAttrDescription, QString());
    m_keychainItemData.insert(kSecValueData, QByteArray());
    // The next write normally finds no item and adds the whole dictionary. The marks matter when
    // another wrapper has added the item first: the update then carries the blanks.
    m_changedKeys.unite({kSecAttrAccount, kSecAttrLabel, kSecAttrDescription, kSecValueData});
}

void KeychainItemWrapper::writeToKeychain()
{
    QMutexLocker locker(&g_writeLock);
    const KeychainItemStore::Query query = genericPasswordQuery();
    if (m_store->find(query).status != KeychainItemStore::Status::Success) {
        // The value data of a first add is an empty placeholder, never a copy of a secret; the
        // following update stores the real value.
        m_keychainItemData.insert(kSecClass, kSecClassGenericPassword);
        m_keychainItemData.insert(kSecValueData, QByteArray());
        m_keychainItemData.insert(kSecAttrAccessible, kSecAttrAccessibleAfterFirstUnlock);
        const auto status = m_store->add(dictionaryToSecItemFormat(m_keychainItemData), query);
        if (status == KeychainItemStore::Status::Success)
            m_changedKeys.clear();
        else
            qCWarning(lcSecurity).noquote()
                << "Adding the keychain item failed:" << KeychainItemStore::statusText(status);
        return;
    }
    QVariantMap changes;
    for (const QString& key : std::as_const(m_changedKeys)) {
        // The conversion below drops the class anyway. Leaving it out here lets a change of the
        // class alone end as no change, with no empty record sent.
        if (key != kSecClass && m_keychainItemData.contains(key))
            changes.insert(key, m_keychainItemData.value(key));
    }
    if (changes.isEmpty())
        return;
    const auto status = m_store->update(query, dictionaryToSecItemFormat(changes));
    if (status == KeychainItemStore::Status::Success)
        m_changedKeys.clear();
    else
        qCWarning(lcSecurity).noquote()
            << "Updating the keychain item failed:" << KeychainItemStore::statusText(status);
}

// Lookup, add, update and remove all use this query, so they mean the same item. An empty access
// group is left out and does not become a condition.
KeychainItemStore::Query KeychainItemWrapper::genericPasswordQuery() const
{
    KeychainItemStore::Query query{{kSecAttrGeneric, m_identifier}};
    if (!m_accessGroup.isEmpty())
        query.insert(kSecAttrAccessGroup, m_accessGroup);
    return query;
}

KeychainRecord KeychainItemWrapper::dictionaryToSecItemFormat(const QVariantMap& dictionary)
{
    // The class is the kind of item a store holds, not an attribute of it.
    KeychainRecord record;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (it.key() == kSecClass)
            continue;
        const bool isBytes = it.value().metaType() == QMetaType::fromType<QByteArray>();
        // A text set as value data is stored as its UTF-8 bytes and loads as a byte array. Setting
        // the same text in a later wrapper therefore counts as a change in sameValue().
        if (isSecretKey(it.key()))
            record.secrets.insert(it.key(), isBytes ? it.value().toByteArray()
                                                    : it.value().toString().toUtf8());
        else
            record.attributes.insert(it.key(), isBytes ? QString::fromUtf8(it.value().toByteArray())
                                                       : it.value().toString());
    }
    return record;
}

QVariantMap KeychainItemWrapper::secItemFormatToDictionary(const KeychainRecord& record)
{
    QVariantMap dictionary;
    for (auto it = record.attributes.cbegin(); it != record.attributes.cend(); ++it)
        dictionary.insert(it.key(), it.value());
    for (auto it = record.secrets.cbegin(); it != record.secrets.cend(); ++it)
        dictionary.insert(it.key(), it.value());
    // Put back by hand, since the record never carries the class.
    dictionary.insert(kSecClass, kSecClassGenericPassword);
    return dictionary;
}
