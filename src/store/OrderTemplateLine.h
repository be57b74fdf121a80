/*
 * Declares the typed view of one template line: product details, quantity, dates and the link back
 * to its template. It derives directly from ManagedObject, so it shares none of the order header
 * accessors.
 */
#pragma once

#include "platform/store/ManagedObject.h"

// A forward declaration is enough to declare functions that return or take the type, and it avoids
// a circular include. Code that calls toOrdTempHdr() must include the template's header itself.
class OrderTemplate;

// One product line of a request template.
class OrderTemplateLine : public ManagedObject
{
public:
    OrderTemplateLine() = default;
    // Explicit, so a generic object never turns into a line by accident in a function call.
    explicit OrderTemplateLine(const ManagedObject& object);

    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString orderid() const;
    void setOrderid(const QString& value);
    QString productid() const;
    void setProductid(const QString& value);
    QString stored_product_name() const;
    void setStored_product_name(const QString& value);
    QString stored_product_description() const;
    void setStored_product_description(const QString& value);
    QString stored_product_code() const;
    void setStored_product_code(const QString& value);
    // Untyped so that the stored numeric kind survives; convert it before doing arithmetic.
    QVariant quantityordered() const;
    void setQuantityordered(const QVariant& value);
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QString id() const;
    void setId(const QString& value);
    QString territoryid() const;
    void setTerritoryid(const QString& value);
    QString productlotnumber() const;
    void setProductlotnumber(const QString& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);

    OrderTemplate toOrdTempHdr() const;
    void setToOrdTempHdr(const OrderTemplate& object);
};
