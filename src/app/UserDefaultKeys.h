#pragma once

#include "app/UserDefaultKey.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every user-default key the application uses, each defined once with its kind and the rules
// that keep or drop it, so the termination clean-up and the new-user wipe read data rather
// than branches. Call sites use the handles: UserDefaultKeys::territoryId.read().
class UserDefaultKeys
{
public:
    using Text = UserDefaultKey<QString>;
    using Date = UserDefaultKey<QDateTime>;
    using List = UserDefaultKey<QStringList>;

    enum class Kind { Text, Date, List };

    // What the clean-ups know of a key.
    struct Key
    {
        const char* name;
        Kind kind;
        bool keptAtTermination; // survives the clean-up at termination
        bool keptForNewUser;    // survives the wipe when a different user signs in
    };

    static constexpr Text globalBaseUrl{"PXR_globalBaseUrl", Text::KeptForNewUser};
    static constexpr Text clientId{"PXR_clientid", Text::KeptAtTermination | Text::KeptForNewUser};
    static constexpr Text token{"PXR_token", Text::KeptAtTermination | Text::KeptForNewUser};
    static constexpr Text userId{"PXR_userid", Text::KeptAtTermination | Text::KeptForNewUser};
    static constexpr Text usernameKey{"PXR_usernameKey", Text::KeptAtTermination};
    static constexpr Text allocationId{"PXR_allocationid", Text::KeptByNeither};
    static constexpr Text territoryId{"PXR_territoryid", Text::KeptByNeither};
    static constexpr Text fsaGroundShipDays{"PXR_fsaGrnShipDays", Text::KeptByNeither};
    static constexpr Text fsaAirShipDays{"PXR_fsaAirShipDays", Text::KeptByNeither};
    static constexpr Text lastSyncDate{"PXR_Last_Sync_Date", Text::KeptByNeither};
    static constexpr List productAndQuantity{"PXR_productandqty", List::KeptByNeither};
    static constexpr List detailProducts{"PXR_detail_products", List::KeptByNeither};
    static constexpr Text templateName{"PXR_templatename", Text::KeptByNeither};
    // Outside the prefix: both clean-ups leave these alone.
    static constexpr Date lastUsed{"LAST_USED", Date::KeptAtTermination | Date::KeptForNewUser};
    static constexpr Text globalTimeout{"GLOBAL_TIMEOUT",
                                        Text::KeptAtTermination | Text::KeptForNewUser};
    static constexpr List appleLanguages{"AppleLanguages",
                                         List::KeptAtTermination | List::KeptForNewUser};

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
