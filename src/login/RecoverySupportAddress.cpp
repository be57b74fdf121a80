#include "login/RecoverySupportAddress.h"

namespace {
struct FixedAddress
{
    const char* clientName;
    const char* address;
};

// These two clients run their own help desks.
constexpr FixedAddress fixedAddresses[] = {
    {"Brenmoor", "samples.help@kestrova.com"},
    {"demo", "demo.desk@kestrova.com"},
};
} // namespace

QString RecoverySupportAddress::forClient(const OptionalText& clientName)
{
    const QString name = textOrEmpty(clientName);
    for (const FixedAddress& fixed : fixedAddresses) {
        if (name == QLatin1String(fixed.clientName))
            return QLatin1String(fixed.address);
    }
    return formedFrom(name);
}

QString RecoverySupportAddress::formedFrom(const QString& name)
{
    // Only plain letters and digits may stand before the suffix: a blank, an accent or a stray
    // "@" in a client name must not turn the address into one that cannot be written to.
    QString local;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            local.append(c.toLower());
    }
    if (local.isEmpty())
        return QLatin1String(generalAddress);
    return local + QLatin1String(suffix) + QLatin1Char('@') + QLatin1String(mailDomain);
}
