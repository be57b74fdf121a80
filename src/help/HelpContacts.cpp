/*
 * Chooses the client and support addresses for the help page from the client's name. forClient
 * asks ownAddresses first, where a setting beats the built-in table, and without a desk falls back
 * to the formed client address and the support setting.
 */
#include "help/HelpContacts.h"

#include "login/RecoverySupportAddress.h"
#include "platform/foundation/InstallationSettings.h"

namespace {
struct OwnDesk
{
    const char* clientName;
    const char* addresses; // comma-separated
};

// These two clients run their own help desks, as on the recovery screen.
constexpr OwnDesk ownDesks[] = {
    {"Brenmoor", "samples.help@kestrova.com,brenmoor.desk@kestrova.com"},
    {"demo", "demo.desk@kestrova.com"},
};
} // namespace

QStringList HelpContacts::addressList(const QString& text)
{
    QStringList addresses;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        // Trimming comes before the empty test, so "one, ,two" gives two entries.
        const QString address = part.trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

QStringList HelpContacts::ownAddresses(const QString& clientName)
{
    if (clientName.isEmpty())
        return {};
    const InstallationSettings& settings = InstallationSettings::instance();
    const QString key = QLatin1String(contactAddressesKeyPrefix) + clientName;
    // The key's presence decides, not its content: a blank setting hides the built-in desk and
    // yields an empty list, which sends forClient to its fallback.
    if (settings.contains(key))
        return addressList(settings.text(key));
    for (const OwnDesk& desk : ownDesks) {
        // The match is case-sensitive: "Demo" does not find "demo".
        if (clientName == QLatin1String(desk.clientName))
            return addressList(QLatin1String(desk.addresses));
    }
    return {};
}

HelpContacts::Lists HelpContacts::forClient(const OptionalText& clientName)
{
    const QString name = textOrEmpty(clientName);
    const QStringList own = ownAddresses(name);
    if (!own.isEmpty())
        return {own, {own.first()}};
    const QString support = InstallationSettings::instance().text(
        QLatin1String(supportAddressKey), QLatin1String(defaultSupportAddress));
    return {{RecoverySupportAddress::formedFrom(name)}, addressList(support)};
}
