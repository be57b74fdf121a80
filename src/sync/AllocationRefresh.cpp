/*
 * Fetches the allocations with one blocking call and swaps the stored rows for those of the reply.
 * getAllocationDetailData builds the request from the caller's Option and the client's setting,
 * sends it and hands the result to applyReply, which touches the store only once it holds a
 * Territories array. The Outcome that comes back decides which alert or failure report follows, so
 * applyReply itself needs no screen. The Option's caller is also what lets the same reply mean
 * different things to different screens.
 */
#include "sync/AllocationRefresh.h"

#include "app/AppDelegate.h"
#include "net/JsonReply.h"
#include "net/ScreenRoutines.h"
#include "net/ServiceRequest.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Allocation.h"
#include "store/StoreStack.h"
#include "sync/AllocationKeyTable.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

// Process-wide: a value set once applies to every later call until it is set back. Only a value
// above 0 is put on the request.
std::chrono::milliseconds g_callTimeout{0};

// Both the path and the body ask this one test, so they cannot disagree about the kind of call.
// The comparison is exact: "yes" or an absent setting gives the call by representative, as does a
// caller other than the HCP detail.
bool byHcp(const AllocationRefresh::Option& option, const OptionalText& allocationByHcp)
{
    return option.caller == AllocationRefresh::Caller::HcpDetail && allocationByHcp == u"YES"_s;
}

} // namespace

AllocationRefresh::Option AllocationRefresh::Option::hcpDetail(const QString& shipToAddressId)
{
    return Option{Caller::HcpDetail, shipToAddressId};
}

AllocationRefresh::Option AllocationRefresh::Option::orderList()
{
    return Option{Caller::OrderList, {}};
}

AllocationRefresh::Option AllocationRefresh::Option::templateList()
{
    return Option{Caller::TemplateList, {}};
}

AllocationRefresh::Option AllocationRefresh::Option::territoryReport()
{
    return Option{Caller::TerritoryReport, {}};
}

QString AllocationRefresh::servicePath(const Option& option, const OptionalText& allocationByHcp)
{
    return QLatin1String(byHcp(option, allocationByHcp) ? byHcpPath : byRepPath);
}

QByteArray AllocationRefresh::requestBody(const Option& option, const OptionalText& allocationByHcp)
{
    // The call by representative carries no JSON at all, not even an empty object.
    if (!byHcp(option, allocationByHcp))
        return {};
    return ServiceRequest::jsonBody(QJsonObject{{u"hcpId"_s, option.hcpShipToAddressId}});
}

AllocationRefresh::Outcome AllocationRefresh::applyReply(ManagedObjectContext& context,
                                                         const NetworkResult& result,
                                                         const Option& option)
{
    const JsonReply reply = JsonReply::judge(result);
    switch (reply.outcome()) {
    case JsonReply::Outcome::NoReply:
        return Outcome::NoReply;
    case JsonReply::Outcome::EndedSession:
        return Outcome::EndedSession;
    case JsonReply::Outcome::Empty:
        // The order list and the territory report take an empty reply for an ended session.
        return option.caller == Caller::TerritoryReport || option.caller == Caller::OrderList
                   ? Outcome::EndedSession
                   : Outcome::NotUsable;
    case JsonReply::Outcome::Data:
        break;
    }
    if (!reply.value().isObject())
        return Outcome::NotUsable;
    // A missing key gives an undefined value, which is not JSON null. For the template list too it
    // therefore ends as NoTerritories, not as an ended session.
    const QJsonValue territories = reply.object().value("Territories"_L1);
    // Only the template list reads a JSON-null list as an ended session; for every other
    // caller it is a reply without territories.
    if (territories.isNull() && option.caller == Caller::TemplateList)
        return Outcome::EndedSession;
    if (!territories.isArray())
        return Outcome::NoTerritories;

    // Old rows or new rows, never a mix and never none because a call failed.
    context.beginBulkChange();
    // This must stay ahead of insertRows: the delete takes the rows of the whole entity and would
    // remove the new ones as well.
    context.deleteAllObjects(Allocation::entityName());
    // The returned counts are not used. A reply whose territories hold no orderable allocation
    // empties the table and still counts as Replaced.
    AllocationKeyTable::insertRows(context, territories,
                                   option.caller == Caller::TerritoryReport
                                       ? AllocationKeyTable::Mapping::TerritoryReport
                                       : AllocationKeyTable::Mapping::Shared);
    if (!context.endBulkChange())
        return Outcome::StoreFailed;
    // An empty array gets this far, so the old rows are already gone, although the outcome is the
    // same as for a reply without the key.
    return territories.toArray().isEmpty() ? Outcome::NoTerritories : Outcome::Replaced;
}

AllocationRefresh::Outcome AllocationRefresh::getAllocationDetailData(ViewController* screen,
                                                                      const Option& option)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return Outcome::NoReply;
    const OptionalText allocationByHcp = app->globalClientOptionAllocationByHcp;
    // The system's evaluation of the server applies to this call; it carries no pin of its own.
    NetworkRequest request = ServiceRequest::request(
        ServiceRequest::Variant::Json, ServiceRequest::globalBaseUrl(),
        servicePath(option, allocationByHcp), requestBody(option, allocationByHcp));
    if (g_callTimeout.count() > 0)
        request.setTimeout(g_callTimeout);
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);

    const Outcome outcome = applyReply(*app->managedObjectContext(), result, option);
    switch (outcome) {
    case Outcome::EndedSession:
        ScreenRoutines::showEndedSessionAlert(screen);
        break;
    // Only the order list tells the user. For the other callers the returned outcome is the only
    // sign.
    case Outcome::NoTerritories:
        if (option.caller == Caller::OrderList)
            ScreenRoutines::basicMessage(screen, u"No territories defined"_s,
                                         u"Please Reload Data"_s, u"OK"_s);
        break;
    case Outcome::StoreFailed:
        app->storeStack().reportFailure(StoreStack::Failure::Save);
        break;
    case Outcome::Replaced:
    case Outcome::NoReply:
    // A failed call or an unusable reply shows nothing here; a screen that wants to react has to
    // look at the returned outcome.
    case Outcome::NotUsable:
        break;
    }
    return outcome;
}

void AllocationRefresh::setCallTimeout(std::chrono::milliseconds timeout)
{
    g_callTimeout = timeout;
}
