/*
 * Clears the ActiveOrder rows and fills them again from stored Allocation or RepInventory rows.
 * prepareActiveOrder() drives the work: refresh, RemoveEntities(), then one of the two update
 * methods, with Option carrying what differs between the calling screens. The order matters
 * because the update methods only insert, so lines that were not cleared first would stay beside
 * the new ones. The methods share the application's one object context and do nothing when there
 * is no AppDelegate.
 */
#include "sync/WorkingLines.h"

#include "app/AppDelegate.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/store/ChangeScope.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/RepInventory.h"
#include "store/StoreStack.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// A quantity that is not above 0 leaves the line's attribute without a value.
QVariant positiveOrNone(const QVariant& value)
{
    // The value itself is passed on, not the converted integer, so it keeps its kind: 5 stays 5,
    // while 0 or -2 becomes a null QVariant.
    return ValueText::integerValue(value) > 0 ? value : QVariant();
}

} // namespace

WorkingLines::Option WorkingLines::Option::hcpDetail(const QString& shipToAddressId)
{
    Option option;
    option.refresh = AllocationRefresh::Option::hcpDetail(shipToAddressId);
    option.removalFailureIsStoreFailure = true;
    return option;
}

WorkingLines::Option WorkingLines::Option::orderList(std::function<void()> importAllocationFile)
{
    Option option;
    option.refresh = AllocationRefresh::Option::orderList();
    option.importAllocationFile = std::move(importAllocationFile);
    option.reportMissingAllocation = true;
    option.removalFailureIsStoreFailure = true;
    return option;
}

WorkingLines::Option WorkingLines::Option::templateList()
{
    // Without an import function or either flag, an empty allocation table gives no lines and no
    // message, and a failed removal shows only as a false result.
    Option option;
    option.refresh = AllocationRefresh::Option::templateList();
    return option;
}

bool WorkingLines::RemoveEntities(const QString& group, bool failureIsStoreFailure)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    ManagedObjectContext* context = app->managedObjectContext();
    const QString entity =
        group == "activeorder"_L1 ? ActiveOrder::entityName() : Allocation::entityName();
    ChangeScope unit(*context);
    bool read = false;
    const QList<ManagedObject> rows = context->executeFetchRequest(FetchRequest(entity), &read);
    // The conditions run in order: nothing is deleted unless the unit is active and the fetch
    // worked, and the commit is tried only after the deletion succeeded.
    if (unit.isActive() && read && context->deleteObjects(rows) && unit.commit())
        return true;
    // Left uncommitted, the unit rolls back: the rows and the records in memory stay.
    unit.rollback();
    // The read flag tells the two failures apart; once the rows were read, whatever stopped the
    // unit is reported as a save failure.
    if (failureIsStoreFailure)
        app->storeStack().reportFailure(read ? StoreStack::Failure::Save
                                             : StoreStack::Failure::Read);
    return false;
}

void WorkingLines::updateActiveOrder(ViewController* screen, const Option& option)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    ManagedObjectContext* context = app->managedObjectContext();
    const FetchRequest request(Allocation::entityName());
    QList<ManagedObject> rows = context->executeFetchRequest(request);
    // The import is tried once, and the rows are fetched again because the list in hand was read
    // before it.
    if (rows.isEmpty() && option.importAllocationFile) {
        option.importAllocationFile();
        rows = context->executeFetchRequest(request);
    }
    // Without the flag an empty list goes on: the loop below runs zero times and the save is still
    // made.
    if (rows.isEmpty() && option.reportMissingAllocation) {
        ScreenRoutines::basicMessage(screen, u"Error Loading Allocation"_s, u"Please Reload Data"_s,
                                     u"OK"_s);
        return;
    }
    for (const Allocation& allocation : ManagedObject::listAs<Allocation>(rows)) {
        ActiveOrder line(context->insertNewObject(ActiveOrder::entityName()));
        // Identifiers and amounts keep the kind they were stored with.
        for (const char* key :
             {"territoryid", "territoryname", "productid", "productname", "productdescription",
              "max_computed", "avail_inventory", "lowlevelquantity", "ordermax"})
            line.setValue(QLatin1String(key), allocation.value(QLatin1String(key)));
        line.setAvail_allocation(positiveOrNone(allocation.avail_allocation()));
    }
    context->save();
}

void WorkingLines::updateActiveOrderRepInv()
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    ManagedObjectContext* context = app->managedObjectContext();
    const QList<RepInventory> batches = ManagedObject::listAs<RepInventory>(
        context->executeFetchRequest(FetchRequest(RepInventory::entityName())));
    for (const RepInventory& batch : batches) {
        ActiveOrder line(context->insertNewObject(ActiveOrder::entityName()));
        // The batch's lotcode becomes the line's productlotnumber, and its quantity goes to
        // avail_inventory; avail_allocation is not set for these lines.
        line.setValue(u"productlotnumber"_s, batch.value(u"lotcode"_s));
        line.setAvail_inventory(positiveOrNone(batch.qtyavailable()));
        for (const char* key : {"productid", "productname", "productdescription"})
            line.setValue(QLatin1String(key), batch.value(QLatin1String(key)));
    }
    context->save();
}

bool WorkingLines::prepareActiveOrder(ViewController* screen, const Option& option, Steps steps)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    // When the check returns 0 the refresh is skipped, and the lines are built from the
    // allocations already stored.
    if (CheckingInternet::doDeepCheckingInternetService(true) != 0) {
        StatusOverlay::showWithStatus(localized(u"Updating allocation, please wait"_s));
        // The main thread blocks on the call next: paint the overlay first.
        if (Window* window = Window::keyWindow())
            window->repaint();
        AllocationRefresh::getAllocationDetailData(screen, option.refresh);
        // The call returns at once and the timer fires from the event loop, so the clearing and
        // rebuilding below do not wait for the dismissal.
        QTimer::singleShot(overlayDismissDelay, [] { ScreenRoutines::dismiss(); });
    }
    // Clearing has to succeed before anything is inserted, or the request would hold old and new
    // lines together.
    if (!RemoveEntities(u"activeorder"_s, option.removalFailureIsStoreFailure))
        return false;
    if (steps != Steps::All)
        return true;
    // Any mode other than "DISBURSEMENT" takes its lines from the allocations.
    if (app->globalMode == u"DISBURSEMENT"_s)
        updateActiveOrderRepInv();
    else
        updateActiveOrder(screen, option);
    return true;
}
