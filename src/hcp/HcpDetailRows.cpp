/*
 * Supplies the detail table with its section count, titles and label-value pairs, without touching
 * any widget. Section numbers are the values of the Section enum, counted from 0. The functions
 * are static and keep nothing between calls, so the screen asks again on each rebuild and gets the
 * HCP's present values.
 */
#include "hcp/HcpDetailRows.h"

#include "hcp/HcpInformation.h"
#include "platform/foundation/Localization.h"
#include "store/HealthCareProfessional.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// A stored code (a gender, a language) looked up in the localisation table; empty stays empty.
QString localisedValue(const QString& stored)
{
    return stored.isEmpty() ? QString(u""_s) : localized(stored);
}
} // namespace

int HcpDetailRows::numberOfSections(const OptionalText& showPolOrders)
{
    // The comparison is exact: a missing value or "yes" gives 4, and then PolOrderHistory,
    // numbered 4, lies just past the last section.
    return showPolOrders == u"YES"_s ? 5 : 4;
}

QString HcpDetailRows::sectionTitle(int section)
{
    switch (section) {
    case NameSection:
        return localized(u"Name"_s);
    case CommunicationSection:
        return localized(u"Communication"_s);
    case AddressSection:
        return localized(u"Address"_s);
    case OrderHistory:
        return localized(u"Order History"_s);
    case PolOrderHistory:
        return localized(u"POL Order History"_s);
    default:
        return {};
    }
}

QList<HcpDetailRows::Row> HcpDetailRows::rows(int section, const HealthCareProfessional& hcp)
{
    // Turns a null text into an empty one that is not null.
    const auto plain = [](const QString& value) { return value.isNull() ? QString(u""_s) : value; };
    switch (section) {
    case NameSection:
        return {{localized(u"First Name:"_s), plain(hcp.firstname())},
                {localized(u"Last Name:"_s), plain(hcp.lastname())},
                {localized(u"Title:"_s), plain(hcp.title())},
                {localized(u"Gender:"_s), localisedValue(hcp.gender())},
                {localized(u"Language:"_s), localisedValue(hcp.language())},
                {localized(u"Specialty:"_s), localisedValue(hcp.specialty())},
                {localized(u"Specialty2:"_s), localisedValue(hcp.specialty2())}};
    case CommunicationSection:
        return {{localized(u"Email:"_s), plain(hcp.email())},
                {localized(u"Telephone:"_s), plain(hcp.phone())},
                {localized(u"Fax:"_s), plain(hcp.fax())}};
    case AddressSection:
        return {{QString(), HcpInformation::addressLine(hcp)}};
    default:
        return {};
    }
}

int HcpDetailRows::historyRowCount(const std::optional<int>& counter)
{
    // Without a counter, or with 0, the placeholder is the one row; a counter of 3 gives 3 rows.
    return counter && *counter > 0 ? *counter : 1;
}
