#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"
#include "sync/WorkingLines.h"

#include <QList>
#include <QString>

class Order;
class RequestFormInputs;
class ViewController;

// What the order list prepares before it opens the request form or the call report: the
// reset of the request in progress, then a new request's working lines, a draft reopened, or a
// stored order opened read-only. Main thread; the allocation refresh blocks it for at most the
// call's time-out.
class OrderRequestPreparation
{
public:
    // The working lines' options of the order list: the allocation data file (read under
    // passPhrase) when no allocation is stored, "Error Loading Allocation" when there is still
    // none, a failed removal of the old lines a store failure.
    static WorkingLines::Option workingLinesOption(const QString& passPhrase);

    // Every preparation starts with it: the order list's set of request values reset.
    static void commonFirstStep();

    // A new request: the mode the sheet chose stays; without the sheet a mode left from a view,
    // draft or template (an expired session, say) is dropped, so the request is not read-only.
    // False when the old working lines could not be cleared: the form must not open.
    static bool prepareNewRequest(ViewController* screen, const QString& passPhrase);

    // A draft reopened; false as above.
    static bool prepareDraft(ViewController* screen, const Order& order, const QString& passPhrase,
                             QList<ManagedObject>* fsaFoundList);

    // Any other stored order, read-only: the mode "VIEW"; a disbursement also tells the form.
    static void prepareView();

    // What the form itself receives for an order (nothing for a new request).
    static void handOver(RequestFormInputs* form, const Order& order);
};
