/*
 * Declares the typed accessors for the header attributes that OrderTemplate inherits. Each
 * attribute is a getter and setter pair over a ManagedObject, with text, dates and one untyped
 * value as the three kinds. The constructors are protected, so the class works only as a base and
 * a concrete record type decides which entity it stands for. Other code filters and sorts on some
 * of these attributes by key text, for example PendingOrders on projectcode and SharedFetches on
 * reference, datecreated and shipping_addressid, so renaming one means changing those queries too.
 */
#pragma once

#include "platform/store/ManagedObject.h"

#include <QDateTime>

// What an order and a template share: a template keeps the order's header attributes.
class OrderRecord : public ManagedObject
{
public:
    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString projectcode() const;
    // Moves an order in or out of the upload queue: PendingOrders selects rows whose projectcode
    // is "OFFLINE" or "ERROR", while "DRAFT" counts as a draft in progress.
    void setProjectcode(const QString& value);
    QString status() const;
    void setStatus(const QString& value);
    QString refprefix() const;
    void setRefprefix(const QString& value);
    // Text that may hold digits. The order list sorts it numeric-aware and descending, so "10"
    // comes before "9", where a plain text sort would reverse them.
    QString reference() const;
    void setReference(const QString& value);
    // Not always numeric: OrderVocabulary defines "unassigned" as an order id, so convert it with
    // a check.
    QString orderid() const;
    void setOrderid(const QString& value);
    QString statusreason() const;
    void setStatusreason(const QString& value);
    QString trackingnumbers() const;
    void setTrackingnumbers(const QString& value);
    QString clientid() const;
    void setClientid(const QString& value);
    QString shiptoid() const;
    void setShiptoid(const QString& value);
    QString territoryid() const;
    void setTerritoryid(const QString& value);
    QString allocationid() const;
    void setAllocationid(const QString& value);
    // The draft lookup tests whether this text contains the given address id, ignoring case: a
    // stored "AB12" matches "b1" as well as "ab12".
    QString shipping_addressid() const;
    void setShipping_addressid(const QString& value);
    QString shipping_firstname() const;
    void setShipping_firstname(const QString& value);
    QString shipping_lastname() const;
    void setShipping_lastname(const QString& value);
    QString shipping_facilityname() const;
    void setShipping_facilityname(const QString& value);
    QString shipping_addressline1() const;
    void setShipping_addressline1(const QString& value);
    QString shipping_addressline2() const;
    void setShipping_addressline2(const QString& value);
    QString shipping_addressline3() const;
    void setShipping_addressline3(const QString& value);
    QString shipping_city() const;
    void setShipping_city(const QString& value);
    QString shipping_province() const;
    void setShipping_province(const QString& value);
    QString shipping_postalcode() const;
    void setShipping_postalcode(const QString& value);
    QString shipping_phone() const;
    void setShipping_phone(const QString& value);
    QString shipping_phoneextension() const;
    void setShipping_phoneextension(const QString& value);
    QString shipping_fax() const;
    void setShipping_fax(const QString& value);
    QString shipping_email() const;
    void setShipping_email(const QString& value);
    QString shipping_instructions() const;
    void setShipping_instructions(const QString& value);
    QString shipping_type() const;
    void setShipping_type(const QString& value);
    QString shipping_partner() const;
    void setShipping_partner(const QString& value);
    QString shipping_status() const;
    void setShipping_status(const QString& value);
    QString shipping_suite() const;
    void setShipping_suite(const QString& value);
    // Second sort key of the order list, newest first, which settles the order of rows with the
    // same reference.
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QDateTime datesigned() const;
    void setDatesigned(const QDateTime& value);
    QDateTime dateshipped() const;
    void setDateshipped(const QDateTime& value);
    QString applicationsource() const;
    void setApplicationsource(const QString& value);
    QString creatorid() const;
    void setCreatorid(const QString& value);
    QString ownerid() const;
    void setOwnerid(const QString& value);
    QString id() const;
    void setId(const QString& value);
    QString ordercontenttype() const;
    void setOrdercontenttype(const QString& value);
    QString shipping_country() const;
    void setShipping_country(const QString& value);
    QString shipping_licence() const;
    void setShipping_licence(const QString& value);
    QString shipping_notes() const;
    void setShipping_notes(const QString& value);
    QString shipping_territory() const;
    void setShipping_territory(const QString& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);
    QDateTime datereleased() const;
    void setDatereleased(const QDateTime& value);
    // Handed over as a QVariant, so the caller sees the stored kind and must convert it before
    // testing it as a flag.
    QVariant options_isfinalized() const;
    void setOptions_isfinalized(const QVariant& value);

protected:
    OrderRecord() = default;
    // Takes any ManagedObject without checking its entity, since this base has no entity name of
    // its own; the derived constructor makes that check.
    explicit OrderRecord(const ManagedObject& object);
};
