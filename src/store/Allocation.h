/*
 * Gives a stored allocation typed accessors for its usage figures and its AllocationHeader, on top
 * of those inherited from AllocationLine.
 */
#pragma once

#include "store/AllocationLine.h"

// Allocation and AllocationHeader refer to each other, so each header only declares the other
// class. Code that uses the result of toAllocHdr() must include AllocationHeader.h itself.
class AllocationHeader;

// One allocated product of one territory.
class Allocation : public AllocationLine
{
public:
    Allocation() = default;
    explicit Allocation(const ManagedObject& object);

    static QString entityName();

    QVariant totalmax() const;
    void setTotalmax(const QVariant& value);
    QVariant quantity_used() const;
    void setQuantity_used(const QVariant& value);
    QVariant percentage_used() const;
    void setPercentage_used(const QVariant& value);
    QVariant hasavailableinventory() const;
    void setHasavailableinventory(const QVariant& value);

    AllocationHeader toAllocHdr() const;
    void setToAllocHdr(const AllocationHeader& object);
};
