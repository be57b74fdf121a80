#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QMap>
#include <QString>

class ManagedObjectContext;
class Order;
class ViewController;

// A draft opened again for editing: its ship-to, territory, carrier, delivery estimate and
// lines restored into the request in progress. The allocations are refreshed and the old
// working lines cleared before (WorkingLines::prepareActiveOrder).
class DraftReopening
{
public:
    // The ship-to of the draft as the form reads it: 15 keys (no suite), each the text of the
    // order's attribute, the empty text for an absent one.
    static QMap<QString, QString> shipToDictionary(const Order& order);

    // The request values, the territory and postal-area lookup, the lines; one save (a failed
    // save is left to the next one). fsaFoundList receives the postal areas found.
    static void restore(ViewController* screen, const Order& order,
                        QList<ManagedObject>* fsaFoundList);

    // One working line per Allocation row of the draft's territory and each line's product; a
    // line without one is not restored. Returns how many were made.
    static int restoreLines(ManagedObjectContext& context, const Order& order);
};
