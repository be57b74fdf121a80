/*
 * Builds the stored copy of a request: one Order, its line items, the stock changes and the
 * removal of a replaced draft, all inside one ChangeScope. An online request has its reply
 * classified first, because a duplicate ends the work before the unit is opened. The order is then
 * filled in layers: the map's values, the request's own values, and last the status and reference
 * fields that depend on the kind. Lines and stock follow, and the commit comes at the end. Steps
 * that fail after the unit is opened leave through one lambda, which rolls back and decides what
 * the user is told.
 */
#include "request_form/OrderStorage.h"

#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/OrderSubmission.h"
#include "request_form/StockUpdate.h"
#include "security/PXRCrypter.h"
#include "store/ActiveOrder.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"
#include "sync/OrderResend.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Order attribute, then the map entry it is written from.
constexpr std::pair<const char*, const char*> kFromMap[] = {
    {"shiptoid", "ShipToId"},
    {"shipping_firstname", "ShippingFirstName"},
    {"shipping_lastname", "ShippingLastName"},
    {"shipping_facilityname", "Shipping_FacilityName"},
    {"shipping_addressid", "ShippingAddressId"},
    {"shipping_addressline1", "Shipping_AddressLine1"},
    {"shipping_addressline2", "Shipping_AddressLine2"},
    {"shipping_addressline3", "Shipping_AddressLine3"},
    {"shipping_city", "Shipping_City"},
    {"shipping_postalcode", "Shipping_PostalCode"},
    {"shipping_province", "Shipping_Province"},
    {"shipping_email", "Shipping_Email"},
    {"shipping_phone", "Shipping_Phone"},
    {"shipping_fax", "Shipping_Fax"},
    {"ship_acknowledgement_type", "ShipAcknowledgementType"},
    {"signature_request_type", "SignatureRequestType"},
    {"scheduled_order_months", "ScheduledOrderMonths"},
    {"scheduled_order_times", "ScheduledOrderTimes"},
    {"shipping_partner", "Shipping_Partner"},
    {"signature", "Signature"},
    {"allocationid", "AllocationId"},
};

// A value of the map as stored: missing ones as the empty text.
QString mapText(const OrderRequestBody::Values& map, const char* name)
{
    // A null text becomes an empty one here, so the attributes copied from the map are written as
    // text even when the map lacks the entry.
    return map.value(QLatin1String(name)).isNull() ? u""_s : map.value(QLatin1String(name));
}

} // namespace

// The two fixed words are compared first and exactly; after them the length alone decides. A text
// of 11 characters gives Online, while one of 10, or "Draft" with a capital, gives nothing.
std::optional<OrderStorage::Kind> OrderStorage::kindOf(const QString& argument)
{
    if (argument == "draft"_L1)
        return Kind::Draft;
    if (argument == "offline"_L1)
        return Kind::Offline;
    if (argument.size() >= 11)
        return Kind::Online;
    return std::nullopt;
}

OrderStorage::Result OrderStorage::createOrder(ManagedObjectContext& context,
                                               const OrderRequestBody::Values& map,
                                               const Request& request)
{
    Result result;
    const bool draft = request.kind == Kind::Draft;
    if (request.kind == Kind::Online) {
        // The message is taken from the reply before anything is stored, so an accepted request
        // keeps its message even if the local unit fails later.
        result.reply = SubmissionReply::classify(request.reply);
        result.message = SubmissionReply::message(result.reply, request.disbursement);
        // Leaves with both stored and notStored false, and before a replaced draft is touched.
        // RequestCompletion::done relies on this: it closes the form and removes the reopened
        // draft itself.
        if (result.reply.outcome == SubmissionReply::Outcome::Duplicate)
            return result; // the back end has it already
    } else if (request.kind == Kind::Offline) {
        result.message = SubmissionReply::offlineMessage();
    }

    ChangeScope unit(context);
    // The common way out once the unit has been created. It undoes the pending changes and returns
    // the result, so callers write "return fail()" and must not touch the context afterwards.
    auto fail = [&] {
        unit.rollback();
        result.stored = false;
        // The handle is emptied because the record it refers to was undone with the unit.
        result.order = Order();
        // An accepted online request also exists at the back end, so a failed unit keeps its reply
        // message and leaves notStored false. For a draft, an offline request or an online one
        // that was not accepted, the local copy was the only one, so the message is replaced and
        // the form stays open.
        const bool onlyLocal = request.kind != Kind::Online ||
                               result.reply.outcome != SubmissionReply::Outcome::Accepted;
        if (onlyLocal) {
            result.notStored = true;
            result.message = SubmissionReply::notStoredMessage();
        }
        return result;
    };
    if (!unit.isActive())
        return fail();

    // One instant for every record, in UTC: stored dates are UTC milliseconds, and a local
    // time would be converted again for each line.
    const QDateTime now =
        request.now.isValid() ? request.now.toUTC() : QDateTime::currentDateTimeUtc();
    // Deciphered once and used for the order and its lines. If there is no client id, or
    // deciphering gives nothing, the attribute is left unset rather than written as empty text.
    const OptionalText clientId =
        request.clientId ? PXRCrypter::deciphraData(*request.clientId) : std::nullopt;
    Order order(context.insertNewObject(Order::entityName()));
    if (order.isNull())
        return fail();
    if (clientId)
        order.setClientid(*clientId);
    // Runs before the setters below, which add the values that are not taken from the map.
    for (const auto& [attribute, name] : kFromMap)
        order.setValue(QLatin1String(attribute), mapText(map, name));
    order.setShipping_instructions(request.disbursement ? u""_s : request.instructions);
    order.setShipping_type(request.disbursement ? u""_s : request.carrier);
    order.setTerritoryid(request.territoryId);
    order.setIPadOrderId(request.iPadOrderId);
    // Both values are starting points: a draft or offline order keeps the unassigned id and the
    // new identity, while the Online case below replaces both with the request's identifier.
    order.setOrderid(OrderVocabulary::unassignedOrderId());
    order.setUnique_reference(OrderResend::newIdentity());
    const QString status =
        request.disbursement ? OrderVocabulary::statusDisbursement() : OrderVocabulary::statusNew();
    // A draft gets its own status even for a disbursement. The other two kinds share the status
    // chosen above, so an online order that was not accepted differs from an accepted one by its
    // reference, prefix and project code, not by its status.
    switch (request.kind) {
    case Kind::Draft:
        order.setStatus(OrderVocabulary::statusDraft());
        order.setProjectcode(OrderVocabulary::projectCodeDraft());
        break;
    case Kind::Offline:
        order.setStatus(status);
        order.setReference(OrderVocabulary::offlineReference());
        order.setProjectcode(OrderVocabulary::projectCodeOffline());
        break;
    case Kind::Online:
        order.setStatus(status);
        order.setOrderid(request.identifier);
        order.setUnique_reference(request.identifier);
        // Duplicates have already returned, so the else branch covers the remaining outcomes. Such
        // an order is still stored, marked with the error values.
        if (result.reply.outcome == SubmissionReply::Outcome::Accepted) {
            order.setRefprefix(result.reply.refprefix);
            order.setReference(result.reply.reference);
            order.setProjectcode(OrderVocabulary::projectCodeTemp());
        } else {
            order.setRefprefix(OrderVocabulary::errorRefprefix());
            order.setReference(OrderVocabulary::errorReference());
            order.setProjectcode(OrderVocabulary::projectCodeError());
        }
        break;
    }
    order.setDatecreated(now);
    order.setDatesigned(now);

    for (const ActiveOrder& line : request.lines) {
        const qint64 quantity = OrderSubmission::quantity(line);
        // A draft keeps its empty lines so that they are there when it is reopened. With
        // quantities 3, 0 and 5, a draft stores three lines and an online or offline order stores
        // two.
        if (!draft && quantity <= 0)
            continue;
        OrderLineItem item(context.insertNewObject(OrderLineItem::entityName()));
        if (item.isNull())
            return fail();
        // The line carries the unassigned id for all kinds, even when the order has an identifier;
        // what ties it to its order is the relationship set at the end of the loop.
        item.setOrderid(OrderVocabulary::unassignedOrderId());
        if (clientId)
            item.setClientid(*clientId);
        item.setProductid(line.productid());
        item.setStored_product_name(line.productname());
        item.setStored_product_description(line.productdescription());
        if (request.disbursement)
            item.setProductlotnumber(line.productlotnumber());
        item.setStored_product_code(u"--"_s);
        item.setQuantityordered(quantity);
        item.setDatecreated(now);
        item.setToOrderHeader(order);
    }

    // Allocation changes in the same unit as the order, so neither is stored without the other.
    // Because of the short circuit, a draft does not reach the call.
    if (!draft && !StockUpdate::updateAllocation(context, request.lines, request.territoryId))
        return fail();
    if (request.disbursement && !StockUpdate::updateRepInventory(context, request.lines))
        return fail();
    // A null draft means that nothing is replaced, and one already deleted needs no second
    // removal. A failed removal undoes the new order too, so the store does not end up with both.
    if (!request.replacedDraft.isNull() && !request.replacedDraft.isDeleted() &&
        !context.deleteObject(request.replacedDraft))
        return fail();
    // Nothing is reported as stored until the commit has succeeded; stored and order are set after
    // it.
    if (!unit.commit())
        return fail();
    result.stored = true;
    result.order = order;
    return result;
}
