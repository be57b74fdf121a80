/*
 * Fills an offline order header from a stored HCP and a stored allocation's territory, then hangs
 * line items on it through their link to the header. Everything is inserted into the caller's
 * context and nothing is saved here, so keeping or discarding the order is the caller's decision.
 * unreadableOrder builds on offlineOrder and then blanks the product ids.
 */
#include "support/PendingOrderMaker.h"

#include "platform/foundation/Clock.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"

#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fresh UUID in upper case, with dashes but no braces. Each call gives a new one, so an order's
// two identifiers differ.
QString identity()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

Order PendingOrderMaker::offlineOrder(ManagedObjectContext& context, int hcp, int lines)
{
    const QList<HealthCareProfessional> hcps = ManagedObject::listAs<HealthCareProfessional>(
        context.executeFetchRequest(FetchRequest(HealthCareProfessional::entityName())));
    const QList<Allocation> allocations = ManagedObject::listAs<Allocation>(
        context.executeFetchRequest(FetchRequest(Allocation::entityName())));
    // Checked before anything is inserted, so a null order leaves the context as it was.
    if (hcps.size() <= hcp || allocations.isEmpty())
        return {};
    const HealthCareProfessional& to = hcps.at(hcp);
    // The fetch asks for no sort order, so the territory is that of whichever allocation the store
    // returns first. At least one line can then be made, as that allocation matches itself.
    const QString territory = allocations.first().territoryid();

    Order order(context.insertNewObject(Order::entityName()));
    order.setProjectcode(OrderVocabulary::projectCodeOffline());
    order.setReference(OrderVocabulary::offlineReference());
    order.setStatus(OrderVocabulary::statusNew());
    // The header and its lines carry the same placeholder id; what ties them together is
    // setToOrderHeader below.
    order.setOrderid(OrderVocabulary::unassignedOrderId());
    order.setIPadOrderId(identity());
    order.setUnique_reference(identity());
    order.setTerritoryid(territory);
    order.setShiptoid(to.identitymanagerid());
    order.setShipping_addressid(to.shiptoaddressid());
    order.setShipping_firstname(to.firstname());
    order.setShipping_lastname(to.lastname());
    order.setShipping_facilityname(to.facility());
    order.setShipping_addressline1(to.address1());
    order.setShipping_city(to.city());
    order.setShipping_province(to.province());
    order.setShipping_postalcode(to.postal());
    order.setShipping_partner(OrderVocabulary::localShippingPartner());
    order.setShipping_type(u"Ground"_s);
    order.setScheduled_order_months(u"0"_s);
    order.setScheduled_order_times(u"0"_s);
    order.setDatecreated(Clock::now());
    int made = 0;
    for (const Allocation& allocation : allocations) {
        // Tested before a line is made, so lines = 0 gives an order without lines. With
        // territories A, B, A and lines = 2, the first and third allocations become lines and B is
        // skipped. Fewer matches than asked for give fewer lines, not a failure.
        if (made == lines)
            break;
        if (allocation.territoryid() != territory)
            continue;
        OrderLineItem line(context.insertNewObject(OrderLineItem::entityName()));
        line.setOrderid(OrderVocabulary::unassignedOrderId());
        line.setProductid(allocation.productid());
        line.setStored_product_name(allocation.productname());
        line.setStored_product_code(u"--"_s);
        line.setQuantityordered(qint64(1));
        line.setDatecreated(Clock::now());
        line.setToOrderHeader(order);
        ++made;
    }
    return order;
}

Order PendingOrderMaker::unreadableOrder(ManagedObjectContext& context)
{
    // Position 1 is the second stored HCP, so a store with a single HCP gives a null order here,
    // even though offlineOrder with its defaults would succeed.
    Order order = offlineOrder(context, 1, 1);
    if (order.isNull())
        return order;
    // Only the product id is emptied; the product name, quantity and link to the header stay as in
    // a good order.
    for (OrderLineItem line : order.toOrderDetails())
        line.setProductid(QString());
    return order;
}
