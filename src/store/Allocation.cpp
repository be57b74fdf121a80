#include "store/Allocation.h"

#include "store/AllocationHeader.h"

using namespace Qt::Literals::StringLiterals;

Allocation::Allocation(const ManagedObject& object)
    : ManagedObject(object)
{
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString Allocation::entityName()
{
    return u"Allocation"_s;
}

QString Allocation::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void Allocation::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

QString Allocation::territoryname() const
{
    return textValue(u"territoryname"_s);
}

void Allocation::setTerritoryname(const QString& value)
{
    setTextValue(u"territoryname"_s, value);
}

QString Allocation::productid() const
{
    return textValue(u"productid"_s);
}

void Allocation::setProductid(const QString& value)
{
    setTextValue(u"productid"_s, value);
}

QString Allocation::productname() const
{
    return textValue(u"productname"_s);
}

void Allocation::setProductname(const QString& value)
{
    setTextValue(u"productname"_s, value);
}

QString Allocation::productdescription() const
{
    return textValue(u"productdescription"_s);
}

void Allocation::setProductdescription(const QString& value)
{
    setTextValue(u"productdescription"_s, value);
}

QVariant Allocation::avail_allocation() const
{
    return value(u"avail_allocation"_s);
}

void Allocation::setAvail_allocation(const QVariant& value)
{
    setValue(u"avail_allocation"_s, value);
}

QVariant Allocation::avail_inventory() const
{
    return value(u"avail_inventory"_s);
}

void Allocation::setAvail_inventory(const QVariant& value)
{
    setValue(u"avail_inventory"_s, value);
}

QVariant Allocation::max_computed() const
{
    return value(u"max_computed"_s);
}

void Allocation::setMax_computed(const QVariant& value)
{
    setValue(u"max_computed"_s, value);
}

QVariant Allocation::ordermax() const
{
    return value(u"ordermax"_s);
}

void Allocation::setOrdermax(const QVariant& value)
{
    setValue(u"ordermax"_s, value);
}

QVariant Allocation::lowlevelquantity() const
{
    return value(u"lowlevelquantity"_s);
}

void Allocation::setLowlevelquantity(const QVariant& value)
{
    setValue(u"lowlevelquantity"_s, value);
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

QString Allocation::allocationheaderid() const
{
    return textValue(u"allocationheaderid"_s);
}

void Allocation::setAllocationheaderid(const QString& value)
{
    setTextValue(u"allocationheaderid"_s, value);
}

QString Allocation::clientid() const
{
    return textValue(u"clientid"_s);
}

void Allocation::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString Allocation::hcptargetlistid() const
{
    return textValue(u"hcptargetlistid"_s);
}

void Allocation::setHcptargetlistid(const QString& value)
{
    setTextValue(u"hcptargetlistid"_s, value);
}

QString Allocation::id() const
{
    return textValue(u"id"_s);
}

void Allocation::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString Allocation::parentid() const
{
    return textValue(u"parentid"_s);
}

void Allocation::setParentid(const QString& value)
{
    setTextValue(u"parentid"_s, value);
}

QString Allocation::personalid() const
{
    return textValue(u"personalid"_s);
}

void Allocation::setPersonalid(const QString& value)
{
    setTextValue(u"personalid"_s, value);
}

QString Allocation::productcode() const
{
    return textValue(u"productcode"_s);
}

void Allocation::setProductcode(const QString& value)
{
    setTextValue(u"productcode"_s, value);
}

QString Allocation::productstatus() const
{
    return textValue(u"productstatus"_s);
}

void Allocation::setProductstatus(const QString& value)
{
    setTextValue(u"productstatus"_s, value);
}

QDateTime Allocation::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void Allocation::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime Allocation::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void Allocation::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QVariant Allocation::defaultordermax() const
{
    return value(u"defaultordermax"_s);
}

void Allocation::setDefaultordermax(const QVariant& value)
{
    setValue(u"defaultordermax"_s, value);
}

QVariant Allocation::inventory() const
{
    return value(u"inventory"_s);
}

void Allocation::setInventory(const QVariant& value)
{
    setValue(u"inventory"_s, value);
}

QVariant Allocation::ishcp() const
{
    return value(u"ishcp"_s);
}

void Allocation::setIshcp(const QVariant& value)
{
    setValue(u"ishcp"_s, value);
}

QVariant Allocation::ishcptargetlist() const
{
    return value(u"ishcptargetlist"_s);
}

void Allocation::setIshcptargetlist(const QVariant& value)
{
    setValue(u"ishcptargetlist"_s, value);
}

QVariant Allocation::isrep() const
{
    return value(u"isrep"_s);
}

void Allocation::setIsrep(const QVariant& value)
{
    setValue(u"isrep"_s, value);
}

QVariant Allocation::isterritory() const
{
    return value(u"isterritory"_s);
}

void Allocation::setIsterritory(const QVariant& value)
{
    setValue(u"isterritory"_s, value);
}

QVariant Allocation::originalordermax() const
{
    return value(u"originalordermax"_s);
}

void Allocation::setOriginalordermax(const QVariant& value)
{
    setValue(u"originalordermax"_s, value);
}

QVariant Allocation::originaltotalmax() const
{
    return value(u"originaltotalmax"_s);
}

void Allocation::setOriginaltotalmax(const QVariant& value)
{
    setValue(u"originaltotalmax"_s, value);
}

QVariant Allocation::productvisibleflag() const
{
    return value(u"productvisibleflag"_s);
}

void Allocation::setProductvisibleflag(const QVariant& value)
{
    setValue(u"productvisibleflag"_s, value);
}

AllocationHeader Allocation::toAllocHdr() const
{
    return AllocationHeader(relatedObject(u"toAllocHdr"_s));
}

void Allocation::setToAllocHdr(const AllocationHeader& object)
{
    setRelatedObject(u"toAllocHdr"_s, object);
}
