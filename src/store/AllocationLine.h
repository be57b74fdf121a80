/*
 * Declares the accessors that the two kinds of line share, so code that needs just these can take
 * an AllocationLine reference and serve an Allocation or an ActiveOrder alike. Values live in the
 * ManagedObject base, not in fields here; a new shared property needs a getter and setter pair
 * using one key.
 */
#pragma once

#include "platform/store/ManagedObject.h"

#include <QDateTime>

// What an allocated product and a working line of a request share: a working line is a copy
// of an allocation (or of a batch of stock) plus the quantity typed.
class AllocationLine : public ManagedObject
{
public:
    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString territoryid() const;
    void setTerritoryid(const QString& value);
    QString territoryname() const;
    void setTerritoryname(const QString& value);
    QString productid() const;
    void setProductid(const QString& value);
    QString productname() const;
    void setProductname(const QString& value);
    QString productdescription() const;
    void setProductdescription(const QString& value);
    QVariant avail_allocation() const;
    void setAvail_allocation(const QVariant& value);
    QVariant avail_inventory() const;
    void setAvail_inventory(const QVariant& value);
    QVariant max_computed() const;
    void setMax_computed(const QVariant& value);
    QVariant ordermax() const;
    void setOrdermax(const QVariant& value);
    QVariant lowlevelquantity() const;
    void setLowlevelquantity(const QVariant& value);
    QString allocationheaderid() const;
    void setAllocationheaderid(const QString& value);
    // A line has a clientid of its own beside the one on its AllocationHeader; these accessors do
    // not keep the two equal.
    QString clientid() const;
    void setClientid(const QString& value);
    QString hcptargetlistid() const;
    void setHcptargetlistid(const QString& value);
    QString id() const;
    void setId(const QString& value);
    QString parentid() const;
    void setParentid(const QString& value);
    QString personalid() const;
    void setPersonalid(const QString& value);
    QString productcode() const;
    void setProductcode(const QString& value);
    QString productstatus() const;
    void setProductstatus(const QString& value);
    // AllocationHeader has date properties of the same names; these belong to the line alone.
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);
    QVariant defaultordermax() const;
    void setDefaultordermax(const QVariant& value);
    QVariant inventory() const;
    void setInventory(const QVariant& value);
    QVariant ishcp() const;
    void setIshcp(const QVariant& value);
    QVariant ishcptargetlist() const;
    void setIshcptargetlist(const QVariant& value);
    QVariant isrep() const;
    void setIsrep(const QVariant& value);
    QVariant isterritory() const;
    void setIsterritory(const QVariant& value);
    QVariant originalordermax() const;
    void setOriginalordermax(const QVariant& value);
    QVariant originaltotalmax() const;
    void setOriginaltotalmax(const QVariant& value);
    QVariant productvisibleflag() const;
    void setProductvisibleflag(const QVariant& value);

protected:
    // Both constructors are protected, so a line is created only as one of the derived classes,
    // which supply the entity name this class lacks.
    AllocationLine() = default;
    explicit AllocationLine(const ManagedObject& object);
};
