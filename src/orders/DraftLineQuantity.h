#pragma once

#include <QVariant>

#include <cstdint>

// The amounts of one working line restored from a draft's line and its allocation: the
// quantity comes back as it was ordered, but never above what is still allocated.
class DraftLineQuantity
{
public:
    struct Amounts
    {
        QVariant userInput;       // invalid: no quantity
        QVariant availAllocation; // invalid: none
        QVariant availInventory;  // invalid: none
    };

    // The stored quantity's text read as a decimal number and truncated to a 32-bit whole
    // number: "7.9" gives 7, "abc" 0, a number beyond 32 bits the nearest 32-bit value.
    static std::int32_t orderedQuantity(const QVariant& quantityordered);

    // A negative allocation leaves no quantity and no allocation; a quantity above the
    // allocation becomes the allocation; a negative stock becomes none. The allocation's values
    // keep the kind they are stored with.
    static Amounts reopened(const QVariant& quantityordered, const QVariant& availAllocation,
                            const QVariant& availInventory);
};
