/*
 * Carries a finished form through to its ending, either as a submitted or offline order or as a
 * draft. Completing an order checks the quantities, sends the request when online, and then hands
 * the reply and a rebuilt map to OrderStorage; saving a draft goes straight to storage. The
 * storage result decides whether the form closes or stays open and which message is shown. The
 * request is taken by value, so the new identity goes into a copy and reaches the form through the
 * result.
 */
#include "request_form/RequestCompletion.h"

#include "platform/foundation/Localization.h"
#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "request_form/OrderSubmission.h"
#include "store/ActiveOrder.h"
#include "sync/OrderResend.h"

using namespace Qt::Literals::StringLiterals;

// Copies what the three kinds have in common. The identifier, the reply and the draft to replace
// keep their defaults, and the callers set them where they apply.
OrderStorage::Request RequestCompletion::storageRequest(const Request& request,
                                                        OrderStorage::Kind kind)
{
    OrderStorage::Request stored;
    stored.kind = kind;
    stored.disbursement = request.inputs.disbursement;
    stored.iPadOrderId = request.inputs.iPadOrderId;
    stored.instructions = request.inputs.instructions;
    stored.carrier = request.inputs.carrier;
    stored.clientId = request.globalClientId;
    stored.territoryId = request.inputs.territoryId;
    stored.lines = request.lines;
    stored.now = request.inputs.now;
    return stored;
}

RequestCompletion::Result RequestCompletion::done(ManagedObjectContext& context, Request request,
                                                  bool online)
{
    Result result;
    // Set before either map is built, so the values sent and the stored order come from the same
    // identity. It is also returned when nothing was ordered.
    request.inputs.iPadOrderId = OrderResend::newIdentity();
    result.iPadOrderId = request.inputs.iPadOrderId;
    // Checked before the overlay is shown and before anything is sent, so this return has no
    // overlay to dismiss.
    if (!OrderSubmission::anyQuantity(request.lines)) {
        result.ending = Ending::NothingOrdered;
        return result;
    }
    StatusOverlay::showWithStatus(localized(u"Saving order..."_s));
    // Sending blocks this thread, so an ordinary repaint would have to wait until the reply is in.
    // Painting at once makes the overlay visible during the wait.
    if (Window* window = Window::keyWindow())
        window->paintNow();

    OrderStorage::Request stored;
    if (online) {
        // This reference belongs to the map that is sent. The map for storage is built again
        // further down with a different one.
        const QString reference = OrderResend::newIdentity();
        const OrderRequestBody::Values map =
            OrderDictionary::populateOrderDictionary(request.inputs, reference);
        const QByteArray body =
            OrderSubmission::body(map, request.lines, request.inputs.disbursement);
        result.sent = true;
        result.reply = OrderSubmission::send(body, request.inputs.disbursement);
        stored = storageRequest(request, OrderStorage::Kind::Online);
        stored.identifier = OrderResend::newIdentity(); // a second identifier, not the reference
        stored.reply = result.reply;
    } else {
        stored = storageRequest(request, OrderStorage::Kind::Offline);
    }
    // The reopened draft goes with the new order, in its unit: stored together or not at all.
    stored.replacedDraft = request.reopenedDraft;
    // Online, the identifier serves both as the reference of the stored map and as the order's id
    // and unique reference.
    const QString argument = online ? stored.identifier : u"offline"_s;
    result.storage = OrderStorage::createOrder(
        context, OrderDictionary::populateOrderDictionary(request.inputs, argument), stored);
    StatusOverlay::dismiss();

    // On a duplicate createOrder returns before it reaches replacedDraft, so the draft is still in
    // the store and is removed here in a unit of its own. The check also skips forms that were not
    // opened from a draft.
    if (online && result.storage.reply.outcome == SubmissionReply::Outcome::Duplicate &&
        !request.reopenedDraft.isNull() && !request.reopenedDraft.isDeleted()) {
        // The back end holds the request already: the draft it came from goes.
        ChangeScope unit(context);
        // If the unit cannot start or the removal fails, nothing is committed; the result and its
        // message stay the same.
        if (unit.isActive() && context.deleteObject(request.reopenedDraft))
            unit.commit();
    }
    result.message = result.storage.message;
    // The form stays open when its contents are the only copy left. An accepted request that could
    // not be stored locally still closes it, since the back end has the order.
    result.ending = result.storage.notStored ? Ending::StaysOpen : Ending::Closed;
    return result;
}

// Unlike done, this does not ask for a quantity: a draft needs a chosen HCP and may have nothing
// but empty lines. Nothing is sent, so no overlay is shown.
RequestCompletion::Result RequestCompletion::saveDraft(ManagedObjectContext& context,
                                                       Request request, bool hcpChosen)
{
    Result result;
    if (!hcpChosen) {
        result.ending = Ending::NoHcp;
        return result;
    }
    request.inputs.iPadOrderId = OrderResend::newIdentity();
    result.iPadOrderId = request.inputs.iPadOrderId;
    OrderStorage::Request stored = storageRequest(request, OrderStorage::Kind::Draft);
    stored.replacedDraft = request.reopenedDraft; // new one in, old one out, in one unit
    result.storage = OrderStorage::createOrder(
        context, OrderDictionary::populateOrderDictionary(request.inputs, u"draft"_s), stored);
    // Empty for a stored draft, which makes showMessage do nothing; a draft that could not be
    // stored brings the not-stored message.
    result.message = result.storage.message;
    result.ending = result.storage.notStored ? Ending::StaysOpen : Ending::Closed;
    return result;
}

void RequestCompletion::showMessage(const Result& result)
{
    if (result.message)
        MessageBar::show(result.message->title, result.message->text, result.message->type);
}
