#pragma once

#include "platform/foundation/OptionalText.h"
#include "request_form/SubmissionReply.h"
#include "store/ActiveOrder.h"
#include "store/Order.h"
#include "sync/OrderRequestBody.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ManagedObjectContext;

// Storing a request from the form (createOrder:): the Order with its lines, the local stock
// update and, when a reopened draft is replaced, the old draft's removal, as one unit of work:
// all of it is stored, or none of it and the store is as before.
class OrderStorage
{
public:
    enum class Kind { Draft, Offline, Online };

    struct Request
    {
        Kind kind = Kind::Offline;
        QString identifier; // online: the second identifier, the order's orderid and key
        QString reply;      // online: the reply text (rtnOrderID)
        bool disbursement = false;
        QString iPadOrderId;
        QString instructions;     // the instructions field (not stored for a disbursement)
        QString carrier;          // the untranslated carrier label (not for a disbursement)
        OptionalText clientId;    // globalClientId as the process holds it (enciphered)
        QString territoryId;      // PXR_territoryid
        QList<ActiveOrder> lines; // the form's own lines
        Order replacedDraft;      // a reopened draft, removed in the same unit
        QDateTime now;
    };

    struct Result
    {
        bool stored = false;
        SubmissionReply::Classification reply; // online only
        Order order;                           // the stored order (stored only)
        // What the message bar says; nothing for a stored draft.
        std::optional<SubmissionReply::Message> message;
        // True when the request was lost to the store: its only copy was local (offline,
        // not accepted, draft) and the unit could not be stored. The form stays open.
        bool notStored = false;
    };

    // The kind of a createOrder: argument: "draft", "offline", or an online identifier (11 or
    // more characters); nothing for any other text.
    static std::optional<Kind> kindOf(const QString& argument);

    // map is the request map rebuilt with the request's own reference. A duplicate online
    // reply stores nothing.
    static Result createOrder(ManagedObjectContext& context, const OrderRequestBody::Values& map,
                              const Request& request);
};
