/*
 * Maps the contact, address and status data of a healthcare professional to keys of the underlying
 * ManagedObject, mostly as texts, with two dates and two untyped values. The setters pass on what
 * they are given without trimming, validating or touching related properties, so callers keep the
 * data consistent. The one derived value is the section title, worked out from lastname on each
 * call.
 */
#include "store/HealthCareProfessional.h"

using namespace Qt::Literals::StringLiterals;

HealthCareProfessional::HealthCareProfessional(const ManagedObject& object)
    : ManagedObject(object)
{
    // Evaluated in debug builds only; in every build the caller must pass a null object or one of
    // this entity.
    Q_ASSERT(object.isNull() || object.entityName() == entityName());
}

QString HealthCareProfessional::entityName()
{
    return u"HealthCareProfessional"_s;
}

// shiptoaddressid, identitymanagerid and id are three separate texts. As an object stands for one
// address, code that looks for a person rather than an address must take care which of them it
// compares.
QString HealthCareProfessional::shiptoaddressid() const
{
    return textValue(u"shiptoaddressid"_s);
}

void HealthCareProfessional::setShiptoaddressid(const QString& value)
{
    setTextValue(u"shiptoaddressid"_s, value);
}

QString HealthCareProfessional::identitymanagerid() const
{
    return textValue(u"identitymanagerid"_s);
}

void HealthCareProfessional::setIdentitymanagerid(const QString& value)
{
    setTextValue(u"identitymanagerid"_s, value);
}

QString HealthCareProfessional::id() const
{
    return textValue(u"id"_s);
}

void HealthCareProfessional::setId(const QString& value)
{
    setTextValue(u"id"_s, value);
}

QString HealthCareProfessional::firstname() const
{
    return textValue(u"firstname"_s);
}

void HealthCareProfessional::setFirstname(const QString& value)
{
    setTextValue(u"firstname"_s, value);
}

QString HealthCareProfessional::lastname() const
{
    return textValue(u"lastname"_s);
}

// sectionTitle() reads this value, so after a change from "Adams" to "Brown" it gives "B" instead
// of "A"; a list already grouped by title has to be grouped again.
void HealthCareProfessional::setLastname(const QString& value)
{
    setTextValue(u"lastname"_s, value);
}

QString HealthCareProfessional::title() const
{
    return textValue(u"title"_s);
}

void HealthCareProfessional::setTitle(const QString& value)
{
    setTextValue(u"title"_s, value);
}

QString HealthCareProfessional::gender() const
{
    return textValue(u"gender"_s);
}

void HealthCareProfessional::setGender(const QString& value)
{
    setTextValue(u"gender"_s, value);
}

// Stored apart from preferredlanguage; neither getter falls back to the other.
QString HealthCareProfessional::language() const
{
    return textValue(u"language"_s);
}

void HealthCareProfessional::setLanguage(const QString& value)
{
    setTextValue(u"language"_s, value);
}

QString HealthCareProfessional::specialty() const
{
    return textValue(u"specialty"_s);
}

void HealthCareProfessional::setSpecialty(const QString& value)
{
    setTextValue(u"specialty"_s, value);
}

// Independent of specialty: it can be set while specialty is absent, and clearing specialty does
// not move this value up.
QString HealthCareProfessional::specialty2() const
{
    return textValue(u"specialty2"_s);
}

void HealthCareProfessional::setSpecialty2(const QString& value)
{
    setTextValue(u"specialty2"_s, value);
}

QString HealthCareProfessional::department() const
{
    return textValue(u"department"_s);
}

void HealthCareProfessional::setDepartment(const QString& value)
{
    setTextValue(u"department"_s, value);
}

QString HealthCareProfessional::facility() const
{
    return textValue(u"facility"_s);
}

void HealthCareProfessional::setFacility(const QString& value)
{
    setTextValue(u"facility"_s, value);
}

QString HealthCareProfessional::suite() const
{
    return textValue(u"suite"_s);
}

void HealthCareProfessional::setSuite(const QString& value)
{
    setTextValue(u"suite"_s, value);
}

// address1, address2 and address3 are separate texts that no accessor joins or shifts. If address1
// is cleared, address2 stays where it is, so code that prints an address has to skip empty lines
// itself.
QString HealthCareProfessional::address1() const
{
    return textValue(u"address1"_s);
}

void HealthCareProfessional::setAddress1(const QString& value)
{
    setTextValue(u"address1"_s, value);
}

QString HealthCareProfessional::address2() const
{
    return textValue(u"address2"_s);
}

void HealthCareProfessional::setAddress2(const QString& value)
{
    setTextValue(u"address2"_s, value);
}

QString HealthCareProfessional::address3() const
{
    return textValue(u"address3"_s);
}

void HealthCareProfessional::setAddress3(const QString& value)
{
    setTextValue(u"address3"_s, value);
}

QString HealthCareProfessional::city() const
{
    return textValue(u"city"_s);
}

void HealthCareProfessional::setCity(const QString& value)
{
    setTextValue(u"city"_s, value);
}

QString HealthCareProfessional::province() const
{
    return textValue(u"province"_s);
}

void HealthCareProfessional::setProvince(const QString& value)
{
    setTextValue(u"province"_s, value);
}

QString HealthCareProfessional::postal() const
{
    return textValue(u"postal"_s);
}

// Stored as given, with no change of case or spacing: "A1B 2C3" and "a1b2c3" stay different texts,
// so a search must bring both sides to one form.
void HealthCareProfessional::setPostal(const QString& value)
{
    setTextValue(u"postal"_s, value);
}

// Being text, a number keeps a leading zero or plus sign, and also whatever spaces or dashes it
// was given.
QString HealthCareProfessional::phone() const
{
    return textValue(u"phone"_s);
}

void HealthCareProfessional::setPhone(const QString& value)
{
    setTextValue(u"phone"_s, value);
}

QString HealthCareProfessional::fax() const
{
    return textValue(u"fax"_s);
}

void HealthCareProfessional::setFax(const QString& value)
{
    setTextValue(u"fax"_s, value);
}

QString HealthCareProfessional::email() const
{
    return textValue(u"email"_s);
}

void HealthCareProfessional::setEmail(const QString& value)
{
    setTextValue(u"email"_s, value);
}

QString HealthCareProfessional::clientid() const
{
    return textValue(u"clientid"_s);
}

void HealthCareProfessional::setClientid(const QString& value)
{
    setTextValue(u"clientid"_s, value);
}

QString HealthCareProfessional::status() const
{
    return textValue(u"status"_s);
}

void HealthCareProfessional::setStatus(const QString& value)
{
    setTextValue(u"status"_s, value);
}

QDateTime HealthCareProfessional::datecreated() const
{
    return dateValue(u"datecreated"_s);
}

void HealthCareProfessional::setDatecreated(const QDateTime& value)
{
    setDateValue(u"datecreated"_s, value);
}

QDateTime HealthCareProfessional::datemodified() const
{
    return dateValue(u"datemodified"_s);
}

// Written only when called: the other setters here do not pass a new date when they change a
// property.
void HealthCareProfessional::setDatemodified(const QDateTime& value)
{
    setDateValue(u"datemodified"_s, value);
}

QString HealthCareProfessional::notes() const
{
    return textValue(u"notes"_s);
}

void HealthCareProfessional::setNotes(const QString& value)
{
    setTextValue(u"notes"_s, value);
}

QString HealthCareProfessional::preferredlanguage() const
{
    return textValue(u"preferredlanguage"_s);
}

void HealthCareProfessional::setPreferredlanguage(const QString& value)
{
    setTextValue(u"preferredlanguage"_s, value);
}

// Untyped, unlike the identifiers above, so it must be converted before it is compared with one of
// those texts.
QVariant HealthCareProfessional::phlid() const
{
    return value(u"phlid"_s);
}

void HealthCareProfessional::setPhlid(const QVariant& value)
{
    setValue(u"phlid"_s, value);
}

QVariant HealthCareProfessional::rejected() const
{
    return value(u"rejected"_s);
}

// Leaves status as it is; a caller that wants the two to agree sets both.
void HealthCareProfessional::setRejected(const QVariant& value)
{
    setValue(u"rejected"_s, value);
}

// Case is kept, so "Doe" gives "D" and "de Vries" gives "d", two different titles.
QString HealthCareProfessional::sectionTitle() const
{
    const QString name = lastname();
    // Catches a null and an empty lastname alike; at(0) below needs at least one code unit.
    if (name.isEmpty())
        return QString(QLatin1String(""));
    // QString counts UTF-16 units, and a character beyond U+FFFF takes two: U+20BB7 is stored as
    // D842 DFB7, so two units are taken to avoid cutting the pair in half. "Smith" gives one unit,
    // "S", and the size test covers a high surrogate standing alone.
    return name.left(name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1);
}
