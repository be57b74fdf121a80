#pragma once

#include "store/Order.h"

#include <QString>

class ManagedObjectContext;

// Orders waiting for upload as the request form stores them when it saves a request offline,
// made from the reference data the last load left in the store: the ship-to of a stored HCP,
// the territory and products of stored allocations.
class PendingOrderMaker
{
public:
    // An order saved offline ("OFFLINE", reference "999999999") to the HCP at position hcp of
    // the stored HCPs, with one line of quantity 1 per allocated product (at most lines), from
    // the first territory's allocations. A null order when the store holds no data.
    static Order offlineOrder(ManagedObjectContext& context, int hcp = 0, int lines = 2);
    // The same order refused by the back end: its lines name no product.
    static Order unreadableOrder(ManagedObjectContext& context);
};
