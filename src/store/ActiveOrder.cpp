/*
 * Reads and writes the three values a working line has beyond AllocationLine, each under a fixed
 * key of the underlying ManagedObject; the class has no fields of its own.
 */
#include "store/ActiveOrder.h"

using namespace Qt::Literals::StringLiterals;

ActiveOrder::ActiveOrder(const ManagedObject& object)
    : AllocationLine(object)
{
    // An Allocation passed in trips this assert in a debug build, so a working line is made by
    // copying values over, not by converting the object.
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString ActiveOrder::entityName()
{
    return u"ActiveOrder"_s;
}

QString ActiveOrder::productlotnumber() const
{
    return textValue(u"productlotnumber"_s);
}

void ActiveOrder::setProductlotnumber(const QString& value)
{
    setTextValue(u"productlotnumber"_s, value);
}

QVariant ActiveOrder::user_input() const
{
    return value(u"user_input"_s);
}

void ActiveOrder::setUser_input(const QVariant& value)
{
    setValue(u"user_input"_s, value);
}

QString ActiveOrder::productuom() const
{
    return textValue(u"productuom"_s);
}

void ActiveOrder::setProductuom(const QString& value)
{
    setTextValue(u"productuom"_s, value);
}
