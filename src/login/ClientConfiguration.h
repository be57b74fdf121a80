#pragma once

#include "platform/foundation/OptionalText.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class AppDelegate;

// The client's server-held settings: the key table from the configuration object onto the
// stored client record and the options of the process-wide state, with its two conversions.
class ClientConfiguration
{
public:
    enum class Conversion { AsReceived, Enciphered, Text, Flag };

    struct Key
    {
        const char* json;                    // key of the configuration object
        const char* attribute;               // attribute of the stored client record
        OptionalText AppDelegate::*property; // option of the process-wide state, or none
        Conversion conversion;
    };

    static const QList<Key>& keyTable();

    // The text form of a value (strings as they are, numbers as their digits, true/false as
    // "1"/"0"); a missing key or null gives none.
    static OptionalText text(const QJsonValue& value);
    // "YES" when the text form is "1", otherwise "NO" (missing included).
    static QString flag(const QJsonValue& value);
    // The value a key of the table takes from the configuration.
    static OptionalText convert(const Key& key, const QJsonObject& configuration);

    // Sets every option of the table on app; with the login loader's default welcome texts.
    static void applyOptions(AppDelegate& app, const QJsonObject& configuration,
                             bool withWelcomeDefault);

    static constexpr const char* defaultWelcomeEnglish =
        "Please sync your data before continuing to place orders";
    static constexpr const char* defaultWelcomeFrench =
        "Veuillez synchroniser vos donées avant de continuer à passer des commandes";
};
