#pragma once

#include "platform/foundation/OptionalText.h"

#include <QStringList>

// The mail addresses the help page offers. Each client's contact address is formed from its
// name as the recovery screen forms its support address; a client with a desk of its own (two
// built in, or any set under "help/contactAddresses/<client name>") lists that desk's
// addresses instead, and its first one also takes the support team's place.
class HelpContacts
{
public:
    static constexpr const char* supportAddressKey = "help/supportAddress";
    static constexpr const char* defaultSupportAddress = "appsupport@kestrova.com";
    static constexpr const char* contactAddressesKeyPrefix = "help/contactAddresses/";

    struct Lists
    {
        QStringList client;
        QStringList support;
        bool operator==(const Lists&) const = default;
    };

    static Lists forClient(const OptionalText& clientName);
    // The desk of the client's own (the setting, else the built-in one); empty when it has none.
    static QStringList ownAddresses(const QString& clientName);
    // A comma-separated setting value as addresses, blanks trimmed, empty entries dropped.
    static QStringList addressList(const QString& text);
};
