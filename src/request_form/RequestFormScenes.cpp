/*
 * Connects the request form to the storyboard by registering a factory for its controller and the
 * identifiers of its cells.
 */
#include "request_form/RequestFormScenes.h"

#include "app/AppScenes.h"
#include "platform/ui/Storyboard.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormTable.h"

void RequestFormScenes::registerIn(Storyboard& board)
{
    // Each call of the factory creates a new controller, so no form instance is shared.
    board.registerController(AppScenes::requestForm,
                             [] { return new OrderDetailViewController_iPad(); });
    using T = RequestFormTable;
    // Has to list each identifier that RequestFormTable::identifier() can return; add new cells in
    // both places.
    board.registerCellIdentifiers(AppScenes::requestForm,
                                  {T::headerCell, T::shipToCell, T::shipToViewCell, T::addressCell,
                                   T::lineItemCell, T::newLineItemCell, T::instructionsCell,
                                   T::carrierCell, T::shippingNotificationCell, T::repeatOrderCell,
                                   T::signatureCell, T::signatureRequestHeaderCell,
                                   T::signatureRequestCell, T::targetCell, T::newTargetCell});
}
