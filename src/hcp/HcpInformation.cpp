/*
 * Turns one HCP record into plain texts for other screens, in two forms. The positional list is
 * read by slot number and takes one of its slots from addressLine(). The keyed map is filled by
 * looking up each name from shipToKeys() on the record.
 */
#include "hcp/HcpInformation.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "store/HealthCareProfessional.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The stored text, or the fallback when the HCP has no value at all (an empty text stays).
QString orFallback(const QString& value, const QString& fallback)
{
    return value.isNull() ? fallback : value;
}
} // namespace

QStringList HcpInformation::informationArray(const HealthCareProfessional& hcp)
{
    const QString blank = u" "_s;
    QStringList values;
    values.reserve(SlotCount);
    // The order must follow the Slot enum, since readers find a value by position: the ninth text,
    // "Primary", is slot 8, AddressType.
    values << orFallback(hcp.firstname(), u"."_s) << orFallback(hcp.lastname(), u"."_s) << u"DR"_s
           << (hcp.gender().isNull() ? localized(u"MALE"_s) : localized(hcp.gender()))
           << (hcp.language().isNull() ? localized(u"English"_s) : localized(hcp.language()))
           << orFallback(hcp.phone(), blank) << orFallback(hcp.fax(), blank) << addressLine(hcp)
           << u"Primary"_s << orFallback(hcp.facility(), blank) << orFallback(hcp.address1(), blank)
           << orFallback(hcp.address2(), blank) << orFallback(hcp.address3(), blank)
           << orFallback(hcp.province(), blank) << orFallback(hcp.city(), blank)
           << orFallback(hcp.postal(), blank) << orFallback(hcp.department(), blank)
           << orFallback(hcp.email(), blank);
    return values;
}

QString HcpInformation::addressLine(const HealthCareProfessional& hcp)
{
    // Missing parts still get their separators: with just the city "Laval" the result is two
    // blanks, "Laval" and two blanks.
    return QStringList{hcp.facility(), hcp.address1(), hcp.city(), hcp.province(), hcp.postal()}
        .join(u' ');
}

QStringList HcpInformation::shipToKeys()
{
    return {u"firstname"_s,      u"lastname"_s, u"facility"_s, u"suite"_s, u"address1"_s,
            u"address2"_s,       u"address3"_s, u"province"_s, u"city"_s,  u"postal"_s,
            u"status"_s,         u"phone"_s,    u"fax"_s,      u"email"_s, u"identitymanagerid"_s,
            u"shiptoaddressid"_s};
}

QMap<QString, QString> HcpInformation::shipToDictionary(const HealthCareProfessional& hcp)
{
    QMap<QString, QString> dictionary;
    // A key without a value is inserted all the same, so a reader finds each key present.
    for (const QString& key : shipToKeys())
        dictionary.insert(key, ValueText::variantText(hcp.value(key)).value_or(QString()));
    return dictionary;
}
