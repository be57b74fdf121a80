/*
 * Converts stored order values into the texts and images of the form's lower rows. The functions
 * keep no state. viewSignature() combines the two date helpers with the stored signature and tries
 * three presentations in turn: photo, signature on file, drawn signature.
 */
#include "request_form/RequestFormLowerRows.h"

#include "orders/SignatureValue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

// An absent type means ground, but an empty text is not "ground" and so gives air.
RequestFormLowerRows::Carrier
RequestFormLowerRows::normalisedCarrier(const OptionalText& shippingType)
{
    if (!shippingType || shippingType->toLower() == u"ground"_s)
        return {u"ground"_s, localized(u"Ground"_s)};
    return {u"air"_s, localized(u"Air"_s)};
}

// A text of a single character counts as no related orders.
RequestFormLowerRows::RelatedOrders
RequestFormLowerRows::relatedOrders(const QString& related_orders)
{
    if (related_orders.size() < 2)
        return {localized(u"None"_s), true};
    return {related_orders, false};
}

// The moment is moved into the zone before formatting, so the day can differ from the stored one.
// An afternoon time of 14:07 reads "2:07PM".
QString RequestFormLowerRows::signedDateText(const QDateTime& datesigned, const QTimeZone& zone)
{
    if (!datesigned.isValid())
        return QString();
    // Fixed digits and "AM"/"PM", whatever the device's language.
    return QLocale::c().toString(datesigned.toTimeZone(zone), u"MM/dd/yy h:mmAP"_s);
}

// The abbreviation depends on the moment, because daylight saving can change it; an invalid moment
// falls back to now.
QString RequestFormLowerRows::zoneAbbreviation(const QDateTime& at, const QTimeZone& zone)
{
    return zone.abbreviation(at.isValid() ? at : QDateTime::currentDateTimeUtc());
}

RequestFormLowerRows::ViewSignature RequestFormLowerRows::viewSignature(const ManagedObject& order,
                                                                        const QTimeZone& zone)
{
    ViewSignature result;
    const QDateTime signedAt =
        order.isNull() ? QDateTime() : order.value(u"datesigned"_s).toDateTime();
    const QString date = signedDateText(signedAt, zone);
    const QString abbreviation = zoneAbbreviation(signedAt, zone);
    const QString signature =
        order.isNull() ? QString()
                       : ValueText::variantText(order.value(u"signature"_s)).value_or(QString());
    // Hiding depends on the date alone, so an unsigned or null order hides the label even though
    // text is still put in it below.
    result.labelHidden = date.isEmpty();
    result.photo = SignatureValue::decodeBase64ToImage(signature);
    if (!result.photo.isNull()) {
        result.label = date;
        return result;
    }
    const QString formnumber =
        order.isNull() ? QString()
                       : ValueText::variantText(order.value(u"formnumber"_s)).value_or(QString());
    // A form number wins over any signature text that did not decode to an image.
    if (!formnumber.isEmpty()) {
        result.globsig = std::nullopt;
        // "%@" placeholders filled in order, so a translation may place them as it likes.
        QString label = localized(u"Signature on File %@ %@"_s);
        for (const QString& value : {date, abbreviation}) {
            // Each value takes the first placeholder still left, date before abbreviation; a
            // translation with only one placeholder shows just the date.
            const qsizetype at = label.indexOf(u"%@"_s);
            if (at >= 0)
                label.replace(at, 2, value);
        }
        result.label = label;
        return result;
    }
    result.globsig = signature;
    result.label = date + u' ' + abbreviation;
    return result;
}
