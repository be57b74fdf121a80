/*
 * Lists the key handles as plain records and works out from them which stored keys a clean-up has
 * to drop. The two public clean-up queries differ only in the flag they pass to removed, which
 * reads it from the record that find returns. Nothing is deleted here: the caller gets names and
 * removes them itself.
 */
#include "app/UserDefaultKeys.h"

#include "platform/foundation/TextFolding.h"

namespace {
template<typename T> UserDefaultKeys::Kind kindOf()
{
    if constexpr (std::is_same_v<T, QString>)
        return UserDefaultKeys::Kind::Text;
    else if constexpr (std::is_same_v<T, QDateTime>)
        return UserDefaultKeys::Kind::Date;
    else
        return UserDefaultKeys::Kind::List;
}

template<typename T> UserDefaultKeys::Key entry(const UserDefaultKey<T>& key)
{
    return {key.rawName(), kindOf<T>(), key.keptAtTermination(), key.keptForNewUser()};
}
} // namespace

// Built on the first call and unchanged afterwards, so the pointers find returns into it stay
// valid.
const QList<UserDefaultKeys::Key>& UserDefaultKeys::all()
{
    // A new handle must be added here too. Otherwise find misses it, and a prefixed key is removed
    // whatever its keep flags say.
    static const QList<Key> keys = {
        entry(globalBaseUrl),  entry(clientId),           entry(token),
        entry(userId),         entry(usernameKey),        entry(allocationId),
        entry(territoryId),    entry(fsaGroundShipDays),  entry(fsaAirShipDays),
        entry(lastSyncDate),   entry(productAndQuantity), entry(detailProducts),
        entry(templateName),   entry(lastUsed),           entry(globalTimeout),
        entry(appleLanguages),
    };
    return keys;
}

const UserDefaultKeys::Key* UserDefaultKeys::find(const QString& name)
{
    for (const Key& key : all()) {
        if (name == QLatin1String(key.name))
            return &key;
    }
    return nullptr;
}

// The member pointer selects the rule. "PXR_usernameKey" survives termination but not a new user,
// and "PXR_globalBaseUrl" the reverse.
QStringList UserDefaultKeys::removed(const QStringList& presentKeys, bool Key::*kept)
{
    const QString prefix = QLatin1String(managedPrefix);
    QStringList result;
    for (const QString& name : presentKeys) {
        if (!TextFolding::beginsWith(
                name, prefix, TextFolding::CaseInsensitive | TextFolding::DiacriticInsensitive))
            continue;
        // The keep test is exact: "pxr_clientid" is not "PXR_clientid".
        const Key* key = find(name);
        // A prefixed name without a record gives null here and is removed.
        if (key != nullptr && key->*kept)
            continue;
        result.append(name);
    }
    return result;
}

QStringList UserDefaultKeys::removedAtTermination(const QStringList& presentKeys)
{
    return removed(presentKeys, &Key::keptAtTermination);
}

QStringList UserDefaultKeys::removedForNewUser(const QStringList& presentKeys)
{
    return removed(presentKeys, &Key::keptForNewUser);
}
