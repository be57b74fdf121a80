#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every user-default key the application uses, with its kind and the rules that keep or drop
// it, so the termination clean-up and the new-user wipe read data rather than branches.
class UserDefaultKeys
{
public:
    enum class Kind { Text, Date, Number, List };

    struct Key
    {
        const char* name;
        Kind kind;
        bool keptAtTermination; // survives the clean-up at termination
        bool keptForNewUser;    // survives the wipe when a different user signs in
    };

    static constexpr const char* globalBaseUrl = "PXR_globalBaseUrl";
    static constexpr const char* clientId = "PXR_clientid";
    static constexpr const char* token = "PXR_token";
    static constexpr const char* userId = "PXR_userid";
    static constexpr const char* usernameKey = "PXR_usernameKey";
    static constexpr const char* allocationId = "PXR_allocationid";
    static constexpr const char* territoryId = "PXR_territoryid";
    static constexpr const char* fsaGroundShipDays = "PXR_fsaGrnShipDays";
    static constexpr const char* fsaAirShipDays = "PXR_fsaAirShipDays";
    static constexpr const char* lastSyncDate = "PXR_Last_Sync_Date";
    static constexpr const char* productAndQuantity = "PXR_productandqty";
    static constexpr const char* detailProducts = "PXR_detail_products";
    static constexpr const char* templateName = "PXR_templatename";
    static constexpr const char* lastUsed = "LAST_USED";
    static constexpr const char* globalTimeout = "GLOBAL_TIMEOUT";
    static constexpr const char* appleLanguages = "AppleLanguages";

    // The prefix the two clean-ups test, ignoring case and diacritics.
    static constexpr const char* managedPrefix = "PXR_";

    static const QList<Key>& all();
    static const Key* find(const QString& name);

    // Of the keys present, those the termination clean-up removes: every key beginning with
    // the prefix (case and diacritics ignored) that is not exactly one of the kept keys.
    static QStringList removedAtTermination(const QStringList& presentKeys);
    // The same for the wipe when a different user signs in.
    static QStringList removedForNewUser(const QStringList& presentKeys);

private:
    static QStringList removed(const QStringList& presentKeys, bool Key::*kept);
};
