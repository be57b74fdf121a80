#include "store/ActiveOrder.h"

using namespace Qt::Literals::StringLiterals;

ActiveOrder::ActiveOrder(const ManagedObject& object)
    : ManagedObject(object)
{
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString ActiveOrder::entityName()
{
    return u"ActiveOrder"_s;
}

QString ActiveOrder::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void ActiveOrder::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

QString ActiveOrder::territoryname() const
{
    return textValue(u"territoryname"_s);
}

void ActiveOrder::setTerritoryname(const QString& value)
{
    setTextValue(u"territoryname"_s, value);
}

QString ActiveOrder::productid() const
{
    return textValue(u"productid"_s);
}

void ActiveOrder::setProductid(const QString& value)
{
    setTextValue(u"productid"_s, value);
}

QString ActiveOrder::productname() const
{
    return textValue(u"productname"_s);
}

void ActiveOrder::setProductname(const QString& value)
{
    setTextValue(u"productname"_s, value);
}

QString ActiveOrder::productdescription() const
{
    return textValue(u"productdescription"_s);
}

void ActiveOrder::setProductdescription(const QString& value)
{
    setTextValue(u"productdescription"_s, value);
}

QVariant ActiveOrder::avail_allocation() const
{
    return value(u"avail_allocation"_s);
}

void ActiveOrder::setAvail_allocation(const QVariant& value)
{
    setValue(u"avail_allocation"_s, value);
}

QVariant ActiveOrder::avail_inventory() const
{
    return value(u"avail_inventory"_s);
}

void ActiveOrder::setAvail_inventory(const QVariant& value)
{
    setValue(u"avail_inventory"_s, value);
}

QVariant ActiveOrder::max_computed() const
{
    return value(u"max_computed"_s);
}

void ActiveOrder::setMax_computed(const QVariant& value)
{
    setValue(u"max_computed"_s, value);
}

QVariant ActiveOrder::ordermax() const
{
    return value(u"ordermax"_s);
}

void ActiveOrder::setOrdermax(const QVariant& value)
{
    setValue(u"ordermax"_s, value);
}

QVariant ActiveOrder::lowlevelquantity() const
{
    return value(u"lowlevelquantity"_s);
}

void ActiveOrder::setLowlevelquantity(const QVariant& value)
{
    setValue(u"lowlevelquantity"_s, value);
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

QString ActiveOrder::allocationheaderid() const
{
    return textValue(u"allocationheaderid"_s);
}

void ActiveOrder::setAllocationheaderid(const QString& value)
{
    setTextValue(u"allocationheaderid"_s, value);
}

QString ActiveOrder::clientid() const
{
    return textValue(u"clientid"_s);
}

void ActiveOrder::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString ActiveOrder::hcptargetlistid() const
{
    return textValue(u"hcptargetlistid"_s);
}

void ActiveOrder::setHcptargetlistid(const QString& value)
{
    setTextValue(u"hcptargetlistid"_s, value);
}

QString ActiveOrder::id() const
{
    return textValue(u"id"_s);
}

void ActiveOrder::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString ActiveOrder::parentid() const
{
    return textValue(u"parentid"_s);
}

void ActiveOrder::setParentid(const QString& value)
{
    setTextValue(u"parentid"_s, value);
}

QString ActiveOrder::personalid() const
{
    return textValue(u"personalid"_s);
}

void ActiveOrder::setPersonalid(const QString& value)
{
    setTextValue(u"personalid"_s, value);
}

QString ActiveOrder::productcode() const
{
    return textValue(u"productcode"_s);
}

void ActiveOrder::setProductcode(const QString& value)
{
    setTextValue(u"productcode"_s, value);
}

QString ActiveOrder::productstatus() const
{
    return textValue(u"productstatus"_s);
}

void ActiveOrder::setProductstatus(const QString& value)
{
    setTextValue(u"productstatus"_s, value);
}

QDateTime ActiveOrder::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void ActiveOrder::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime ActiveOrder::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void ActiveOrder::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QVariant ActiveOrder::defaultordermax() const
{
    return value(u"defaultordermax"_s);
}

void ActiveOrder::setDefaultordermax(const QVariant& value)
{
    setValue(u"defaultordermax"_s, value);
}

QVariant ActiveOrder::inventory() const
{
    return value(u"inventory"_s);
}

void ActiveOrder::setInventory(const QVariant& value)
{
    setValue(u"inventory"_s, value);
}

QVariant ActiveOrder::ishcp() const
{
    return value(u"ishcp"_s);
}

void ActiveOrder::setIshcp(const QVariant& value)
{
    setValue(u"ishcp"_s, value);
}

QVariant ActiveOrder::ishcptargetlist() const
{
    return value(u"ishcptargetlist"_s);
}

void ActiveOrder::setIshcptargetlist(const QVariant& value)
{
    setValue(u"ishcptargetlist"_s, value);
}

QVariant ActiveOrder::isrep() const
{
    return value(u"isrep"_s);
}

void ActiveOrder::setIsrep(const QVariant& value)
{
    setValue(u"isrep"_s, value);
}

QVariant ActiveOrder::isterritory() const
{
    return value(u"isterritory"_s);
}

void ActiveOrder::setIsterritory(const QVariant& value)
{
    setValue(u"isterritory"_s, value);
}

QVariant ActiveOrder::originalordermax() const
{
    return value(u"originalordermax"_s);
}

void ActiveOrder::setOriginalordermax(const QVariant& value)
{
    setValue(u"originalordermax"_s, value);
}

QVariant ActiveOrder::originaltotalmax() const
{
    return value(u"originaltotalmax"_s);
}

void ActiveOrder::setOriginaltotalmax(const QVariant& value)
{
    setValue(u"originaltotalmax"_s, value);
}

QVariant ActiveOrder::productvisibleflag() const
{
    return value(u"productvisibleflag"_s);
}

void ActiveOrder::setProductvisibleflag(const QVariant& value)
{
    setValue(u"productvisibleflag"_s, value);
}

QString ActiveOrder::productuom() const
{
    return textValue(u"productuom"_s);
}

void ActiveOrder::setProductuom(const QString& value)
{
    setTextValue(u"productuom"_s, value);
}
