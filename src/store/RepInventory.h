#pragma once

#include "platform/store/ManagedObject.h"

// One production batch of a product in the representative's own stock.
class RepInventory : public ManagedObject
{
public:
    RepInventory() = default;
    explicit RepInventory(const ManagedObject& object);

    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString lotcode() const;
    void setLotcode(const QString& value);
    QString productid() const;
    void setProductid(const QString& value);
    QString productname() const;
    void setProductname(const QString& value);
    QVariant qtyavailable() const;
    void setQtyavailable(const QVariant& value);
    QString productdescription() const;
    void setProductdescription(const QString& value);
    QString expirydate() const;
    void setExpirydate(const QString& value);
    QString repid() const;
    void setRepid(const QString& value);
    QByteArray clientid() const;
    void setClientid(const QByteArray& value);
    QByteArray id() const;
    void setId(const QByteArray& value);
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);
};
