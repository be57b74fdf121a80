/*
 * Gives a stored healthcare professional typed accessors and works out the title under which lists
 * group the object. Data is held by the ManagedObject base, so the class adds no fields, and each
 * getter other than sectionTitle() has a setter for the same property.
 */
#pragma once

#include "platform/store/ManagedObject.h"

// One ship-to address of a healthcare professional, with the section title of the HCP lists.
class HealthCareProfessional : public ManagedObject
{
public:
    HealthCareProfessional() = default;
    // Explicit, so wrapping a generic object as a healthcare professional is always spelled out at
    // the call.
    explicit HealthCareProfessional(const ManagedObject& object);

    // Hides the ManagedObject member of the same name: called through this class it gives the
    // fixed entity name, called through a ManagedObject it gives the name of that object.
    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString shiptoaddressid() const;
    void setShiptoaddressid(const QString& value);
    QString identitymanagerid() const;
    void setIdentitymanagerid(const QString& value);
    QString id() const;
    void setId(const QString& value);
    QString firstname() const;
    void setFirstname(const QString& value);
    QString lastname() const;
    // Also decides the section title, so lists that show sections depend on it.
    void setLastname(const QString& value);
    QString title() const;
    void setTitle(const QString& value);
    QString gender() const;
    void setGender(const QString& value);
    QString language() const;
    void setLanguage(const QString& value);
    QString specialty() const;
    void setSpecialty(const QString& value);
    QString specialty2() const;
    void setSpecialty2(const QString& value);
    QString department() const;
    void setDepartment(const QString& value);
    QString facility() const;
    void setFacility(const QString& value);
    QString suite() const;
    void setSuite(const QString& value);
    QString address1() const;
    void setAddress1(const QString& value);
    QString address2() const;
    void setAddress2(const QString& value);
    QString address3() const;
    void setAddress3(const QString& value);
    QString city() const;
    void setCity(const QString& value);
    QString province() const;
    void setProvince(const QString& value);
    QString postal() const;
    void setPostal(const QString& value);
    QString phone() const;
    void setPhone(const QString& value);
    QString fax() const;
    void setFax(const QString& value);
    QString email() const;
    void setEmail(const QString& value);
    QString clientid() const;
    void setClientid(const QString& value);
    QString status() const;
    void setStatus(const QString& value);
    // Test isValid() before showing a date: an invalid QDateTime formats as an empty text.
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);
    QString notes() const;
    void setNotes(const QString& value);
    QString preferredlanguage() const;
    void setPreferredlanguage(const QString& value);
    // phlid and rejected are QVariant and keep their stored kind, so callers choose the
    // conversion.
    QVariant phlid() const;
    void setPhlid(const QVariant& value);
    QVariant rejected() const;
    void setRejected(const QVariant& value);

    // The first character of lastname; the empty text when there is none.
    QString sectionTitle() const;
};
