/*
 * Gives a stored period typed accessors for its texts, dates and inactive mark, and reaches the
 * allocations that belong to it.
 */
#pragma once

#include "platform/store/ManagedObject.h"

// Enough to declare the methods below; a caller that looks into the list from toAllocDetails()
// must include Allocation.h for the complete element type.
class Allocation;

// The allocation period.
class AllocationHeader : public ManagedObject
{
public:
    AllocationHeader() = default;
    // Explicit, so that a generic ManagedObject cannot turn into a period by silent conversion.
    explicit AllocationHeader(const ManagedObject& object);

    static QString entityName();

    // Texts read as their text form (absent: a null QString); numbers keep the kind they
    // were stored with.
    QString id() const;
    void setId(const QString& value);
    QString clientid() const;
    void setClientid(const QString& value);
    QString name() const;
    void setName(const QString& value);
    QString allocdescription() const;
    void setAllocdescription(const QString& value);
    QString year() const;
    void setYear(const QString& value);
    QDateTime datestart() const;
    void setDatestart(const QDateTime& value);
    QDateTime dateend() const;
    void setDateend(const QDateTime& value);
    QVariant inactive() const;
    void setInactive(const QVariant& value);
    QDateTime datecreated() const;
    void setDatecreated(const QDateTime& value);
    QDateTime datemodified() const;
    void setDatemodified(const QDateTime& value);

    // The default list is empty and so names no order; pass descriptors where the order matters.
    QList<Allocation> toAllocDetails(const QList<SortDescriptor>& sortDescriptors = {}) const;
    void addToAllocDetailsObject(const Allocation& object);
    void removeToAllocDetailsObject(const Allocation& object);
};
