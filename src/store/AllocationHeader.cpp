/*
 * Maps a period's properties and its list of Allocation objects to keys of the underlying
 * ManagedObject. Texts, dates and untyped values go through separate pairs of base calls, and a
 * getter and its setter must name the same key, or they would read and write different properties.
 * The list is read as a whole but changed one object at a time.
 */
#include "store/AllocationHeader.h"

#include "store/Allocation.h"

using namespace Qt::Literals::StringLiterals;

AllocationHeader::AllocationHeader(const ManagedObject& object)
    : ManagedObject(object)
{
    // object.entityName() asks the object passed in, while the bare entityName() is this class's
    // static name. A null object passes, so an empty handle can be wrapped too.
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString AllocationHeader::entityName()
{
    return u"AllocationHeader"_s;
}

QString AllocationHeader::id() const
{
    return textValue(u"id"_s);
}

void AllocationHeader::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString AllocationHeader::clientid() const
{
    return textValue(u"clientid"_s);
}

void AllocationHeader::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString AllocationHeader::name() const
{
    return textValue(u"name"_s);
}

void AllocationHeader::setName(const QString& value)
{
    setTextValue(u"name"_s, value);
}

QString AllocationHeader::allocdescription() const
{
    return textValue(u"allocdescription"_s);
}

void AllocationHeader::setAllocdescription(const QString& value)
{
    setTextValue(u"allocdescription"_s, value);
}

// A text, not a number: callers that compare years as numbers have to convert it first.
QString AllocationHeader::year() const
{
    return textValue(u"year"_s);
}

void AllocationHeader::setYear(const QString& value)
{
    setTextValue(u"year"_s, value);
}

QDateTime AllocationHeader::datestart() const
{
    return dateValue(u"datestart"_s);
}

void AllocationHeader::setDatestart(const QDateTime& value)
{
    setDateValue(u"datestart"_s, value);
}

QDateTime AllocationHeader::dateend() const
{
    return dateValue(u"dateend"_s);
}

void AllocationHeader::setDateend(const QDateTime& value)
{
    setDateValue(u"dateend"_s, value);
}

QVariant AllocationHeader::inactive() const
{
    return value(u"inactive"_s);
}

// Not derived from datestart or dateend: moving dateend into the past leaves this value as it was.
void AllocationHeader::setInactive(const QVariant& value)
{
    setValue(u"inactive"_s, value);
}

QDateTime AllocationHeader::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void AllocationHeader::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime AllocationHeader::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void AllocationHeader::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

// The sort descriptors go to the store call unchanged, and listAs then turns the generic objects
// into Allocation objects, for which Allocation.h must be included here.
QList<Allocation>
AllocationHeader::toAllocDetails(const QList<SortDescriptor>& sortDescriptors) const
{
    return listAs<Allocation>(relatedObjects(u"toAllocDetails"_s, sortDescriptors));
}

void AllocationHeader::addToAllocDetailsObject(const Allocation& object)
{
    addRelatedObject(u"toAllocDetails"_s, object);
}

void AllocationHeader::removeToAllocDetailsObject(const Allocation& object)
{
    removeRelatedObject(u"toAllocDetails"_s, object);
}
