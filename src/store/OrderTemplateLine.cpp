/*
 * Implements a template line as typed accessors over a generic ManagedObject. Each getter and
 * setter pair shares one key text, and the helper it calls fixes the kind: text, date or untyped
 * value. The link to the owning template is a relationship with its own key, separate from the
 * orderid attribute.
 */
#include "store/OrderTemplateLine.h"

#include "store/OrderTemplate.h"

using namespace Qt::Literals::StringLiterals;

OrderTemplateLine::OrderTemplateLine(const ManagedObject& object)
    : ManagedObject(object)
{
    // Wrapping a row of another entity stops a debug build here; null passes, which toOrdTempHdr()
    // relies on for a line without a template.
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString OrderTemplateLine::entityName()
{
    return u"OrderTemplateLine"_s;
}

QString OrderTemplateLine::orderid() const
{
    // The key is plain text that the compiler cannot check, so getter and setter must be changed
    // together or they will read and write different attributes.
    return textValue(u"orderid"_s);
}

void OrderTemplateLine::setOrderid(const QString& value)
{
    // Writes the orderid attribute alone; linking the line to a template takes a separate call to
    // setToOrdTempHdr().
    setTextValue(u"orderid"_s, value);
}

QString OrderTemplateLine::productid() const
{
    return textValue(u"productid"_s);
}

void OrderTemplateLine::setProductid(const QString& value)
{
    setTextValue(u"productid"_s, value);
}

QString OrderTemplateLine::stored_product_name() const
{
    return textValue(u"stored_product_name"_s);
}

void OrderTemplateLine::setStored_product_name(const QString& value)
{
    setTextValue(u"stored_product_name"_s, value);
}

QString OrderTemplateLine::stored_product_description() const
{
    return textValue(u"stored_product_description"_s);
}

void OrderTemplateLine::setStored_product_description(const QString& value)
{
    setTextValue(u"stored_product_description"_s, value);
}

QString OrderTemplateLine::stored_product_code() const
{
    return textValue(u"stored_product_code"_s);
}

void OrderTemplateLine::setStored_product_code(const QString& value)
{
    setTextValue(u"stored_product_code"_s, value);
}

QVariant OrderTemplateLine::quantityordered() const
{
    // Calls the inherited untyped reader, so a quantity stored as a number comes back as a number
    // and not as text.
    return value(u"quantityordered"_s);
}

void OrderTemplateLine::setQuantityordered(const QVariant& value)
{
    // Here the parameter hides the inherited value() function, so the name means the new quantity.
    // Its kind is passed on unchanged.
    setValue(u"quantityordered"_s, value);
}

QDateTime OrderTemplateLine::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void OrderTemplateLine::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QString OrderTemplateLine::id() const
{
    return textValue(u"id"_s);
}

void OrderTemplateLine::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString OrderTemplateLine::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void OrderTemplateLine::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

QString OrderTemplateLine::productlotnumber() const
{
    return textValue(u"productlotnumber"_s);
}

void OrderTemplateLine::setProductlotnumber(const QString& value)
{
    // Lot numbers are written as text, which keeps leading zeros such as those in "0012".
    setTextValue(u"productlotnumber"_s, value);
}

QDateTime OrderTemplateLine::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void OrderTemplateLine::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

OrderTemplate OrderTemplateLine::toOrdTempHdr() const
{
    // The result is a new typed wrapper. Test it with isNull() before use, because a line may have
    // no template set.
    return OrderTemplate(relatedObject(u"toOrdTempHdr"_s));
}

void OrderTemplateLine::setToOrdTempHdr(const OrderTemplate& object)
{
    // The line's side of the link; OrderTemplate::addToOrdTempDetailsObject() works from the
    // template's side under its own key.
    setRelatedObject(u"toOrdTempHdr"_s, object);
}
