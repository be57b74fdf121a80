#pragma once

#include "platform/foundation/OptionalText.h"
#include "request_form/OrderDictionary.h"
#include "request_form/OrderStorage.h"
#include "request_form/SubmissionReply.h"
#include "store/ActiveOrder.h"
#include "store/Order.h"

#include <QList>

#include <optional>

class ManagedObjectContext;

// What Done and Save Draft do with a request once the form has gathered it: the quantity check,
// the online submission or the offline save, the stored records and the reopened draft's
// removal, and the message to show. The form then closes (or, when a request whose only copy
// was local could not be stored, stays open so nothing is lost).
class RequestCompletion
{
public:
    struct Request
    {
        OrderDictionary::Inputs inputs; // iPadOrderId is made here
        QList<ActiveOrder> lines;       // the form's own lines
        Order reopenedDraft;            // the draft being edited (mode "DRAFT"), else none
        OptionalText globalClientId;    // enciphered, as the process holds it
    };

    enum class Ending {
        NothingOrdered, // "Must select a product": the form stays as it is
        NoHcp,          // Save Draft without an HCP: "No HCP Selected"
        Closed,         // the form closes
        StaysOpen,      // the request could not be stored: the form stays open
    };

    struct Result
    {
        Ending ending = Ending::Closed;
        bool sent = false; // an online submission was made
        QString reply;     // its reply text
        OrderStorage::Result storage;
        std::optional<SubmissionReply::Message> message;
        QString iPadOrderId;
    };

    // Done: online asks the back end, offline stores for upload. The status overlay shows
    // "Saving order..." (painted before the wait) until the outcome is known.
    static Result done(ManagedObjectContext& context, Request request, bool online);
    // Save Draft: needs a chosen HCP; stores every line and replaces a reopened draft.
    static Result saveDraft(ManagedObjectContext& context, Request request, bool hcpChosen);

    // Shows the result's message in the bar (it outlives the form that closes).
    static void showMessage(const Result& result);

    static OrderStorage::Request storageRequest(const Request& request, OrderStorage::Kind kind);
};
