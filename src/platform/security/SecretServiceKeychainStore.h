#pragma once

#include "platform/security/KeychainItemStore.h"

#include <QString>

// Keychain items in the desktop's Secret Service (GNOME Keyring, KeePassXC, KWallet) through
// libsecret's synchronous calls. Attributes are the item's attributes; the secret values travel
// together as the item's one secret. Items are marked with the given schema name, so only this
// application's items are found.
class SecretServiceKeychainStore : public KeychainItemStore
{
public:
    SecretServiceKeychainStore(const QString& schemaName, const QString& itemLabel);

    // True when a Secret Service answers on the session bus and has a default collection. Never
    // starts a bus of its own.
    static bool isAvailable();

    QString name() const override;

protected:
    Lookup doFind(const Query& query) override;
    Status doAdd(const KeychainRecord& record, const Query& unique) override;
    Status doUpdate(const Query& query, const KeychainRecord& changes) override;
    Status doRemove(const Query& query) override;

private:
    Query marked(const Query& query) const;

    QString m_schemaName;
    QString m_itemLabel;
};
