#include "store/Order.h"

#include "store/OrderLineItem.h"

using namespace Qt::Literals::StringLiterals;

Order::Order(const ManagedObject& object)
    : ManagedObject(object)
{
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString Order::entityName()
{
    return u"Order"_s;
}

QString Order::projectcode() const
{
    return textValue(u"projectcode"_s);
}

void Order::setProjectcode(const QString& value)
{
    setTextValue(u"projectcode"_s, value);
}

QString Order::status() const
{
    return textValue(u"status"_s);
}

void Order::setStatus(const QString& value)
{
    setTextValue(u"status"_s, value);
}

QString Order::refprefix() const
{
    return textValue(u"refprefix"_s);
}

void Order::setRefprefix(const QString& value)
{
    setTextValue(u"refprefix"_s, value);
}

QString Order::reference() const
{
    return textValue(u"reference"_s);
}

void Order::setReference(const QString& value)
{
    setTextValue(u"reference"_s, value);
}

QString Order::orderid() const
{
    return textValue(u"orderid"_s);
}

void Order::setOrderid(const QString& value)
{
    setTextValue(u"orderid"_s, value);
}

QString Order::unique_reference() const
{
    return textValue(u"unique_reference"_s);
}

void Order::setUnique_reference(const QString& value)
{
    setTextValue(u"unique_reference"_s, value);
}

QString Order::iPadOrderId() const
{
    return textValue(u"iPadOrderId"_s);
}

void Order::setIPadOrderId(const QString& value)
{
    setTextValue(u"iPadOrderId"_s, value);
}

QString Order::formnumber() const
{
    return textValue(u"formnumber"_s);
}

void Order::setFormnumber(const QString& value)
{
    setTextValue(u"formnumber"_s, value);
}

QString Order::statusreason() const
{
    return textValue(u"statusreason"_s);
}

void Order::setStatusreason(const QString& value)
{
    setTextValue(u"statusreason"_s, value);
}

QString Order::trackingnumbers() const
{
    return textValue(u"trackingnumbers"_s);
}

void Order::setTrackingnumbers(const QString& value)
{
    setTextValue(u"trackingnumbers"_s, value);
}

QString Order::clientid() const
{
    return textValue(u"clientid"_s);
}

void Order::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString Order::shiptoid() const
{
    return textValue(u"shiptoid"_s);
}

void Order::setShiptoid(const QString& value)
{
    setTextValue(u"shiptoid"_s, value);
}

QString Order::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void Order::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

QString Order::allocationid() const
{
    return textValue(u"allocationid"_s);
}

void Order::setAllocationid(const QString& value)
{
    setTextValue(u"allocationid"_s, value);
}

QString Order::shipping_addressid() const
{
    return textValue(u"shipping_addressid"_s);
}

void Order::setShipping_addressid(const QString& value)
{
    setTextValue(u"shipping_addressid"_s, value);
}

QString Order::shipping_firstname() const
{
    return textValue(u"shipping_firstname"_s);
}

void Order::setShipping_firstname(const QString& value)
{
    setTextValue(u"shipping_firstname"_s, value);
}

QString Order::shipping_lastname() const
{
    return textValue(u"shipping_lastname"_s);
}

void Order::setShipping_lastname(const QString& value)
{
    setTextValue(u"shipping_lastname"_s, value);
}

QString Order::shipping_facilityname() const
{
    return textValue(u"shipping_facilityname"_s);
}

void Order::setShipping_facilityname(const QString& value)
{
    setTextValue(u"shipping_facilityname"_s, value);
}

QString Order::shipping_addressline1() const
{
    return textValue(u"shipping_addressline1"_s);
}

void Order::setShipping_addressline1(const QString& value)
{
    setTextValue(u"shipping_addressline1"_s, value);
}

QString Order::shipping_addressline2() const
{
    return textValue(u"shipping_addressline2"_s);
}

void Order::setShipping_addressline2(const QString& value)
{
    setTextValue(u"shipping_addressline2"_s, value);
}

QString Order::shipping_addressline3() const
{
    return textValue(u"shipping_addressline3"_s);
}

void Order::setShipping_addressline3(const QString& value)
{
    setTextValue(u"shipping_addressline3"_s, value);
}

QString Order::shipping_city() const
{
    return textValue(u"shipping_city"_s);
}

void Order::setShipping_city(const QString& value)
{
    setTextValue(u"shipping_city"_s, value);
}

QString Order::shipping_province() const
{
    return textValue(u"shipping_province"_s);
}

void Order::setShipping_province(const QString& value)
{
    setTextValue(u"shipping_province"_s, value);
}

QString Order::shipping_postalcode() const
{
    return textValue(u"shipping_postalcode"_s);
}

void Order::setShipping_postalcode(const QString& value)
{
    setTextValue(u"shipping_postalcode"_s, value);
}

QString Order::shipping_phone() const
{
    return textValue(u"shipping_phone"_s);
}

void Order::setShipping_phone(const QString& value)
{
    setTextValue(u"shipping_phone"_s, value);
}

QString Order::shipping_phoneextension() const
{
    return textValue(u"shipping_phoneextension"_s);
}

void Order::setShipping_phoneextension(const QString& value)
{
    setTextValue(u"shipping_phoneextension"_s, value);
}

QString Order::shipping_fax() const
{
    return textValue(u"shipping_fax"_s);
}

void Order::setShipping_fax(const QString& value)
{
    setTextValue(u"shipping_fax"_s, value);
}

QString Order::shipping_email() const
{
    return textValue(u"shipping_email"_s);
}

void Order::setShipping_email(const QString& value)
{
    setTextValue(u"shipping_email"_s, value);
}

QString Order::shipping_instructions() const
{
    return textValue(u"shipping_instructions"_s);
}

void Order::setShipping_instructions(const QString& value)
{
    setTextValue(u"shipping_instructions"_s, value);
}

QString Order::shipping_type() const
{
    return textValue(u"shipping_type"_s);
}

void Order::setShipping_type(const QString& value)
{
    setTextValue(u"shipping_type"_s, value);
}

QString Order::shipping_partner() const
{
    return textValue(u"shipping_partner"_s);
}

void Order::setShipping_partner(const QString& value)
{
    setTextValue(u"shipping_partner"_s, value);
}

QString Order::shipping_status() const
{
    return textValue(u"shipping_status"_s);
}

void Order::setShipping_status(const QString& value)
{
    setTextValue(u"shipping_status"_s, value);
}

QString Order::shipping_suite() const
{
    return textValue(u"shipping_suite"_s);
}

void Order::setShipping_suite(const QString& value)
{
    setTextValue(u"shipping_suite"_s, value);
}

QString Order::ship_acknowledgement_type() const
{
    return textValue(u"ship_acknowledgement_type"_s);
}

void Order::setShip_acknowledgement_type(const QString& value)
{
    setTextValue(u"ship_acknowledgement_type"_s, value);
}

QString Order::signature_request_type() const
{
    return textValue(u"signature_request_type"_s);
}

void Order::setSignature_request_type(const QString& value)
{
    setTextValue(u"signature_request_type"_s, value);
}

QVariant Order::scheduled_order_months() const
{
    return value(u"scheduled_order_months"_s);
}

void Order::setScheduled_order_months(const QVariant& value)
{
    setValue(u"scheduled_order_months"_s, value);
}

QVariant Order::scheduled_order_times() const
{
    return value(u"scheduled_order_times"_s);
}

void Order::setScheduled_order_times(const QVariant& value)
{
    setValue(u"scheduled_order_times"_s, value);
}

QString Order::related_orders() const
{
    return textValue(u"related_orders"_s);
}

void Order::setRelated_orders(const QString& value)
{
    setTextValue(u"related_orders"_s, value);
}

QString Order::signature() const
{
    return textValue(u"signature"_s);
}

void Order::setSignature(const QString& value)
{
    setTextValue(u"signature"_s, value);
}

QDateTime Order::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void Order::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime Order::datesigned() const
{
    return dateValue(u"datesigned"_s);
}

void Order::setDatesigned(const QDateTime& value)
{
    setDateValue(u"datesigned"_s, value);
}

QDateTime Order::dateshipped() const
{
    return dateValue(u"dateshipped"_s);
}

void Order::setDateshipped(const QDateTime& value)
{
    setDateValue(u"dateshipped"_s, value);
}

QByteArray Order::stored_xml() const
{
    return bytesValue(u"stored_xml"_s);
}

void Order::setStored_xml(const QByteArray& value)
{
    setBytesValue(u"stored_xml"_s, value);
}

QString Order::applicationsource() const
{
    return textValue(u"applicationsource"_s);
}

void Order::setApplicationsource(const QString& value)
{
    setTextValue(u"applicationsource"_s, value);
}

QString Order::creatorid() const
{
    return textValue(u"creatorid"_s);
}

void Order::setCreatorid(const QString& value)
{
    setTextValue(u"creatorid"_s, value);
}

QString Order::ownerid() const
{
    return textValue(u"ownerid"_s);
}

void Order::setOwnerid(const QString& value)
{
    setTextValue(u"ownerid"_s, value);
}

QString Order::id() const
{
    return textValue(u"id"_s);
}

void Order::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString Order::ordercontenttype() const
{
    return textValue(u"ordercontenttype"_s);
}

void Order::setOrdercontenttype(const QString& value)
{
    setTextValue(u"ordercontenttype"_s, value);
}

QString Order::shipping_country() const
{
    return textValue(u"shipping_country"_s);
}

void Order::setShipping_country(const QString& value)
{
    setTextValue(u"shipping_country"_s, value);
}

QString Order::shipping_licence() const
{
    return textValue(u"shipping_licence"_s);
}

void Order::setShipping_licence(const QString& value)
{
    setTextValue(u"shipping_licence"_s, value);
}

QString Order::shipping_notes() const
{
    return textValue(u"shipping_notes"_s);
}

void Order::setShipping_notes(const QString& value)
{
    setTextValue(u"shipping_notes"_s, value);
}

QString Order::shipping_territory() const
{
    return textValue(u"shipping_territory"_s);
}

void Order::setShipping_territory(const QString& value)
{
    setTextValue(u"shipping_territory"_s, value);
}

QString Order::shipping_days() const
{
    return textValue(u"shipping_days"_s);
}

void Order::setShipping_days(const QString& value)
{
    setTextValue(u"shipping_days"_s, value);
}

QDateTime Order::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void Order::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QDateTime Order::datereleased() const
{
    return dateValue(u"datereleased"_s);
}

void Order::setDatereleased(const QDateTime& value)
{
    setDateValue(u"datereleased"_s, value);
}

QVariant Order::options_isfinalized() const
{
    return value(u"options_isfinalized"_s);
}

void Order::setOptions_isfinalized(const QVariant& value)
{
    setValue(u"options_isfinalized"_s, value);
}

QList<OrderLineItem> Order::toOrderDetails(const QList<SortDescriptor>& sortDescriptors) const
{
    return listAs<OrderLineItem>(relatedObjects(u"toOrderDetails"_s, sortDescriptors));
}

void Order::addToOrderDetailsObject(const OrderLineItem& object)
{
    addRelatedObject(u"toOrderDetails"_s, object);
}

void Order::removeToOrderDetailsObject(const OrderLineItem& object)
{
    removeRelatedObject(u"toOrderDetails"_s, object);
}
