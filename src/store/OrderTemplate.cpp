#include "store/OrderTemplate.h"

#include "store/OrderTemplateLine.h"

using namespace Qt::Literals::StringLiterals;

OrderTemplate::OrderTemplate(const ManagedObject& object)
    : ManagedObject(object)
{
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

QString OrderTemplate::shiptoid() const
{
    return textValue(u"shiptoid"_s);
}

void OrderTemplate::setShiptoid(const QString& value)
{
    setTextValue(u"shiptoid"_s, value);
}

QString OrderTemplate::shipping_addressid() const
{
    return textValue(u"shipping_addressid"_s);
}

void OrderTemplate::setShipping_addressid(const QString& value)
{
    setTextValue(u"shipping_addressid"_s, value);
}

QString OrderTemplate::shipping_firstname() const
{
    return textValue(u"shipping_firstname"_s);
}

void OrderTemplate::setShipping_firstname(const QString& value)
{
    setTextValue(u"shipping_firstname"_s, value);
}

QString OrderTemplate::shipping_lastname() const
{
    return textValue(u"shipping_lastname"_s);
}

void OrderTemplate::setShipping_lastname(const QString& value)
{
    setTextValue(u"shipping_lastname"_s, value);
}

QString OrderTemplate::shipping_facilityname() const
{
    return textValue(u"shipping_facilityname"_s);
}

void OrderTemplate::setShipping_facilityname(const QString& value)
{
    setTextValue(u"shipping_facilityname"_s, value);
}

QString OrderTemplate::shipping_addressline1() const
{
    return textValue(u"shipping_addressline1"_s);
}

void OrderTemplate::setShipping_addressline1(const QString& value)
{
    setTextValue(u"shipping_addressline1"_s, value);
}

QString OrderTemplate::shipping_addressline2() const
{
    return textValue(u"shipping_addressline2"_s);
}

void OrderTemplate::setShipping_addressline2(const QString& value)
{
    setTextValue(u"shipping_addressline2"_s, value);
}

QString OrderTemplate::shipping_addressline3() const
{
    return textValue(u"shipping_addressline3"_s);
}

void OrderTemplate::setShipping_addressline3(const QString& value)
{
    setTextValue(u"shipping_addressline3"_s, value);
}

QString OrderTemplate::shipping_city() const
{
    return textValue(u"shipping_city"_s);
}

void OrderTemplate::setShipping_city(const QString& value)
{
    setTextValue(u"shipping_city"_s, value);
}

QString OrderTemplate::shipping_province() const
{
    return textValue(u"shipping_province"_s);
}

void OrderTemplate::setShipping_province(const QString& value)
{
    setTextValue(u"shipping_province"_s, value);
}

QString OrderTemplate::shipping_postalcode() const
{
    return textValue(u"shipping_postalcode"_s);
}

void OrderTemplate::setShipping_postalcode(const QString& value)
{
    setTextValue(u"shipping_postalcode"_s, value);
}

QString OrderTemplate::shipping_phone() const
{
    return textValue(u"shipping_phone"_s);
}

void OrderTemplate::setShipping_phone(const QString& value)
{
    setTextValue(u"shipping_phone"_s, value);
}

QString OrderTemplate::shipping_fax() const
{
    return textValue(u"shipping_fax"_s);
}

void OrderTemplate::setShipping_fax(const QString& value)
{
    setTextValue(u"shipping_fax"_s, value);
}

QString OrderTemplate::shipping_email() const
{
    return textValue(u"shipping_email"_s);
}

void OrderTemplate::setShipping_email(const QString& value)
{
    setTextValue(u"shipping_email"_s, value);
}

QString OrderTemplate::shipping_instructions() const
{
    return textValue(u"shipping_instructions"_s);
}

void OrderTemplate::setShipping_instructions(const QString& value)
{
    setTextValue(u"shipping_instructions"_s, value);
}

QString OrderTemplate::shipping_type() const
{
    return textValue(u"shipping_type"_s);
}

void OrderTemplate::setShipping_type(const QString& value)
{
    setTextValue(u"shipping_type"_s, value);
}

QString OrderTemplate::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void OrderTemplate::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

QString OrderTemplate::orderid() const
{
    return textValue(u"orderid"_s);
}

void OrderTemplate::setOrderid(const QString& value)
{
    setTextValue(u"orderid"_s, value);
}

QString OrderTemplate::reference() const
{
    return textValue(u"reference"_s);
}

void OrderTemplate::setReference(const QString& value)
{
    setTextValue(u"reference"_s, value);
}

QDateTime OrderTemplate::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void OrderTemplate::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QString OrderTemplate::allocationid() const
{
    return textValue(u"allocationid"_s);
}

void OrderTemplate::setAllocationid(const QString& value)
{
    setTextValue(u"allocationid"_s, value);
}

QString OrderTemplate::applicationsource() const
{
    return textValue(u"applicationsource"_s);
}

void OrderTemplate::setApplicationsource(const QString& value)
{
    setTextValue(u"applicationsource"_s, value);
}

QString OrderTemplate::clientid() const
{
    return textValue(u"clientid"_s);
}

void OrderTemplate::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString OrderTemplate::creatorid() const
{
    return textValue(u"creatorid"_s);
}

void OrderTemplate::setCreatorid(const QString& value)
{
    setTextValue(u"creatorid"_s, value);
}

QString OrderTemplate::id() const
{
    return textValue(u"id"_s);
}

void OrderTemplate::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString OrderTemplate::ordercontenttype() const
{
    return textValue(u"ordercontenttype"_s);
}

void OrderTemplate::setOrdercontenttype(const QString& value)
{
    setTextValue(u"ordercontenttype"_s, value);
}

QString OrderTemplate::ownerid() const
{
    return textValue(u"ownerid"_s);
}

void OrderTemplate::setOwnerid(const QString& value)
{
    setTextValue(u"ownerid"_s, value);
}

QString OrderTemplate::projectcode() const
{
    return textValue(u"projectcode"_s);
}

void OrderTemplate::setProjectcode(const QString& value)
{
    setTextValue(u"projectcode"_s, value);
}

QString OrderTemplate::refprefix() const
{
    return textValue(u"refprefix"_s);
}

void OrderTemplate::setRefprefix(const QString& value)
{
    setTextValue(u"refprefix"_s, value);
}

QString OrderTemplate::shipping_country() const
{
    return textValue(u"shipping_country"_s);
}

void OrderTemplate::setShipping_country(const QString& value)
{
    setTextValue(u"shipping_country"_s, value);
}

QString OrderTemplate::shipping_licence() const
{
    return textValue(u"shipping_licence"_s);
}

void OrderTemplate::setShipping_licence(const QString& value)
{
    setTextValue(u"shipping_licence"_s, value);
}

QString OrderTemplate::shipping_notes() const
{
    return textValue(u"shipping_notes"_s);
}

void OrderTemplate::setShipping_notes(const QString& value)
{
    setTextValue(u"shipping_notes"_s, value);
}

QString OrderTemplate::shipping_partner() const
{
    return textValue(u"shipping_partner"_s);
}

void OrderTemplate::setShipping_partner(const QString& value)
{
    setTextValue(u"shipping_partner"_s, value);
}

QString OrderTemplate::shipping_phoneextension() const
{
    return textValue(u"shipping_phoneextension"_s);
}

void OrderTemplate::setShipping_phoneextension(const QString& value)
{
    setTextValue(u"shipping_phoneextension"_s, value);
}

QString OrderTemplate::shipping_status() const
{
    return textValue(u"shipping_status"_s);
}

void OrderTemplate::setShipping_status(const QString& value)
{
    setTextValue(u"shipping_status"_s, value);
}

QString OrderTemplate::shipping_suite() const
{
    return textValue(u"shipping_suite"_s);
}

void OrderTemplate::setShipping_suite(const QString& value)
{
    setTextValue(u"shipping_suite"_s, value);
}

QString OrderTemplate::shipping_territory() const
{
    return textValue(u"shipping_territory"_s);
}

void OrderTemplate::setShipping_territory(const QString& value)
{
    setTextValue(u"shipping_territory"_s, value);
}

QString OrderTemplate::status() const
{
    return textValue(u"status"_s);
}

void OrderTemplate::setStatus(const QString& value)
{
    setTextValue(u"status"_s, value);
}

QString OrderTemplate::statusreason() const
{
    return textValue(u"statusreason"_s);
}

void OrderTemplate::setStatusreason(const QString& value)
{
    setTextValue(u"statusreason"_s, value);
}

QString OrderTemplate::trackingnumbers() const
{
    return textValue(u"trackingnumbers"_s);
}

void OrderTemplate::setTrackingnumbers(const QString& value)
{
    setTextValue(u"trackingnumbers"_s, value);
}

QDateTime OrderTemplate::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void OrderTemplate::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QDateTime OrderTemplate::datereleased() const
{
    return dateValue(u"datereleased"_s);
}

void OrderTemplate::setDatereleased(const QDateTime& value)
{
    setDateValue(u"datereleased"_s, value);
}

QDateTime OrderTemplate::dateshipped() const
{
    return dateValue(u"dateshipped"_s);
}

void OrderTemplate::setDateshipped(const QDateTime& value)
{
    setDateValue(u"dateshipped"_s, value);
}

QDateTime OrderTemplate::datesigned() const
{
    return dateValue(u"datesigned"_s);
}

void OrderTemplate::setDatesigned(const QDateTime& value)
{
    setDateValue(u"datesigned"_s, value);
}

QVariant OrderTemplate::options_isfinalized() const
{
    return value(u"options_isfinalized"_s);
}

void OrderTemplate::setOptions_isfinalized(const QVariant& value)
{
    setValue(u"options_isfinalized"_s, value);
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
