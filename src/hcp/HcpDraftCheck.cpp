/*
 * Looks in the store for draft orders that block a new request for an HCP, and shows the refusal
 * message.
 */
#include "hcp/HcpDraftCheck.h"

#include "app/AppDelegate.h"
#include "net/ScreenRoutines.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/SharedFetches.h"

using namespace Qt::Literals::StringLiterals;

QList<ManagedObject> HcpDraftCheck::draftsInProgress(const QString& shipToAddressId)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr || shipToAddressId.isEmpty())
        return {};
    FetchRequest request(Order::entityName());
    request.setPredicate(SharedFetches::draftInProgressPredicate(shipToAddressId));
    bool ok = false;
    QList<ManagedObject> drafts = app->managedObjectContext()->executeFetchRequest(request, &ok);
    // A failed fetch gives the same empty list as no draft, so a caller such as
    // HcpDetailController goes on with the request.
    return ok ? drafts : QList<ManagedObject>();
}

void HcpDraftCheck::showRefusal(ViewController* screen)
{
    ScreenRoutines::basicMessage(screen, u"HCP Cannot Be Selected"_s,
                                 u"A Current Draft Is In Progress for this HCP."_s, u"OK"_s);
}
