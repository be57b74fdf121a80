/*
 * Turns the state of a request form into the named values of an order request body. Callers gather
 * the recipient's fields with `hcpValues`, the carrier with `untranslatedCarrier` and the version
 * with `appVersion`; `populateOrderDictionary` reads such values from its `Inputs` and a separate
 * reference. It looks at no widget or global state of its own, while `hcpValues` does read the
 * process-wide HCP choice and mode. Absent values mostly become empty strings, so the body's names
 * are set on every path.
 */
#include "request_form/OrderDictionary.h"

#include "app/AppDelegate.h"
#include "net/EmailValidator.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObject.h"
#include "sync/OrderResend.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A single space, not an empty string: the fields that use it go out with one character in them.
const QString kBlank = u" "_s;

// A key missing from the map gives an empty string, so a partly filled map needs no checks by the
// caller.
QString hcpValue(const QMap<QString, QString>& hcp, const char* key)
{
    return hcp.value(QLatin1String(key));
}

} // namespace

// `hcpValues` copies just these keys. A key that `populateOrderDictionary` looks up must be listed
// here too, or its field goes out empty without any error.
const QStringList& OrderDictionary::hcpKeys()
{
    static const QStringList keys = {
        u"firstname"_s,       u"lastname"_s, u"facility"_s, u"suite"_s, u"address1"_s,
        u"address2"_s,        u"address3"_s, u"province"_s, u"city"_s,  u"postal"_s,
        u"status"_s,          u"phone"_s,    u"fax"_s,      u"email"_s, u"identitymanagerid"_s,
        u"shiptoaddressid"_s,
    };
    return keys;
}

QMap<QString, QString> OrderDictionary::hcpValues(const AppDelegate& app,
                                                  const ManagedObject& moHCPDATA)
{
    QMap<QString, QString> values;
    // A chosen HCP or the template mode takes precedence over the record, even when `moHCPDATA` is
    // valid.
    const bool fromDictionary = app.globalHcpChosen.has_value() || app.globalMode == u"TEMPLATE"_s;
    for (const QString& key : hcpKeys()) {
        if (fromDictionary) {
            values.insert(key, app.globalHcpDictionary.value(key));
        } else if (!moHCPDATA.isNull() && !moHCPDATA.isDeleted()) {
            values.insert(key, ValueText::variantText(moHCPDATA.value(key)).value_or(QString()));
        } else {
            // With no usable record each key is still inserted, so the result has the same keys
            // whichever source was taken.
            values.insert(key, QString());
        }
    }
    return values;
}

// The shown label decides first, matched in English or in the current language, and gives the
// English word. Any other non-empty label is returned unchanged. `shipType` counts only when no
// label is shown: an empty label with "GROUND" gives "Ground", and an unknown type gives an empty
// string.
QString OrderDictionary::untranslatedCarrier(const OptionalText& shipTypeSelected,
                                             const OptionalText& shipType)
{
    const QString shown = textOrEmpty(shipTypeSelected);
    for (const QString& label : {u"Ground"_s, u"Air"_s}) {
        if (shown == label || shown == localized(label))
            return label;
    }
    if (!shown.isEmpty())
        return shown;
    const QString type = textOrEmpty(shipType).toLower();
    if (type == "ground"_L1)
        return u"Ground"_s;
    if (type == "air"_L1)
        return u"Air"_s;
    return QString();
}

QString OrderDictionary::appVersion()
{
    // Short version 2.1 with build 45 gives "v2.1b45".
    return u"v%1b%2"_s.arg(BundleInfo::shortVersion(), BundleInfo::buildVersion());
}

OrderRequestBody::Values OrderDictionary::populateOrderDictionary(const Inputs& in,
                                                                  const QString& reference)
{
    OrderRequestBody::Values map;
    // Made once, before the loop, so that all four names carry the same value.
    const QString identity = OrderResend::newIdentity();
    for (const char* name : {"UserId", "Token", "OwnerId", "CreatorId"})
        map.set(QLatin1String(name), identity);
    map.set(u"AppVersion"_s, in.appVersion);
    map.set(u"iPadOrderId"_s, in.iPadOrderId);
    map.set(u"TerritoryId"_s, in.territoryId);
    map.set(u"AllocationId"_s, in.allocationId);
    // Latitude decides for the pair: without it, a longitude is dropped as well.
    const bool located = !in.latitude.isEmpty();
    map.set(u"Latitude"_s, located ? in.latitude : QString());
    map.set(u"Longitude"_s, located ? in.longitude : QString());
    const QMap<QString, QString>& hcp = in.hcp;
    map.set(u"ShipToId"_s, hcpValue(hcp, "identitymanagerid"));
    map.set(u"ClientId"_s, textOrEmpty(in.clientId));
    // Taken once so the three dates are identical.
    const QString now = OrderResend::timestamp(in.now);
    map.set(u"DateEntered"_s, now);
    map.set(u"DateCreated"_s, now);
    map.set(u"DateModified"_s, now);
    map.set(u"ApplicationSource"_s, QLatin1String(OrderResend::applicationSource));
    map.set(u"Creference"_s, reference);
    map.set(u"ShippingAddressId"_s, hcpValue(hcp, "shiptoaddressid"));
    map.set(u"Shipping_FacilityName"_s, hcpValue(hcp, "facility"));
    map.set(u"ShippingFirstName"_s, hcpValue(hcp, "firstname"));
    map.set(u"ShippingLastName"_s, hcpValue(hcp, "lastname"));
    map.set(u"Shipping_Suite"_s, hcpValue(hcp, "suite"));
    map.set(u"Shipping_AddressLine1"_s, hcpValue(hcp, "address1"));
    map.set(u"Shipping_AddressLine2"_s, hcpValue(hcp, "address2"));
    map.set(u"Shipping_AddressLine3"_s, hcpValue(hcp, "address3"));
    map.set(u"Shipping_City"_s, hcpValue(hcp, "city"));
    map.set(u"Shipping_PostalCode"_s, hcpValue(hcp, "postal"));
    map.set(u"Shipping_Province"_s, hcpValue(hcp, "province"));
    map.set(u"Shipping_Status"_s, hcpValue(hcp, "status"));
    map.set(u"Shipping_PhoneExtension"_s, kBlank);
    // The interval goes as ScheduledOrderTimes, the period as ScheduledOrderMonths; the stored
    // order and its re-send keep the same crossing.
    map.set(u"ScheduledOrderTimes"_s, ValueText::longText(in.selectedMonths));
    map.set(u"ScheduledOrderMonths"_s, ValueText::longText(in.timesToRepeat));
    map.set(u"Shipping_Partner"_s, u"ATS"_s);
    map.set(u"ShippingInstructions"_s, in.disbursement ? kBlank : in.instructions);
    map.set(u"Shipping_Type"_s, in.disbursement ? kBlank : in.carrier);
    // Needs both numbers: an interval of 3 with a period of 0 leaves this empty. The text follows
    // the current language.
    map.set(u"RelatedOrders"_s, in.selectedMonths >= 1 && in.timesToRepeat >= 1
                                    ? localized(u"Wait until next sync"_s)
                                    : QString());
    map.set(u"ShipAcknowledgementType"_s, in.shippingNotificationEnabled ? u"email"_s : QString());

    // The overall switch gates the channels, so a channel flag left on has no effect once requests
    // are off.
    const bool byEmail = in.signatureRequestEnabled && in.signatureRequestByEmail;
    const bool bySms = in.signatureRequestEnabled && in.signatureRequestBySms;
    const bool byFax = in.signatureRequestEnabled && in.signatureRequestByFax;
    // Fax has no word of its own here: fax alone leaves the type empty, and e-mail with fax gives
    // "email".
    QString requestType;
    if (byEmail && bySms)
        requestType = u"both"_s;
    else if (byEmail)
        requestType = u"email"_s;
    else if (bySms)
        requestType = u"sms"_s;
    map.set(u"SignatureRequestType"_s, requestType);

    // The request's own values go out trimmed as the e-mail check trims (a number that passed
    // its check holds no blank to trim).
    const QString notificationEmail = EmailValidator::trimmed(in.shippingNotificationEmail);
    // Order of precedence: the signature request's address, then a non-empty notification address,
    // then the HCP's own. Once the e-mail channel is on, its address is used even if blank, with
    // no fall back.
    QString email;
    if (byEmail)
        email = EmailValidator::trimmed(in.signatureRequestEmail);
    else if (in.shippingNotificationEnabled && !notificationEmail.isEmpty())
        email = notificationEmail;
    else
        email = hcpValue(hcp, "email");
    map.set(u"Shipping_Email"_s, email);
    map.set(u"Shipping_Phone"_s,
            bySms ? EmailValidator::trimmed(in.signatureRequestSms) : hcpValue(hcp, "phone"));
    const QString requestFax = EmailValidator::trimmed(in.signatureRequestFax);
    QString fax;
    // E-mail or SMS without fax keeps the HCP's number. In the other cases an entered number wins,
    // and one that trims to nothing falls back to the HCP's.
    if ((byEmail || bySms) && !byFax)
        fax = hcpValue(hcp, "fax");
    else
        fax = requestFax.isEmpty() ? hcpValue(hcp, "fax") : requestFax;
    map.set(u"Shipping_Fax"_s, fax);
    map.set(u"Signature"_s, in.signature);
    return map;
}
