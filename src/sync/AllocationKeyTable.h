#pragma once

#include <QJsonObject>
#include <QJsonValue>

class Allocation;
class ManagedObjectContext;

// The one mapping of the allocation service's territory entries onto Allocation rows, shared by
// the ALLOC import, the allocation refresh, the order list's import of the ALLOC file and the
// territory allocation report. Values are stored as sent: a text id stays a text, a number a
// number.
class AllocationKeyTable
{
public:
    struct Outcome
    {
        int entries = 0;  // allocation entries seen, orderable or not
        int inserted = 0; // rows inserted
    };

    // True when productId equals the ProductId of one of the objects of availableOrderItems as
    // a JSON value: a text only equals the same text, a number only the same number.
    static bool isOrderable(const QJsonValue& productId, const QJsonValue& availableOrderItems);

    // Which attributes a row gets: the shared set, or the territory allocation report's own
    // (usage figures besides the shared maximum, negative amounts stored as no value).
    enum class Mapping { Shared, TerritoryReport };

    // Fills row from one allocation entry.
    static void fill(Allocation& row, const QJsonObject& entry);
    static void fillTerritoryReport(Allocation& row, const QJsonObject& entry);

    // Inserts one row per orderable allocation entry of every territory entry, in array order.
    // A value that is not an array counts as empty; elements that are not objects are skipped.
    // Inserts only: the caller deletes, saves and decides what a failure means.
    static Outcome insertRows(ManagedObjectContext& context, const QJsonValue& territories,
                              Mapping mapping = Mapping::Shared);
};
