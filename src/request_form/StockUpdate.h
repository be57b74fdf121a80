#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class ActiveOrder;
class ManagedObjectContext;

// The local stock follows a stored request at once: every line with a quantity lowers its
// product's allocation in the territory (available allocation and inventory, used quantity and
// share) and, for a disbursement, its lot in the representative's own stock. The changes are
// made in the caller's unit of work (no save here); false when the store refused a read, and
// the caller then rolls the unit back.
class StockUpdate
{
public:
    // With several records for one key, the latest inserted counts. An exhausted allocation or
    // inventory becomes empty, not 0; the share is left alone without a total above 0.
    static bool updateAllocation(ManagedObjectContext& context, const QList<ActiveOrder>& lines,
                                 const QString& territoryId);
    // The lot's quantity may go below 0.
    static bool updateRepInventory(ManagedObjectContext& context, const QList<ActiveOrder>& lines);

    // A stored amount as a number: texts by their leading number, booleans 0/1, absent 0.
    static double amount(const QVariant& value);
    // The forms an identifier may be stored in: its text, and for digits also the number.
    static QVariantList storedForms(const QVariant& value);
};
