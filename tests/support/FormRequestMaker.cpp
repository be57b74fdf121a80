/*
 * Builds one completion request from what the store and the user defaults hold. It first reads the
 * HCPs and the territory's allocations and gives up while nothing has changed; then it fills the
 * inputs, inserts three working lines and, when asked, looks up the draft. From the first
 * insertion on, a failure has to roll the context back, and only the final save makes the lines
 * lasting.
 */
#include "support/FormRequestMaker.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "request_form/OrderDictionary.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "store/OrderVocabulary.h"
#include "sync/OrderResend.h"

using namespace Qt::Literals::StringLiterals;

std::optional<RequestCompletion::Request> FormRequestMaker::request(AppDelegate& app, int hcp,
                                                                    bool reopenDraft)
{
    ManagedObjectContext& context = *app.managedObjectContext();
    bool read = false;
    const QList<ManagedObject> hcps =
        context.executeFetchRequest(FetchRequest(HealthCareProfessional::entityName()), &read);
    // With two stored HCPs, position 1 passes and position 2 gives nothing.
    if (!read || hcps.size() <= hcp)
        return std::nullopt;
    // The territory the form was opened for, else the first allocated one.
    QString territory = UserDefaultKeys::territoryId.read().value_or(QString());
    FetchRequest allocations(Allocation::entityName());
    // Sorting by product id fixes which three products become lines, so the same data gives the
    // same request each time.
    allocations.setSortDescriptors({SortDescriptor(u"productid"_s)});
    QList<Allocation> allocated;
    for (const Allocation& allocation :
         ManagedObject::listAs<Allocation>(context.executeFetchRequest(allocations, &read))) {
        // Without a stored territory, the first allocation in product id order that names one
        // decides it, and the later ones are measured against it.
        if (territory.isEmpty())
            territory = allocation.territoryid();
        if (allocation.territoryid() == territory && !allocation.productid().isEmpty())
            allocated.append(allocation);
    }
    // The loop below takes positions 0 to 2 unchecked, so fewer than three matches must end here.
    if (!read || allocated.size() < 3)
        return std::nullopt;

    RequestCompletion::Request request;
    OrderDictionary::Inputs& in = request.inputs;
    in.hcp = OrderDictionary::hcpValues(app, hcps.at(hcp));
    in.instructions = u"Back door"_s;
    in.carrier = u"Ground"_s;
    in.signature = u"W3siaXNTdGFydCI6IDEsICJ4IjogMSwgInkiOiAyfV0="_s;
    in.territoryId = territory;
    in.allocationId = UserDefaultKeys::allocationId.read().value_or(QString());
    in.clientId = OrderResend::clientId();
    in.appVersion = OrderDictionary::appVersion();
    in.now = Clock::now();
    request.globalClientId = app.globalClientId;
    for (int i = 0; i < 3; ++i) {
        ActiveOrder line(context.insertNewObject(ActiveOrder::entityName()));
        line.setTerritoryid(territory);
        line.setProductid(allocated.at(i).productid());
        line.setProductname(allocated.at(i).productname());
        // i = 0, 1, 2 gives quantities 1, 2, 0: the last line is one the user left without a
        // quantity.
        line.setUser_input(qint64(i == 2 ? 0 : i + 1));
        request.lines.append(line);
    }
    if (reopenDraft) {
        FetchRequest drafts(Order::entityName());
        drafts.setPredicate(
            Predicate::equal(u"projectcode"_s, OrderVocabulary::projectCodeDraft()));
        const QList<ManagedObject> draft = context.executeFetchRequest(drafts, &read);
        // None or several drafts both count as failure, as it would be unclear which one is being
        // edited. The rollback takes back the three lines inserted above.
        if (!read || draft.size() != 1) {
            context.rollback();
            return std::nullopt;
        }
        request.reopenedDraft = Order(draft.first());
    }
    if (!context.save()) {
        context.rollback();
        return std::nullopt;
    }
    return request;
}
