/*
 * Loads a stored draft into the application's request state so that it can be edited again.
 * restore fills the global values from the order, writes the territory to the user defaults and
 * runs the postal-area lookup. It then has restoreLines make the working lines and saves the
 * context once.
 */
#include "orders/DraftReopening.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "orders/DraftLineQuantity.h"
#include "orders/StoredRequestCopy.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/SharedFetches.h"
#include "sync/DeliveryEstimate.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QString textOf(const ManagedObject& row, const QString& key)
{
    return ValueText::variantText(row.value(key)).value_or(u""_s);
}
} // namespace

QMap<QString, QString> DraftReopening::shipToDictionary(const Order& order)
{
    return StoredRequestCopy::shipToDictionary(order, StoredRequestCopy::Suite::Left);
}

void DraftReopening::restore(ViewController* screen, const Order& order,
                             QList<ManagedObject>* fsaFoundList)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    app->globalMode = u"DRAFT"_s;
    app->globalOrderMO = order;
    app->globalHcpChosen = u"EXISTING"_s;
    app->globalShipType = textOf(order, u"shipping_type"_s);
    app->globalShipInfo = textOf(order, u"shipping_instructions"_s);
    app->globalHcpDictionary = shipToDictionary(order);
    // An order without a territory removes the default, so the territory of an earlier request
    // does not stay behind.
    if (const std::optional<QString> territory =
            ValueText::variantText(order.value(u"territoryid"_s)))
        UserDefaultKeys::territoryId.write(*territory);
    else
        UserDefaultKeys::territoryId.remove();

    // With a postal area, its territory, ship days, the stored carrier and its estimate.
    DeliveryEstimate::lookUpFsaShipDays(screen, textOf(order, u"shipping_postalcode"_s),
                                        DeliveryEstimate::LookupOption::draftReopening(),
                                        fsaFoundList);

    ManagedObjectContext& context = *app->managedObjectContext();
    restoreLines(context, order);
    context.save();
    // Set whether or not a line could be restored; the count from restoreLines is not used here.
    app->globalProductChosen = u"NEW"_s;
}

// Leaves saving to the caller. The count is of working lines, not draft lines: three draft lines
// matching two, one and no Allocation rows give 3.
int DraftReopening::restoreLines(ManagedObjectContext& context, const Order& order)
{
    // Taken from the order itself, not from the user default, and worked out once because it is
    // the same for each line.
    const QVariantList territory = SharedFetches::storedForms(order.value(u"territoryid"_s));
    int made = 0;
    for (const OrderLineItem& line : order.toOrderDetails()) {
        FetchRequest request(Allocation::entityName());
        // Both ids are matched against a list of stored forms, so a row is found under any form in
        // that list.
        request.setPredicate(
            Predicate::in(u"territoryid"_s, territory) &&
            Predicate::in(u"productid"_s, SharedFetches::storedForms(line.value(u"productid"_s))));
        for (const Allocation& allocation :
             ManagedObject::listAs<Allocation>(context.executeFetchRequest(request))) {
            ActiveOrder working =
                StoredRequestCopy::newWorkingLine(context, allocation, line.value(u"productid"_s));
            // These limits are copied from the allocation unchanged, while the three amounts below
            // are first adjusted to each other by DraftLineQuantity.
            for (const char* key : {"max_computed", "lowlevelquantity", "ordermax"})
                working.setValue(QLatin1String(key), allocation.value(QLatin1String(key)));
            const DraftLineQuantity::Amounts amounts = DraftLineQuantity::reopened(
                line.quantityordered(), allocation.value(u"avail_allocation"_s),
                allocation.value(u"avail_inventory"_s));
            working.setValue(u"user_input"_s, amounts.userInput);
            working.setValue(u"avail_allocation"_s, amounts.availAllocation);
            working.setValue(u"avail_inventory"_s, amounts.availInventory);
            ++made;
        }
    }
    return made;
}
