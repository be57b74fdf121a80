/*
 * Gives typed access to one line of an order, stored in the "OrderLineItem" entity. Like Order, it
 * holds no values of its own and forwards each key to ManagedObject, from which it derives
 * directly because it shares little with the order header fields.
 */
#include "store/OrderLineItem.h"

#include "store/Order.h"

using namespace Qt::Literals::StringLiterals;

// A null object passes the check; a row of another entity, such as OrderTemplateLine, fails it
// when assertions are enabled.
OrderLineItem::OrderLineItem(const ManagedObject& object)
    : ManagedObject(object)
{
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString OrderLineItem::entityName()
{
    return u"OrderLineItem"_s;
}

QString OrderLineItem::orderid() const
{
    return textValue(u"orderid"_s);
}

// Writes the text only and leaves toOrderHeader alone.
void OrderLineItem::setOrderid(const QString& value)
{
    setTextValue(u"orderid"_s, value);
}

QString OrderLineItem::productid() const
{
    return textValue(u"productid"_s);
}

void OrderLineItem::setProductid(const QString& value)
{
    setTextValue(u"productid"_s, value);
}

QString OrderLineItem::stored_product_name() const
{
    return textValue(u"stored_product_name"_s);
}

void OrderLineItem::setStored_product_name(const QString& value)
{
    setTextValue(u"stored_product_name"_s, value);
}

QString OrderLineItem::stored_product_description() const
{
    return textValue(u"stored_product_description"_s);
}

void OrderLineItem::setStored_product_description(const QString& value)
{
    setTextValue(u"stored_product_description"_s, value);
}

QString OrderLineItem::stored_product_code() const
{
    return textValue(u"stored_product_code"_s);
}

void OrderLineItem::setStored_product_code(const QString& value)
{
    setTextValue(u"stored_product_code"_s, value);
}

QString OrderLineItem::productlotnumber() const
{
    return textValue(u"productlotnumber"_s);
}

void OrderLineItem::setProductlotnumber(const QString& value)
{
    setTextValue(u"productlotnumber"_s, value);
}

// Left as a QVariant, so arithmetic on quantities needs an explicit conversion such as toInt(),
// which gives 0 for an invalid value.
QVariant OrderLineItem::quantityordered() const
{
    return value(u"quantityordered"_s);
}

void OrderLineItem::setQuantityordered(const QVariant& value)
{
    setValue(u"quantityordered"_s, value);
}

QString OrderLineItem::clientid() const
{
    return textValue(u"clientid"_s);
}

void OrderLineItem::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QDateTime OrderLineItem::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void OrderLineItem::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

// The line's own id; the order's is in orderid and the product's in productid.
QString OrderLineItem::id() const
{
    return textValue(u"id"_s);
}

void OrderLineItem::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString OrderLineItem::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void OrderLineItem::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

QDateTime OrderLineItem::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void OrderLineItem::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

// Wraps whatever the relationship holds. If that is a null object, the result is a null Order,
// which callers should test with isNull() before use.
Order OrderLineItem::toOrderHeader() const
{
    return Order(relatedObject(u"toOrderHeader"_s));
}

// The relationship is the inverse of Order's toOrderDetails. The orderid text is not updated here.
void OrderLineItem::setToOrderHeader(const Order& object)
{
    setRelatedObject(u"toOrderHeader"_s, object);
}
