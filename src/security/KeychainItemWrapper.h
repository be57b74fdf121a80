#pragma once

#include "platform/security/KeychainItemStore.h"
#include "platform/security/KeychainKeys.h"

#include <QSet>
#include <QVariantMap>

#include <memory>

// One keychain item held as a dictionary keyed by kSecAttr... names: loaded when the wrapper is
// made, every change written straight back. Value data and comment are bytes, the other
// attributes texts. Each user makes its own wrapper and uses it on one thread; wrappers on
// different threads may write the one item at once.
class KeychainItemWrapper
{
public:
    // The application's one item: account, password and the web cookie (comment).
    static constexpr const char* utilitiesIdentifier = "PXR_Utilities";

    // Loads the stored item, or prepares a blank one without writing anything. Without a store,
    // the process's shared one is used.
    explicit KeychainItemWrapper(const QString& identifier, const QString& accessGroup = {},
                                 std::shared_ptr<KeychainItemStore> store = {});
    static std::unique_ptr<KeychainItemWrapper> initWithIdentifier(const QString& identifier,
                                                                   const QString& accessGroup = {});

    // Stores a value that differs from the held one and writes the item; an invalid (nil)
    // value is ignored.
    void setObject(const QVariant& value, const QString& key);
    // The held value, or an invalid QVariant (nil).
    QVariant objectForKey(const QString& key) const;
    // Deletes the stored item and blanks account, label, description and value data; the other
    // held values stay and are stored again by the next write.
    void resetKeychainItem();
    // Adds the item when it is not stored yet (with an empty placeholder as value data), else
    // updates it with the values changed through this wrapper.
    void writeToKeychain();

    const QVariantMap& keychainItemData() const { return m_keychainItemData; }

private:
    KeychainItemStore::Query genericPasswordQuery() const;
    static KeychainRecord dictionaryToSecItemFormat(const QVariantMap& dictionary);
    static QVariantMap secItemFormatToDictionary(const KeychainRecord& record);

    QString m_identifier;
    QString m_accessGroup;
    std::shared_ptr<KeychainItemStore> m_store;
    QVariantMap m_keychainItemData;
    bool m_hasDictionary = false;
    // Keys whose held values the stored item may not have yet; an update writes only these, so
    // two wrappers changing different keys do not undo each other.
    QSet<QString> m_changedKeys;
};
