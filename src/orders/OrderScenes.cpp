#include "orders/OrderScenes.h"

#include "orders/CallReportViewController.h"
#include "orders/OrderViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

void OrderScenes::registerIn(Storyboard& board)
{
    using Kind = StoryboardSegue::Kind;
    const Storyboard* boardPointer = &board;
    board.registerController(ordersTab, [] { return new OrderViewController(); });
    board.registerController(callReport, [] { return new CallReportViewController(); });
    // The form is made through the storyboard, so it knows its scene and segues.
    board.registerController(requestFormNavigation, [boardPointer]() -> ViewController* {
        ViewController* form =
            boardPointer->instantiateViewControllerWithIdentifier(AppScenes::requestForm);
        auto* navigation = new NavigationController(form);
        navigation->setStoryboard(boardPointer);
        return navigation;
    });

    board.registerSegue(ordersTab, newOrderSegue, requestFormNavigation, Kind::Modal);
    board.registerSegue(ordersTab, viewOrderDetailsSegue, requestFormNavigation, Kind::Modal);
    board.registerSegue(ordersTab, callReportSegue, callReport, Kind::FormSheet);
    board.registerSegue(callReport, unwindToOrderViewSegue, ordersTab, Kind::Unwind);
    board.registerSegue(AppScenes::requestForm, unwindToOrdersSegue, ordersTab, Kind::Unwind);
    board.registerCellIdentifiers(ordersTab, {topHeaderCell, lineItemCell, summaryCell});
}
