/*
 * Gives typed access to rows of the "Order" entity, adding the order-only attributes and the line
 * relationship to what OrderRecord already covers. No value is held in the class: each accessor
 * passes its key to the inherited object functions. The keys must match those in
 * KestrovaModel::create().
 */
#include "store/Order.h"

#include "store/OrderLineItem.h"

using namespace Qt::Literals::StringLiterals;

// Accepts a null object, so an absent related order can be wrapped. Any other object must belong
// to the "Order" entity; the check disappears in builds without Qt assertions.
Order::Order(const ManagedObject& object)
    : OrderRecord(object)
{
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString Order::entityName()
{
    return u"Order"_s;
}

QString Order::unique_reference() const
{
    return textValue(u"unique_reference"_s);
}

void Order::setUnique_reference(const QString& value)
{
    setTextValue(u"unique_reference"_s, value);
}

QString Order::iPadOrderId() const
{
    return textValue(u"iPadOrderId"_s);
}

void Order::setIPadOrderId(const QString& value)
{
    setTextValue(u"iPadOrderId"_s, value);
}

QString Order::formnumber() const
{
    return textValue(u"formnumber"_s);
}

void Order::setFormnumber(const QString& value)
{
    setTextValue(u"formnumber"_s, value);
}

QString Order::ship_acknowledgement_type() const
{
    return textValue(u"ship_acknowledgement_type"_s);
}

void Order::setShip_acknowledgement_type(const QString& value)
{
    setTextValue(u"ship_acknowledgement_type"_s, value);
}

QString Order::signature_request_type() const
{
    return textValue(u"signature_request_type"_s);
}

void Order::setSignature_request_type(const QString& value)
{
    setTextValue(u"signature_request_type"_s, value);
}

// Returned as QVariant so the stored number kind is kept; callers convert it.
QVariant Order::scheduled_order_months() const
{
    return value(u"scheduled_order_months"_s);
}

// The parameter hides the inherited value() inside this body.
void Order::setScheduled_order_months(const QVariant& value)
{
    setValue(u"scheduled_order_months"_s, value);
}

QVariant Order::scheduled_order_times() const
{
    return value(u"scheduled_order_times"_s);
}

void Order::setScheduled_order_times(const QVariant& value)
{
    setValue(u"scheduled_order_times"_s, value);
}

QString Order::related_orders() const
{
    return textValue(u"related_orders"_s);
}

void Order::setRelated_orders(const QString& value)
{
    setTextValue(u"related_orders"_s, value);
}

// Kept out of OrderRecord because OrderTemplate declares its signature as bytes.
QString Order::signature() const
{
    return textValue(u"signature"_s);
}

void Order::setSignature(const QString& value)
{
    setTextValue(u"signature"_s, value);
}

QByteArray Order::stored_xml() const
{
    return bytesValue(u"stored_xml"_s);
}

void Order::setStored_xml(const QByteArray& value)
{
    setBytesValue(u"stored_xml"_s, value);
}

QString Order::shipping_days() const
{
    return textValue(u"shipping_days"_s);
}

void Order::setShipping_days(const QString& value)
{
    setTextValue(u"shipping_days"_s, value);
}

// Wraps each related object as an OrderLineItem, which needs the full class and hence its include
// above. With the default empty list no sort order is requested.
QList<OrderLineItem> Order::toOrderDetails(const QList<SortDescriptor>& sortDescriptors) const
{
    return listAs<OrderLineItem>(relatedObjects(u"toOrderDetails"_s, sortDescriptors));
}

void Order::addToOrderDetailsObject(const OrderLineItem& object)
{
    addRelatedObject(u"toOrderDetails"_s, object);
}

// Names the relationship only; it makes no call to delete the line itself.
void Order::removeToOrderDetailsObject(const OrderLineItem& object)
{
    removeRelatedObject(u"toOrderDetails"_s, object);
}
