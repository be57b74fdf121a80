/*
 * Implements the template's own attributes and its line collection on top of the header attributes
 * from OrderRecord. Accessors hold no state here: each passes a fixed key to the ManagedObject
 * helpers, and lines travel as generic objects that are wrapped as OrderTemplateLine on the way
 * out.
 */
#include "store/OrderTemplate.h"

#include "store/OrderTemplateLine.h"

using namespace Qt::Literals::StringLiterals;

OrderTemplate::OrderTemplate(const ManagedObject& object)
    : OrderRecord(object)
{
    // A null object is accepted, so an empty relationship can be wrapped. The check disappears in
    // builds that disable Q_ASSERT.
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString OrderTemplate::entityName()
{
    return u"OrderTemplate"_s;
}

QString OrderTemplate::templatename() const
{
    return textValue(u"templatename"_s);
}

void OrderTemplate::setTemplatename(const QString& value)
{
    setTextValue(u"templatename"_s, value);
}

QByteArray OrderTemplate::signature() const
{
    return bytesValue(u"signature"_s);
}

void OrderTemplate::setSignature(const QByteArray& value)
{
    setBytesValue(u"signature"_s, value);
}

QList<OrderTemplateLine>
OrderTemplate::toOrdTempDetails(const QList<SortDescriptor>& sortDescriptors) const
{
    // The related objects are fetched generically in the requested order, then each is wrapped in
    // the typed class.
    return listAs<OrderTemplateLine>(relatedObjects(u"toOrdTempDetails"_s, sortDescriptors));
}

void OrderTemplate::addToOrdTempDetailsObject(const OrderTemplateLine& object)
{
    addRelatedObject(u"toOrdTempDetails"_s, object);
}

void OrderTemplate::removeToOrdTempDetailsObject(const OrderTemplateLine& object)
{
    removeRelatedObject(u"toOrdTempDetails"_s, object);
}
