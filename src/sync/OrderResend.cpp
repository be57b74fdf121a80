/*
 * Turns a stored order into the bytes of a request body. document() gathers the value map, the
 * line items and the trailing schedule numbers, and hands all three to OrderRequestBody, which
 * does the writing and escaping. The send time, the identity and the client identifier are not
 * read from the order but come in through Context. The sequence of the calls in valueMap matters,
 * since Values keeps names in the order they are first set.
 */
#include "sync/OrderResend.h"

#include "app/UserDefaultKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/ValueText.h"
#include "security/PXRCrypter.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

// Not an empty text: the writer leaves out empty values, so the blank is what keeps the element of
// a missing attribute in the document.
const QString kBlank = u" "_s;

// The text form of a stored value: a text unchanged, a number as its decimal text, a date as
// a timestamp; one blank when there is no value.
QString textOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return kBlank;
    // Taken before the general conversion, so that a stored date has the same form as
    // DateModified.
    if (value.typeId() == QMetaType::QDateTime)
        return OrderResend::timestamp(value.toDateTime());
    return ValueText::variantText(value).value_or(kBlank);
}

// Element name, then the Order attribute it is read from.
struct Field
{
    const char* element;
    const char* attribute;
};

// The tables are split in three because valueMap sets single values between them; moving a row to
// another table moves its element.
constexpr Field kFields[] = {
    {"iPadOrderId", "iPadOrderId"},
    {"ShipToId", "shiptoid"},
    {"TerritoryId", "territoryid"},
    {"AllocationId", "allocationid"},
};

// The element spellings are not uniform (ShippingFirstName beside Shipping_FacilityName), so each
// is written out and cannot be derived from its attribute.
constexpr Field kShippingFields[] = {
    {"Shipping_FacilityName", "shipping_facilityname"},
    {"ShippingFirstName", "shipping_firstname"},
    {"ShippingLastName", "shipping_lastname"},
    {"Shipping_AddressLine1", "shipping_addressline1"},
    {"Shipping_AddressLine2", "shipping_addressline2"},
    {"Shipping_AddressLine3", "shipping_addressline3"},
    {"Shipping_City", "shipping_city"},
    {"Shipping_PostalCode", "shipping_postalcode"},
    {"Shipping_Province", "shipping_province"},
    {"Shipping_Status", "shipping_status"},
    {"Shipping_Phone", "shipping_phone"},
};

constexpr Field kClosingFields[] = {
    {"Shipping_Fax", "shipping_fax"},
    {"Shipping_Email", "shipping_email"},
    {"Shipping_Partner", "shipping_partner"},
    {"ShippingInstructions", "shipping_instructions"},
    {"Shipping_Type", "shipping_type"},
    {"ShipAcknowledgementType", "ship_acknowledgement_type"},
    {"SignatureRequestType", "signature_request_type"},
    {"Signature", "signature"},
};

// N is deduced from the array, so a row added to a table is picked up with no count to keep in
// step.
template<std::size_t N>
void setFields(OrderRequestBody::Values& values, const Order& order, const Field (&fields)[N])
{
    for (const Field& field : fields)
        values.set(QLatin1String(field.element),
                   textOf(order.value(QLatin1String(field.attribute))));
}

} // namespace

// Each call makes another identity, so one document needs one Context, taken once and passed on.
OrderResend::Context OrderResend::Context::current()
{
    return Context{Clock::now(), newIdentity(), OrderResend::clientId()};
}

// The tables give 4, 11 and 8 entries and the single calls 12, together 35; without a client
// identifier ClientId is not set and 34 remain.
OrderRequestBody::Values OrderResend::valueMap(const Order& order, const Context& context)
{
    OrderRequestBody::Values values;
    for (const char* name : {"UserId", "Token", "OwnerId", "CreatorId"})
        values.set(QLatin1String(name), context.identity);
    setFields(values, order, kFields);
    // Not the order's own clientid: the client of the signed-in representative.
    if (context.clientId && !context.clientId->isEmpty())
        values.set(u"ClientId"_s, *context.clientId);
    values.set(u"ApplicationSource"_s, QLatin1String(applicationSource));
    // A reference "ERROR" becomes "ERROR - Offline". An order without one still gets the suffix,
    // after the blank that textOf returns.
    values.set(u"unique_reference"_s,
               textOf(order.value(u"unique_reference"_s)) + u" - "_s + u"Offline"_s);
    values.set(u"ShippingAddressId"_s, textOf(order.value(u"shipping_addressid"_s)));
    // Read once for both elements, so DateEntered and DateCreated cannot differ.
    const QString created = textOf(order.value(u"datecreated"_s));
    values.set(u"DateEntered"_s, created);
    values.set(u"DateCreated"_s, created);
    values.set(u"DateModified"_s, timestamp(context.now));
    setFields(values, order, kShippingFields);
    values.set(u"Shipping_PhoneExtension"_s, kBlank);
    setFields(values, order, kClosingFields);
    return values;
}

QList<OrderRequestBody::TrailingElement> OrderResend::trailingElements(const Order& order)
{
    return {
        {u"ScheduledOrderMonths"_s, ValueText::integerValue(order.scheduled_order_months())},
        {u"ScheduledOrderTimes"_s, ValueText::integerValue(order.scheduled_order_times())},
    };
}

QList<OrderRequestBody::LineItem> OrderResend::lineItems(const Order& order)
{
    const bool disbursement = isDisbursement(order);
    QList<OrderRequestBody::LineItem> items;
    for (const OrderLineItem& line : order.toOrderDetails()) {
        OrderRequestBody::LineItem item;
        // A line that lacks a value sends it empty; the element is always there.
        item.productId = ValueText::variantText(line.value(u"productid"_s)).value_or(QString());
        // Unlike in the value map, a missing value is an empty text here, not a blank.
        item.quantity =
            ValueText::variantText(line.value(u"quantityordered"_s)).value_or(QString());
        // Set for a disbursement even when the line has no lot number, and left unset otherwise:
        // an empty lot code and no lot code are different things to the writer.
        if (disbursement)
            item.lotCode =
                ValueText::variantText(line.value(u"productlotnumber"_s)).value_or(QString());
        items.append(item);
    }
    return items;
}

QByteArray OrderResend::document(const Order& order, const Context& context)
{
    return OrderRequestBody::orderRequestBodyWithValues(valueMap(order, context), lineItems(order),
                                                        trailingElements(order));
}

// Both the LotCode decision and the service path go through this test, so the body and the address
// it is sent to agree.
bool OrderResend::isDisbursement(const Order& order)
{
    return order.status() == OrderVocabulary::statusDisbursement();
}

QString OrderResend::servicePath(const Order& order)
{
    return isDisbursement(order) ? u"Services/CreateDisbursement"_s : u"Services/CreateOrder"_s;
}

// Noon UTC on a device five hours behind UTC gives "T07:00:00Z": the digits are local time.
QString OrderResend::timestamp(const QDateTime& time)
{
    // Gregorian calendar and a 24-hour clock whatever the device's settings.
    return time.toTimeZone(Clock::timeZone()).toString(u"yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'"_s);
}

QString OrderResend::newIdentity()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

OptionalText OrderResend::clientId()
{
    const std::optional<QString> stored = UserDefaultKeys::clientId.read();
    if (!stored)
        return std::nullopt;
    return PXRCrypter::deciphraData(*stored);
}
