/*
 * Holds the accessors for the header attributes that the "Order" and "OrderTemplate" entities have
 * in common, so they are written once. Each getter and setter forwards a fixed key to the
 * inherited ManagedObject functions: text, date, or an unconverted QVariant. Nothing is cached,
 * validated or derived here, and no setter touches a second attribute. A key used here has to be
 * declared in both entities by KestrovaModel::create().
 */
#include "store/OrderRecord.h"

using namespace Qt::Literals::StringLiterals;

// Makes no check of the entity name, because these keys are valid for more than one entity. The
// Order constructor calls this one and then asserts its own name.
OrderRecord::OrderRecord(const ManagedObject& object)
    : ManagedObject(object)
{}

QString OrderRecord::projectcode() const
{
    return textValue(u"projectcode"_s);
}

void OrderRecord::setProjectcode(const QString& value)
{
    setTextValue(u"projectcode"_s, value);
}

// One of three separate texts: status, statusreason and shipping_status. Setting one does not
// clear or adjust the others, so a caller that changes the status has to update the reason itself.
QString OrderRecord::status() const
{
    return textValue(u"status"_s);
}

void OrderRecord::setStatus(const QString& value)
{
    setTextValue(u"status"_s, value);
}

QString OrderRecord::refprefix() const
{
    return textValue(u"refprefix"_s);
}

void OrderRecord::setRefprefix(const QString& value)
{
    setTextValue(u"refprefix"_s, value);
}

// Returned alone, without refprefix. A caller that wants the two together has to join them.
QString OrderRecord::reference() const
{
    return textValue(u"reference"_s);
}

void OrderRecord::setReference(const QString& value)
{
    setTextValue(u"reference"_s, value);
}

// Different from id() below, which reads the key "id". Mixing the two up compiles without warning,
// as both return a QString.
QString OrderRecord::orderid() const
{
    return textValue(u"orderid"_s);
}

void OrderRecord::setOrderid(const QString& value)
{
    setTextValue(u"orderid"_s, value);
}

QString OrderRecord::statusreason() const
{
    return textValue(u"statusreason"_s);
}

void OrderRecord::setStatusreason(const QString& value)
{
    setTextValue(u"statusreason"_s, value);
}

// A single text, even though the name is plural; splitting it into separate numbers is left to the
// caller.
QString OrderRecord::trackingnumbers() const
{
    return textValue(u"trackingnumbers"_s);
}

void OrderRecord::setTrackingnumbers(const QString& value)
{
    setTextValue(u"trackingnumbers"_s, value);
}

QString OrderRecord::clientid() const
{
    return textValue(u"clientid"_s);
}

void OrderRecord::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

// Text id of the recipient. There is no relationship behind it, so finding the matching row takes
// a separate fetch.
QString OrderRecord::shiptoid() const
{
    return textValue(u"shiptoid"_s);
}

void OrderRecord::setShiptoid(const QString& value)
{
    setTextValue(u"shiptoid"_s, value);
}

// Not the same attribute as shipping_territory further down; each is stored and set independently.
QString OrderRecord::territoryid() const
{
    return textValue(u"territoryid"_s);
}

void OrderRecord::setTerritoryid(const QString& value)
{
    setTextValue(u"territoryid"_s, value);
}

// A text id only. Neither Order nor OrderTemplate has a relationship to Allocation or
// AllocationHeader, so deleting those rows leaves this value unchanged.
QString OrderRecord::allocationid() const
{
    return textValue(u"allocationid"_s);
}

void OrderRecord::setAllocationid(const QString& value)
{
    setTextValue(u"allocationid"_s, value);
}

// Stored beside the written-out address. Changing the id does not refresh the name, street or city
// fields, so a caller that picks another address has to set them all.
QString OrderRecord::shipping_addressid() const
{
    return textValue(u"shipping_addressid"_s);
}

void OrderRecord::setShipping_addressid(const QString& value)
{
    setTextValue(u"shipping_addressid"_s, value);
}

QString OrderRecord::shipping_firstname() const
{
    return textValue(u"shipping_firstname"_s);
}

void OrderRecord::setShipping_firstname(const QString& value)
{
    setTextValue(u"shipping_firstname"_s, value);
}

QString OrderRecord::shipping_lastname() const
{
    return textValue(u"shipping_lastname"_s);
}

void OrderRecord::setShipping_lastname(const QString& value)
{
    setTextValue(u"shipping_lastname"_s, value);
}

QString OrderRecord::shipping_facilityname() const
{
    return textValue(u"shipping_facilityname"_s);
}

void OrderRecord::setShipping_facilityname(const QString& value)
{
    setTextValue(u"shipping_facilityname"_s, value);
}

// The three address lines are separate attributes, and an absent one reads as a null QString. Code
// that prints the address should skip empty lines, which isEmpty() detects for both null and "".
QString OrderRecord::shipping_addressline1() const
{
    return textValue(u"shipping_addressline1"_s);
}

void OrderRecord::setShipping_addressline1(const QString& value)
{
    setTextValue(u"shipping_addressline1"_s, value);
}

QString OrderRecord::shipping_addressline2() const
{
    return textValue(u"shipping_addressline2"_s);
}

void OrderRecord::setShipping_addressline2(const QString& value)
{
    setTextValue(u"shipping_addressline2"_s, value);
}

QString OrderRecord::shipping_addressline3() const
{
    return textValue(u"shipping_addressline3"_s);
}

void OrderRecord::setShipping_addressline3(const QString& value)
{
    setTextValue(u"shipping_addressline3"_s, value);
}

QString OrderRecord::shipping_city() const
{
    return textValue(u"shipping_city"_s);
}

void OrderRecord::setShipping_city(const QString& value)
{
    setTextValue(u"shipping_city"_s, value);
}

QString OrderRecord::shipping_province() const
{
    return textValue(u"shipping_province"_s);
}

void OrderRecord::setShipping_province(const QString& value)
{
    setTextValue(u"shipping_province"_s, value);
}

// Returned as stored, with no trimming or change of case, so comparisons have to normalise the
// text themselves.
QString OrderRecord::shipping_postalcode() const
{
    return textValue(u"shipping_postalcode"_s);
}

void OrderRecord::setShipping_postalcode(const QString& value)
{
    setTextValue(u"shipping_postalcode"_s, value);
}

QString OrderRecord::shipping_phone() const
{
    return textValue(u"shipping_phone"_s);
}

void OrderRecord::setShipping_phone(const QString& value)
{
    setTextValue(u"shipping_phone"_s, value);
}

// Kept apart from shipping_phone, which does not include it.
QString OrderRecord::shipping_phoneextension() const
{
    return textValue(u"shipping_phoneextension"_s);
}

void OrderRecord::setShipping_phoneextension(const QString& value)
{
    setTextValue(u"shipping_phoneextension"_s, value);
}

QString OrderRecord::shipping_fax() const
{
    return textValue(u"shipping_fax"_s);
}

void OrderRecord::setShipping_fax(const QString& value)
{
    setTextValue(u"shipping_fax"_s, value);
}

QString OrderRecord::shipping_email() const
{
    return textValue(u"shipping_email"_s);
}

void OrderRecord::setShipping_email(const QString& value)
{
    setTextValue(u"shipping_email"_s, value);
}

// Separate from shipping_notes below; text written to one does not show up in the other.
QString OrderRecord::shipping_instructions() const
{
    return textValue(u"shipping_instructions"_s);
}

void OrderRecord::setShipping_instructions(const QString& value)
{
    setTextValue(u"shipping_instructions"_s, value);
}

QString OrderRecord::shipping_type() const
{
    return textValue(u"shipping_type"_s);
}

void OrderRecord::setShipping_type(const QString& value)
{
    setTextValue(u"shipping_type"_s, value);
}

QString OrderRecord::shipping_partner() const
{
    return textValue(u"shipping_partner"_s);
}

void OrderRecord::setShipping_partner(const QString& value)
{
    setTextValue(u"shipping_partner"_s, value);
}

QString OrderRecord::shipping_status() const
{
    return textValue(u"shipping_status"_s);
}

void OrderRecord::setShipping_status(const QString& value)
{
    setTextValue(u"shipping_status"_s, value);
}

QString OrderRecord::shipping_suite() const
{
    return textValue(u"shipping_suite"_s);
}

void OrderRecord::setShipping_suite(const QString& value)
{
    setTextValue(u"shipping_suite"_s, value);
}

// Dates go through dateValue() and setDateValue(), matching the Date kind in the model. This
// setter does not touch datemodified, so a caller that wants both stamped sets both.
QDateTime OrderRecord::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void OrderRecord::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

// Independent of the signature, which is not handled in this class because its kind differs
// between the two entities. Storing a signature does not set this date.
QDateTime OrderRecord::datesigned() const
{
    return dateValue(u"datesigned"_s);
}

void OrderRecord::setDatesigned(const QDateTime& value)
{
    setDateValue(u"datesigned"_s, value);
}

// Setting it changes neither status nor shipping_status.
QDateTime OrderRecord::dateshipped() const
{
    return dateValue(u"dateshipped"_s);
}

void OrderRecord::setDateshipped(const QDateTime& value)
{
    setDateValue(u"dateshipped"_s, value);
}

QString OrderRecord::applicationsource() const
{
    return textValue(u"applicationsource"_s);
}

void OrderRecord::setApplicationsource(const QString& value)
{
    setTextValue(u"applicationsource"_s, value);
}

// creatorid and ownerid are two attributes, so handing an order to another owner can leave the
// creator as it was.
QString OrderRecord::creatorid() const
{
    return textValue(u"creatorid"_s);
}

void OrderRecord::setCreatorid(const QString& value)
{
    setTextValue(u"creatorid"_s, value);
}

QString OrderRecord::ownerid() const
{
    return textValue(u"ownerid"_s);
}

void OrderRecord::setOwnerid(const QString& value)
{
    setTextValue(u"ownerid"_s, value);
}

// The record's own "id" attribute, a text that the application assigns through setId().
QString OrderRecord::id() const
{
    return textValue(u"id"_s);
}

void OrderRecord::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

// Plain text with no check against a list of known values, so a misspelled type is stored as
// given.
QString OrderRecord::ordercontenttype() const
{
    return textValue(u"ordercontenttype"_s);
}

void OrderRecord::setOrdercontenttype(const QString& value)
{
    setTextValue(u"ordercontenttype"_s, value);
}

// Declared in the model apart from the other address fields, but still part of the set to copy
// when an address is duplicated.
QString OrderRecord::shipping_country() const
{
    return textValue(u"shipping_country"_s);
}

void OrderRecord::setShipping_country(const QString& value)
{
    setTextValue(u"shipping_country"_s, value);
}

QString OrderRecord::shipping_licence() const
{
    return textValue(u"shipping_licence"_s);
}

void OrderRecord::setShipping_licence(const QString& value)
{
    setTextValue(u"shipping_licence"_s, value);
}

QString OrderRecord::shipping_notes() const
{
    return textValue(u"shipping_notes"_s);
}

void OrderRecord::setShipping_notes(const QString& value)
{
    setTextValue(u"shipping_notes"_s, value);
}

QString OrderRecord::shipping_territory() const
{
    return textValue(u"shipping_territory"_s);
}

void OrderRecord::setShipping_territory(const QString& value)
{
    setTextValue(u"shipping_territory"_s, value);
}

// Changes only when setDatemodified() is called; the other setters in this class do not update it.
QDateTime OrderRecord::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

void OrderRecord::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QDateTime OrderRecord::datereleased() const
{
    return dateValue(u"datereleased"_s);
}

void OrderRecord::setDatereleased(const QDateTime& value)
{
    setDateValue(u"datereleased"_s, value);
}

// Declared Integer and returned as QVariant, so the caller decides how to treat a missing value:
// toInt() or toBool() on an invalid QVariant gives 0 or false, the same as a stored 0. Use
// isValid() or isNull() first where the difference matters.
QVariant OrderRecord::options_isfinalized() const
{
    return value(u"options_isfinalized"_s);
}

// Takes a QVariant and stores it through the untyped setValue(). Pass a number, in line with the
// Integer kind in the model.
void OrderRecord::setOptions_isfinalized(const QVariant& value)
{
    setValue(u"options_isfinalized"_s, value);
}
