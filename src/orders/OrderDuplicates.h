#pragma once

class ManagedObjectContext;

// The order list drops the server's copy of an order the request form has stored itself: the
// form's records carry a unique reference, the copies a load brings in carry none. A copy goes
// as soon as a stored order that is not a draft has the same reference.
class OrderDuplicates
{
public:
    // Deletes the copies and saves, as one unit; returns how many went. A failed fetch deletes
    // nothing; a failed save rolls the deletion back (the copies stay until next time).
    static int RemoveDuplicates(ManagedObjectContext& context);
};
