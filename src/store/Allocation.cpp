/*
 * Holds the usage figures of an allocated product and its link to an AllocationHeader, all by key
 * in the underlying ManagedObject. The figures are stored values: no accessor works one out from
 * another.
 */
#include "store/Allocation.h"

#include "store/AllocationHeader.h"

using namespace Qt::Literals::StringLiterals;

Allocation::Allocation(const ManagedObject& object)
    : AllocationLine(object)
{
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString Allocation::entityName()
{
    return u"Allocation"_s;
}

QVariant Allocation::totalmax() const
{
    return value(u"totalmax"_s);
}

void Allocation::setTotalmax(const QVariant& value)
{
    setValue(u"totalmax"_s, value);
}

QVariant Allocation::quantity_used() const
{
    return value(u"quantity_used"_s);
}

void Allocation::setQuantity_used(const QVariant& value)
{
    setValue(u"quantity_used"_s, value);
}

QVariant Allocation::percentage_used() const
{
    return value(u"percentage_used"_s);
}

// Setting quantity_used to 5 while totalmax is 10 does not touch this value; the caller has to
// write it as well.
void Allocation::setPercentage_used(const QVariant& value)
{
    setValue(u"percentage_used"_s, value);
}

QVariant Allocation::hasavailableinventory() const
{
    return value(u"hasavailableinventory"_s);
}

void Allocation::setHasavailableinventory(const QVariant& value)
{
    setValue(u"hasavailableinventory"_s, value);
}

// Returning an AllocationHeader by value needs its complete type, hence the include above. Its
// constructor asserts the entity name of what the relation gives.
AllocationHeader Allocation::toAllocHdr() const
{
    return AllocationHeader(relatedObject(u"toAllocHdr"_s));
}

void Allocation::setToAllocHdr(const AllocationHeader& object)
{
    setRelatedObject(u"toAllocHdr"_s, object);
}
