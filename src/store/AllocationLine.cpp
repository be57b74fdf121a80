/*
 * Implements the properties that Allocation and ActiveOrder have in common, so both use the same
 * keys for them and a value can be copied from one to the other with the matching getter and
 * setter. The class holds no fields: each accessor goes straight to the underlying ManagedObject
 * as a text, a date or an untyped value. Nothing is checked, converted between properties or
 * recomputed on the way.
 */
#include "store/AllocationLine.h"

using namespace Qt::Literals::StringLiterals;

// No entity name is asserted here, because this base stands for more than one entity; the
// constructors of Allocation and ActiveOrder each assert their own.
AllocationLine::AllocationLine(const ManagedObject& object)
    : ManagedObject(object)
{}

QString AllocationLine::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void AllocationLine::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

QString AllocationLine::territoryname() const
{
    return textValue(u"territoryname"_s);
}

// Writes the name alone. Moving a line to another territory takes setTerritoryid() as well, or the
// identifier and the name disagree.
void AllocationLine::setTerritoryname(const QString& value)
{
    setTextValue(u"territoryname"_s, value);
}

QString AllocationLine::productid() const
{
    return textValue(u"productid"_s);
}

void AllocationLine::setProductid(const QString& value)
{
    setTextValue(u"productid"_s, value);
}

QString AllocationLine::productname() const
{
    return textValue(u"productname"_s);
}

// productid, productname, productdescription and productcode are separate keys, so changing the
// product of a line means setting each of them.
void AllocationLine::setProductname(const QString& value)
{
    setTextValue(u"productname"_s, value);
}

QString AllocationLine::productdescription() const
{
    return textValue(u"productdescription"_s);
}

void AllocationLine::setProductdescription(const QString& value)
{
    setTextValue(u"productdescription"_s, value);
}

QVariant AllocationLine::avail_allocation() const
{
    return value(u"avail_allocation"_s);
}

// In this and the other setters the parameter named value hides the inherited value() reader; code
// added here that needs the old value must call this->value().
void AllocationLine::setAvail_allocation(const QVariant& value)
{
    setValue(u"avail_allocation"_s, value);
}

QVariant AllocationLine::avail_inventory() const
{
    return value(u"avail_inventory"_s);
}

void AllocationLine::setAvail_inventory(const QVariant& value)
{
    setValue(u"avail_inventory"_s, value);
}

// Gives the stored figure and computes nothing when read, so changes to ordermax or
// avail_allocation do not show in it until someone writes it again.
QVariant AllocationLine::max_computed() const
{
    return value(u"max_computed"_s);
}

void AllocationLine::setMax_computed(const QVariant& value)
{
    setValue(u"max_computed"_s, value);
}

QVariant AllocationLine::ordermax() const
{
    return value(u"ordermax"_s);
}

void AllocationLine::setOrdermax(const QVariant& value)
{
    setValue(u"ordermax"_s, value);
}

// Only stored here: no accessor compares it with avail_inventory or avail_allocation.
QVariant AllocationLine::lowlevelquantity() const
{
    return value(u"lowlevelquantity"_s);
}

void AllocationLine::setLowlevelquantity(const QVariant& value)
{
    setValue(u"lowlevelquantity"_s, value);
}

QString AllocationLine::allocationheaderid() const
{
    return textValue(u"allocationheaderid"_s);
}

// Writes the identifier as text and leaves the toAllocHdr relation of Allocation alone; that one
// is set through setToAllocHdr().
void AllocationLine::setAllocationheaderid(const QString& value)
{
    setTextValue(u"allocationheaderid"_s, value);
}

QString AllocationLine::clientid() const
{
    return textValue(u"clientid"_s);
}

void AllocationLine::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString AllocationLine::hcptargetlistid() const
{
    return textValue(u"hcptargetlistid"_s);
}

void AllocationLine::setHcptargetlistid(const QString& value)
{
    setTextValue(u"hcptargetlistid"_s, value);
}

// Identifiers are texts and compare as texts: "007" and "7" are two different ones.
QString AllocationLine::id() const
{
    return textValue(u"id"_s);
}

void AllocationLine::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString AllocationLine::parentid() const
{
    return textValue(u"parentid"_s);
}

void AllocationLine::setParentid(const QString& value)
{
    setTextValue(u"parentid"_s, value);
}

QString AllocationLine::personalid() const
{
    return textValue(u"personalid"_s);
}

void AllocationLine::setPersonalid(const QString& value)
{
    setTextValue(u"personalid"_s, value);
}

QString AllocationLine::productcode() const
{
    return textValue(u"productcode"_s);
}

void AllocationLine::setProductcode(const QString& value)
{
    setTextValue(u"productcode"_s, value);
}

QString AllocationLine::productstatus() const
{
    return textValue(u"productstatus"_s);
}

void AllocationLine::setProductstatus(const QString& value)
{
    setTextValue(u"productstatus"_s, value);
}

QDateTime AllocationLine::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void AllocationLine::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime AllocationLine::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

// The other setters do not call this one, so changing a property through them does not by itself
// pass a new date here.
void AllocationLine::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QVariant AllocationLine::defaultordermax() const
{
    return value(u"defaultordermax"_s);
}

// ordermax, defaultordermax and originalordermax are three keys: setOrdermax(5) writes the first
// and leaves the other two, so an earlier limit can be kept beside the current one.
void AllocationLine::setDefaultordermax(const QVariant& value)
{
    setValue(u"defaultordermax"_s, value);
}

QVariant AllocationLine::inventory() const
{
    return value(u"inventory"_s);
}

// Separate from avail_inventory; writing one does not adjust the other.
void AllocationLine::setInventory(const QVariant& value)
{
    setValue(u"inventory"_s, value);
}

// Comes back untyped. toBool() gives false for an invalid QVariant as well as for a stored false,
// so a caller that must tell them apart tests the QVariant first.
QVariant AllocationLine::ishcp() const
{
    return value(u"ishcp"_s);
}

void AllocationLine::setIshcp(const QVariant& value)
{
    setValue(u"ishcp"_s, value);
}

QVariant AllocationLine::ishcptargetlist() const
{
    return value(u"ishcptargetlist"_s);
}

void AllocationLine::setIshcptargetlist(const QVariant& value)
{
    setValue(u"ishcptargetlist"_s, value);
}

QVariant AllocationLine::isrep() const
{
    return value(u"isrep"_s);
}

// ishcp, ishcptargetlist, isrep and isterritory are not made exclusive: setting one does not clear
// the others, which is left to the caller.
void AllocationLine::setIsrep(const QVariant& value)
{
    setValue(u"isrep"_s, value);
}

QVariant AllocationLine::isterritory() const
{
    return value(u"isterritory"_s);
}

void AllocationLine::setIsterritory(const QVariant& value)
{
    setValue(u"isterritory"_s, value);
}

QVariant AllocationLine::originalordermax() const
{
    return value(u"originalordermax"_s);
}

void AllocationLine::setOriginalordermax(const QVariant& value)
{
    setValue(u"originalordermax"_s, value);
}

// Available on both kinds of line, whereas totalmax itself has accessors on Allocation only.
QVariant AllocationLine::originaltotalmax() const
{
    return value(u"originaltotalmax"_s);
}

void AllocationLine::setOriginaltotalmax(const QVariant& value)
{
    setValue(u"originaltotalmax"_s, value);
}

// AllocationHeader::toAllocDetails() passes no filter on this value, so code that lists products
// has to test it itself.
QVariant AllocationLine::productvisibleflag() const
{
    return value(u"productvisibleflag"_s);
}

void AllocationLine::setProductvisibleflag(const QVariant& value)
{
    setValue(u"productvisibleflag"_s, value);
}
