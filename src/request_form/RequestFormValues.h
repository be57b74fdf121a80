#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"

// The request in progress as it outlives one form instance: what a form keeps before it goes
// to a picker, the reset when the request ends, and the removal of the draft being edited.
class RequestFormValues
{
public:
    // Keeps the form's order (only when it holds one: a form opened after a picker holds none,
    // and must not drop the draft the first form kept), the instruction text, the carrier name
    // and the delivery-days text (each nothing when its row is not in the table).
    static void retainValues(const ManagedObject& moDATA, const OptionalText& instructions,
                             const OptionalText& carrierName, const OptionalText& shipDays);
    // Ends the request in progress: the form's set of request values, the pad's points.
    static void removeValues();
    // Deletes the draft being edited (globalOrderMO) and saves; nothing for no order or one
    // already gone. A failed save is not reported.
    static void removeDraft();
};
