/*
 * Sets the shared state the request form depends on before it opens. A new request and a draft
 * both go through WorkingLines::prepareActiveOrder(), whose failure stops the opening, while a
 * view only sets the global mode. Nothing here calls commonFirstStep(), so the caller must run it
 * first.
 */
#include "orders/OrderRequestPreparation.h"

#include "app/AppDelegate.h"
#include "orders/AllocationFileImport.h"
#include "orders/DraftReopening.h"
#include "orders/RequestFormInputs.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"
#include "sync/RequestValues.h"

using namespace Qt::Literals::StringLiterals;

WorkingLines::Option OrderRequestPreparation::workingLinesOption(const QString& passPhrase)
{
    // The pass phrase is captured by value, so the callback does not depend on this call's
    // argument still existing.
    return WorkingLines::Option::orderList(
        [passPhrase] { AllocationFileImport::popAllocDetailData(passPhrase); });
}

void OrderRequestPreparation::commonFirstStep()
{
    RequestValues::clearOrderValues(RequestValues::Caller::OrderList);
}

bool OrderRequestPreparation::prepareNewRequest(ViewController* screen, const QString& passPhrase)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    // Any other mode is left alone. The reset stays in force even if the preparation below fails.
    if (app->globalMode == u"VIEW"_s || app->globalMode == u"DRAFT"_s ||
        app->globalMode == u"TEMPLATE"_s)
        app->globalMode.reset();
    return WorkingLines::prepareActiveOrder(screen, workingLinesOption(passPhrase));
}

bool OrderRequestPreparation::prepareDraft(ViewController* screen, const Order& order,
                                           const QString& passPhrase,
                                           QList<ManagedObject>* fsaFoundList)
{
    // The draft is restored only after the old lines are cleared; on failure fsaFoundList is not
    // passed on.
    if (!WorkingLines::prepareActiveOrder(screen, workingLinesOption(passPhrase),
                                          WorkingLines::Steps::RefreshAndClear))
        return false;
    DraftReopening::restore(screen, order, fsaFoundList);
    return true;
}

// Does nothing when there is no application delegate.
void OrderRequestPreparation::prepareView()
{
    if (AppDelegate* app = AppDelegate::shared())
        app->globalMode = u"VIEW"_s;
}

void OrderRequestPreparation::handOver(RequestFormInputs* form, const Order& order)
{
    if (form == nullptr)
        return;
    form->setMoDATA(order);
    // For other orders the form's disbursement value is not written at all, so it keeps what it
    // had.
    if (order.status() == OrderVocabulary::statusDisbursement())
        form->setDisbursementView(u"YES"_s);
}
