#include "app/UserDefaultKeys.h"

#include "platform/foundation/TextFolding.h"

const QList<UserDefaultKeys::Key>& UserDefaultKeys::all()
{
    static const QList<Key> keys = {
        {globalBaseUrl, Kind::Text, false, true},
        {clientId, Kind::Text, true, true},
        {token, Kind::Text, true, true},
        {userId, Kind::Text, true, true},
        {usernameKey, Kind::Text, true, false},
        {allocationId, Kind::Text, false, false},
        {territoryId, Kind::Text, false, false},
        {fsaGroundShipDays, Kind::Text, false, false},
        {fsaAirShipDays, Kind::Text, false, false},
        {lastSyncDate, Kind::Text, false, false},
        {productAndQuantity, Kind::List, false, false},
        {detailProducts, Kind::List, false, false},
        {templateName, Kind::Text, false, false},
        // Outside the prefix: both clean-ups leave these alone.
        {lastUsed, Kind::Date, true, true},
        {globalTimeout, Kind::Text, true, true},
        {appleLanguages, Kind::List, true, true},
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
