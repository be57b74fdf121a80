/*
 * Turns a draft line's stored quantity into a 32-bit number and fits it to the allocation. Amounts
 * start out invalid, and only values that pass the checks are filled in.
 */
#include "orders/DraftLineQuantity.h"

#include "platform/foundation/ValueText.h"

#include <cmath>
#include <limits>

std::int32_t DraftLineQuantity::orderedQuantity(const QVariant& quantityordered)
{
    const double value =
        ValueText::doubleValue(ValueText::variantText(quantityordered).value_or(QString()));
    // NaN fails both range checks below, and casting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    // The limits are compared as doubles before the cast, which is undefined out of range:
    // 3000000000 gives 2147483647.
    if (whole <= lowest)
        return lowest;
    if (whole >= highest)
        return highest;
    return static_cast<std::int32_t>(whole);
}

DraftLineQuantity::Amounts DraftLineQuantity::reopened(const QVariant& quantityordered,
                                                       const QVariant& availAllocation,
                                                       const QVariant& availInventory)
{
    Amounts amounts;
    const std::int32_t ordered = orderedQuantity(quantityordered);
    const qint64 allocated = ValueText::integerValue(availAllocation);
    const QVariant allocation = allocated >= 0 ? availAllocation : QVariant();
    amounts.availAllocation = allocation;
    if (allocated >= 0)
        amounts.userInput = qint64(ordered);
    const qint64 wanted = amounts.userInput.isValid() ? qint64(ordered) : 0;
    // Ordered 12 with 5 allocated gives 5. With -1 allocated, wanted is 0, which is above -1, so
    // the invalid allocation is assigned.
    if (wanted > allocated)
        amounts.userInput = allocation;
    amounts.availInventory =
        ValueText::integerValue(availInventory) >= 0 ? availInventory : QVariant();
    return amounts;
}
