/*
 * Turns the territory entries of an allocation reply into Allocation rows. insertRows walks the
 * territories in array order, isOrderable keeps only the allocations whose ProductId also stands
 * among the same territory's AvailableOrderItems, and one of the two fill methods copies a kept
 * entry onto a new row. The caller's Mapping picks which one. No state is kept between calls, and
 * nothing is deleted or saved here, so a caller that replaces rows has to clear the old ones first
 * and save afterwards.
 */
#include "sync/AllocationKeyTable.h"

#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Allocation.h"
#include "sync/JsonValues.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {
struct Key
{
    const char* attribute;
    const char* jsonKey;
};

// The shared mapping. Names differ in places: EntityName lands in territoryname and Max in
// max_computed. A key the entry lacks is still written, because value() then gives an undefined
// QJsonValue that goes through asSent like the others.
constexpr Key kKeys[] = {
    {"territoryid", "TerritoryId"},
    {"territoryname", "EntityName"},
    {"productid", "ProductId"},
    {"productname", "ProductName"},
    {"productdescription", "ProductDescription"},
    {"max_computed", "Max"},
    {"avail_allocation", "AvailableAllocation"},
    {"avail_inventory", "AvailableInventory"},
    {"lowlevelquantity", "LowLevelQuantity"},
    {"ordermax", "OrderMax"},
};

QJsonArray arrayOf(const QJsonValue& value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

// A value read as a number: a number, or the leading number of a text; anything else is 0.
double numberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return ValueText::doubleValue(value.toString());
    return 0.0;
}
} // namespace

bool AllocationKeyTable::isOrderable(const QJsonValue& productId,
                                     const QJsonValue& availableOrderItems)
{
    // A missing or null id is refused up front. Two undefined values compare equal, so without
    // this test an entry lacking ProductId would match an order item that lacks it too.
    if (!productId.isString() && !productId.isDouble())
        return false;
    // An absent or empty list leaves the loop without a match, so nothing is orderable then.
    for (const QJsonValue& item : arrayOf(availableOrderItems)) {
        if (!item.isObject())
            continue;
        const QJsonValue available = item.toObject().value("ProductId"_L1);
        if (available.type() == productId.type() && available == productId)
            return true;
    }
    return false;
}

void AllocationKeyTable::fill(Allocation& row, const QJsonObject& entry)
{
    for (const Key& key : kKeys)
        row.setValue(QLatin1String(key.attribute),
                     JsonValues::asSent(entry.value(QLatin1String(key.jsonKey))));
}

void AllocationKeyTable::fillTerritoryReport(Allocation& row, const QJsonObject& entry)
{
    // OrderMax, AvailableAllocation and TotalMax are not in this table because a sign test below
    // decides whether they are stored.
    static constexpr Key kAsSent[] = {
        {"territoryid", "TerritoryId"},
        {"territoryname", "EntityName"},
        {"productid", "ProductId"},
        {"productname", "ProductName"},
        {"productdescription", "ProductDescription"},
        // The request form caps a line by max_computed, whichever screen refreshed the rows.
        {"max_computed", "Max"},
        {"quantity_used", "QuantityUsed"},
        {"percentage_used", "PercentageUsed"},
        {"avail_inventory", "AvailableInventory"},
        {"lowlevelquantity", "LowLevelQuantity"},
        {"hasavailableinventory", "HasAvailableInventory"},
    };
    for (const Key& key : kAsSent)
        row.setValue(QLatin1String(key.attribute),
                     JsonValues::asSent(entry.value(QLatin1String(key.jsonKey))));
    const QJsonValue orderMax = entry.value("OrderMax"_L1);
    // The number serves only the sign test; what is stored keeps the type it was sent in. An
    // OrderMax of -1 becomes no value, while 0 stays 0.
    row.setOrdermax(numberOf(orderMax) < 0 ? QVariant() : JsonValues::asSent(orderMax));
    // A negative remaining amount leaves the total and the remaining amount without value.
    const QJsonValue available = entry.value("AvailableAllocation"_L1);
    // A missing AvailableAllocation reads as 0, which is not negative, so TotalMax is still
    // stored. With -5 and a TotalMax of 100, both attributes end up without value.
    const bool negative = numberOf(available) < 0;
    row.setTotalmax(negative ? QVariant() : JsonValues::asSent(entry.value("TotalMax"_L1)));
    row.setAvail_allocation(negative ? QVariant() : JsonValues::asSent(available));
}

AllocationKeyTable::Outcome AllocationKeyTable::insertRows(ManagedObjectContext& context,
                                                           const QJsonValue& territories,
                                                           Mapping mapping)
{
    Outcome outcome;
    for (const QJsonValue& territory : arrayOf(territories)) {
        if (!territory.isObject())
            continue;
        const QJsonObject entryOfTerritory = territory.toObject();
        // Looked up per territory: a product orderable in one territory does not let through its
        // allocation in another.
        const QJsonValue available = entryOfTerritory.value("AvailableOrderItems"_L1);
        const QJsonArray allocations = arrayOf(entryOfTerritory.value("Allocations"_L1));
        // Counted before any filter. Three elements, one of them not an object and one not
        // orderable, give entries 3 and inserted 1.
        outcome.entries += int(allocations.size());
        for (const QJsonValue& allocation : allocations) {
            if (!allocation.isObject())
                continue;
            const QJsonObject entry = allocation.toObject();
            if (!isOrderable(entry.value("ProductId"_L1), available))
                continue;
            Allocation row(context.insertNewObject(Allocation::entityName()));
            if (mapping == Mapping::TerritoryReport)
                fillTerritoryReport(row, entry);
            else
                fill(row, entry);
            ++outcome.inserted;
        }
    }
    return outcome;
}
