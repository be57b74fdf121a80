/*
 * Fills a storyboard with the orders area's scene factories, the segues between the scenes and the
 * cell identifiers of its tables. A factory is run when its scene is asked for, and a segue's
 * identifier picks both the destination and the way it is shown. The request form's own scene is
 * only referred to here, so it must be on the same board before the navigation factory runs.
 */
#include "orders/OrderScenes.h"

#include "orders/CallReportViewController.h"
#include "orders/OrderSelectViewController.h"
#include "orders/OrderViewController.h"
#include "orders/TemplateSelection.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

void OrderScenes::registerIn(Storyboard& board)
{
    using Kind = StoryboardSegue::Kind;
    // The navigation factory captures this pointer and may run after registerIn has returned, so
    // the board must stay alive and in place as long as its factories are used.
    const Storyboard* boardPointer = &board;
    board.registerController(ordersTab, [] { return new OrderViewController(); });
    board.registerController(callReport, [] { return new CallReportViewController(); });
    board.registerController(templateSelection, [] { return new TemplateSelection(); });
    board.registerController(orderSelect, [] { return new OrderSelectViewController(); });
    // The form is made through the storyboard, so it knows its scene and segues.
    board.registerController(requestFormNavigation, [boardPointer]() -> ViewController* {
        ViewController* form =
            boardPointer->instantiateViewControllerWithIdentifier(AppScenes::requestForm);
        auto* navigation = new NavigationController(form);
        // The wrapper is made with new and not by the board, so it is given its storyboard by
        // hand.
        navigation->setStoryboard(boardPointer);
        return navigation;
    });

    // Both segues open the same scene; the identifier alone tells the list's prepareForSegue
    // whether to start a new request or open a stored order.
    board.registerSegue(ordersTab, newOrderSegue, requestFormNavigation, Kind::Modal);
    board.registerSegue(ordersTab, viewOrderDetailsSegue, requestFormNavigation, Kind::Modal);
    board.registerSegue(ordersTab, callReportSegue, callReport, Kind::FormSheet);
    board.registerSegue(callReport, unwindToOrderViewSegue, ordersTab, Kind::Unwind);
    board.registerSegue(AppScenes::requestForm, unwindToOrdersSegue, ordersTab, Kind::Unwind);
    board.registerCellIdentifiers(ordersTab, {topHeaderCell, lineItemCell, summaryCell});
    board.registerCellIdentifiers(templateSelection, {templateListCell});
    board.registerCellIdentifiers(orderSelect, {topHeaderCell, lineItemCell});
    // Form → template list (presented) → a new form in its own navigation stack.
    board.registerSegue(AppScenes::requestForm, useOrderTemplateSegue, templateSelection,
                        Kind::Modal);
    board.registerSegue(templateSelection, returnToOrderDetailSegue, requestFormNavigation,
                        Kind::Modal);
    board.registerSegue(AppScenes::requestForm, relatedOrdersSegue, orderSelect, Kind::Push);
}
