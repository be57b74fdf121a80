/*
 * Carries a request's state between the form and the application-wide AppDelegate object. One step
 * stores the order and shipping texts there, another calls the resets of RequestValues and
 * SignatureControl, and the last deletes the order held in globalOrderMO, the field the first step
 * fills.
 */
#include "request_form/RequestFormValues.h"

#include "app/AppDelegate.h"
#include "orders/SignatureControl.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/RequestValues.h"

void RequestFormValues::retainValues(const ManagedObject& moDATA, const OptionalText& instructions,
                                     const OptionalText& carrierName, const OptionalText& shipDays)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    if (!moDATA.isNull())
        app->globalOrderMO = moDATA;
    // Unlike the order, these three are overwritten even when nothing is passed, so an absent row
    // wipes the earlier text.
    app->globalShipInfo = instructions;
    app->globalShipTypeSelected = carrierName;
    app->globalShipDays = shipDays;
}

void RequestFormValues::removeValues()
{
    RequestValues::clearOrderValues(RequestValues::Caller::RequestForm);
    SignatureControl::clearSignature();
}

void RequestFormValues::removeDraft()
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    const ManagedObject draft = app->globalOrderMO;
    if (draft.isNull() || draft.isDeleted())
        return;
    ManagedObjectContext* context = app->managedObjectContext();
    if (context == nullptr || !context->deleteObject(draft))
        return;
    context->save();
}
