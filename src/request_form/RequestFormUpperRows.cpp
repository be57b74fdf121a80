/*
 * Works out what the form's upper rows show, as plain values: the header's texts and hidden tags,
 * the name, the address block, the shipping instructions and the tracking link. The mode picks the
 * source: a viewed order is read from its record, the other modes use the hcp map, and a new
 * request or disbursement does so only once a marker is set. Record fields go through text and
 * dateText, which turn a null order or a missing value into an empty string, so the callers test
 * for empty text only. Nothing is kept between calls.
 */
#include "request_form/RequestFormUpperRows.h"

#include "app/CarrierSite.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"

using namespace Qt::Literals::StringLiterals;
using Mode = RequestFormMode::Mode;

// A missing value and an empty one look the same to the caller.
QString RequestFormUpperRows::text(const ManagedObject& order, const QString& key)
{
    if (order.isNull())
        return QString();
    return ValueText::variantText(order.value(key)).value_or(QString());
}

QString RequestFormUpperRows::dateText(const ManagedObject& order, const QString& key)
{
    if (order.isNull())
        return QString();
    const QDateTime date = order.value(key).toDateTime();
    // A value that is no date gives empty text, which header uses to hide the matching caption.
    if (!date.isValid())
        return QString();
    // The day is that of the local time zone: 02:00 UTC on 1 March 2024 reads 29-02-2024 five
    // hours behind UTC.
    return date.toLocalTime().toString(u"dd-MM-yyyy"_s);
}

// Strips the braces and "-1" from the stored text: "{123,456}" becomes "123,456" and "{-1}"
// becomes empty, which keeps the tracking button hidden in header.
QString RequestFormUpperRows::trackingText(const QString& trackingnumbers)
{
    QString result = trackingnumbers;
    result.remove(u'{');
    result.remove(u'}');
    result.remove(u"-1"_s);
    return result;
}

QUrl RequestFormUpperRows::trackingUrl(const QString& trackingText)
{
    QUrl url = CarrierSite::url();
    // Without a carrier site there is no link, and the caller gets an empty URL.
    if (url.isEmpty())
        return QUrl();
    // Replaces whatever path the site's URL had; its scheme and host stay.
    url.setPath(u"/quickTrackResult.aspx"_s);
    // One query value: "&", "=", "#" and blanks are encoded, never read as separators.
    url.setQuery(u"ship="_s + QString::fromLatin1(QUrl::toPercentEncoding(trackingText)),
                 QUrl::StrictMode);
    return url;
}

// Starts with the values of an unsaved form and returns them for each mode but View. For View the
// order's fields then overwrite them, and the status decides last which captions show.
RequestFormUpperRows::HeaderRow RequestFormUpperRows::header(Mode mode, const ManagedObject& order,
                                                             const QDate& today)
{
    HeaderRow row;
    row.texts = {
        {referenceTag, QString()},
        {statusTag, localized(u"New"_s)},
        {createdTag, today.toString(u"dd-MM-yyyy"_s)},
        {releasedTag, QString()},
        {shippedTag, QString()},
        {spareTag6, QString()},
        {spareTag7, QString()},
        {secondCaptionTag, QString()},
        {reasonTag, QString()},
        {createdCaptionTag, localized(u"Date Created"_s)},
        {releasedCaptionTag, localized(u"Date Released"_s)},
        {shippedCaptionTag, localized(u"Date Shipped"_s)},
        {referenceCaptionTag, localized(u"Ref.#"_s)},
        {statusCaptionTag, localized(u"Status"_s)},
    };
    // The tracking caption and button show only for a shipped order.
    row.hidden = {secondCaptionTag, trackingButtonTag};
    if (mode == Mode::Disbursement)
        row.hidden += {releasedCaptionTag, shippedCaptionTag};
    // From here on the order is read; in the other modes it is ignored, even when one is passed.
    if (mode != Mode::View)
        return row;

    const QString status = text(order, u"status"_s);
    row.texts[referenceTag] = text(order, u"reference"_s);
    row.texts[statusTag] = status;
    // Hidden until the OnHold case below brings it back.
    row.hidden.insert(reasonTag);
    // An order with the Disbursement status shows its signing date in the created field; the
    // caption is changed to match further down.
    const QString created =
        dateText(order, status == u"Disbursement"_s ? u"datesigned"_s : u"datecreated"_s);
    row.texts[createdTag] = created;
    row.texts[shippedTag] = dateText(order, u"dateshipped"_s);
    // A date the order does not have takes its caption with it.
    if (created.isEmpty())
        row.hidden.insert(createdCaptionTag);
    if (row.texts[shippedTag].isEmpty())
        row.hidden.insert(shippedCaptionTag);
    // The status is compared exactly as stored, case included. Shipped and OnHold share the second
    // caption, for the tracking number or the reason, so at most one of them can use it.
    if (status == u"Shipped"_s) {
        row.texts[secondCaptionTag] = localized(u"Tracking #:"_s);
        row.hidden.remove(secondCaptionTag);
        row.trackingText = trackingText(text(order, u"trackingnumbers"_s));
        // A shipped order without a number keeps its caption but gets no button.
        if (!row.trackingText.isEmpty())
            row.hidden.remove(trackingButtonTag);
    } else if (status == u"OnHold"_s) {
        row.texts[secondCaptionTag] = localized(u"Reason:"_s);
        // The stored reason serves as the key for its own translation.
        row.texts[reasonTag] = localized(text(order, u"statusreason"_s));
        row.hidden.remove(secondCaptionTag);
        row.hidden.remove(reasonTag);
    } else if (status == u"Disbursement"_s) {
        row.texts[createdCaptionTag] = localized(u"Date Signed"_s);
        // Both captions may be hidden already; the set takes duplicates without effect.
        row.hidden += {releasedCaptionTag, shippedCaptionTag};
    }
    return row;
}

// Must choose its source the same way as addressText, or the name and address shown could belong
// to different people.
QString RequestFormUpperRows::nameText(Mode mode, const Markers& markers,
                                       const QMap<QString, QString>& hcp,
                                       const ManagedObject& order)
{
    switch (mode) {
    case Mode::View:
        // The comma stays when a part is missing, so an order with neither name gives ", ".
        return text(order, u"shipping_lastname"_s) + u", "_s + text(order, u"shipping_firstname"_s);
    case Mode::Template:
    case Mode::Draft:
        return hcp.value(u"lastname"_s) + u", "_s + hcp.value(u"firstname"_s);
    case Mode::NewRequest:
    case Mode::Disbursement:
        // Either marker is enough. With none set the result is one blank, not an empty string.
        if (markers.hcpSet || markers.productSet)
            return hcp.value(u"lastname"_s) + u", "_s + hcp.value(u"firstname"_s);
        return u" "_s;
    case Mode::Other:
        break;
    }
    return u" "_s;
}

QString RequestFormUpperRows::hcpAddress(const QMap<QString, QString>& hcp)
{
    QString block;
    const auto add = [&block](const QString& value, qsizetype longerThan) {
        // The limit is exclusive: with 2 a value needs three characters, with 1 it needs two. A
        // suite "12" is therefore kept, while an address line "12" is dropped.
        if (value.size() > longerThan)
            block += value + u" \n"_s;
    };
    add(hcp.value(u"facility"_s), 2);
    add(hcp.value(u"suite"_s), 1);
    add(hcp.value(u"address1"_s), 2);
    add(hcp.value(u"address2"_s), 2);
    add(hcp.value(u"address3"_s), 2);
    // This line is always there, with its commas, even when the city, province and postal code are
    // empty.
    QString result = block + u' ' + hcp.value(u"city"_s) + u',' + hcp.value(u"province"_s) + u',' +
                     hcp.value(u"postal"_s);
    // The line break comes before each contact line, so the block does not end in one. A value of
    // up to two characters drops its caption too.
    const auto contact = [&result, &hcp](const QString& caption, const QString& key) {
        const QString value = hcp.value(key);
        if (value.size() > 2)
            result += u'\n' + localized(caption) + u' ' + value;
    };
    contact(u"Phone:"_s, u"phone"_s);
    contact(u"Fax:"_s, u"fax"_s);
    contact(u"Email:"_s, u"email"_s);
    return result;
}

// Joins the delivery lines, the city line, the e-mail if there is one, and then notes about
// confirmations and signature requests.
QString RequestFormUpperRows::orderAddress(const ManagedObject& order)
{
    QString block;
    const auto add = [&block, &order](const QString& key, qsizetype longerThan) {
        const QString value = text(order, key);
        if (value.size() > longerThan)
            block += value + u" \n"_s;
    };
    add(u"shipping_facilityname"_s, 2);
    add(u"shipping_suite"_s, 1);
    add(u"shipping_addressline1"_s, 2);
    add(u"shipping_addressline2"_s, 2);
    add(u"shipping_addressline3"_s, 2);

    const QString email = text(order, u"shipping_email"_s);
    const QString phone = text(order, u"shipping_phone"_s);
    // Begins with an empty line that sets the notes apart from the address; it is there even when
    // no note follows.
    QString notes = u" \n\n"_s;
    const QString acknowledgement = text(order, u"ship_acknowledgement_type"_s);
    if (acknowledgement.size() > 2) {
        // "both" passes this test and the next, giving an e-mail line and then an SMS line.
        if (acknowledgement == u"email"_s || acknowledgement == u"both"_s)
            notes += localized(u"EMAIL SHIPPING CONFIRMATION SENT TO:"_s) + email + u" \n"_s;
        if (acknowledgement == u"sms"_s || acknowledgement == u"both"_s)
            notes += localized(u"SMS SHIPPING CONFIRMATION SENT TO:"_s) + phone + u" \n"_s;
    }
    const QString request = text(order, u"signature_request_type"_s);
    if (request.size() > 2) {
        if (request == u"email"_s || request == u"both"_s)
            notes += localized(u"SIGNATURE REQUESTED TO EMAIL:"_s) + u' ' + email + u" \n"_s;
        if (request == u"sms"_s || request == u"both"_s)
            notes += localized(u"SIGNATURE REQUESTED TO PHONE:"_s) + u' ' + phone + u" \n"_s;
        // Fax is matched on its own; "both" covers e-mail and SMS only.
        if (request == u"fax"_s)
            notes += localized(u"SIGNATURE REQUESTED TO FAX:"_s) + u' ' +
                     text(order, u"shipping_fax"_s) + u" \n"_s;
    }
    const QString address = block + u' ' + text(order, u"shipping_city"_s) + u',' +
                            text(order, u"shipping_province"_s) + u',' +
                            text(order, u"shipping_postalcode"_s);
    // Under three characters the e-mail gets no line of its own in the address.
    if (email.size() < 3)
        return address + u' ' + notes;
    return address + u" \n"_s + email + u' ' + notes;
}

// Follows the same choice as nameText, but where that gives a blank this gives an empty string.
QString RequestFormUpperRows::addressText(Mode mode, const Markers& markers,
                                          const QMap<QString, QString>& hcp,
                                          const ManagedObject& order)
{
    switch (mode) {
    case Mode::View:
        return orderAddress(order);
    case Mode::Template:
    case Mode::Draft:
        return hcpAddress(hcp);
    case Mode::NewRequest:
    case Mode::Disbursement:
        return (markers.hcpSet || markers.productSet) ? hcpAddress(hcp) : QString();
    case Mode::Other:
        break;
    }
    return QString();
}

// The mode plays no part here; the order of the tests decides. A set marker means the shared text
// wins even when an order is present.
QString RequestFormUpperRows::instructionsText(const Markers& markers, const ManagedObject& order,
                                               const OptionalText& globalShipInfo)
{
    if (markers.hcpSet || markers.productSet)
        return globalShipInfo.value_or(QString());
    // An order's instructions are used even when empty; the shared text does not fill in for them.
    if (!order.isNull())
        return text(order, u"shipping_instructions"_s);
    return globalShipInfo.value_or(QString());
}
