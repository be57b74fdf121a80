/*
 * Tells the storyboard how to make the five HCP scenes and which segues join them to each other
 * and to the request form. Each scene is given as a factory that makes a new controller per call.
 */
#include "hcp/HcpScenes.h"

#include "hcp/HcpAdditionalDetails.h"
#include "hcp/HcpChoice.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpListViewController.h"
#include "hcp/ProductChoice.h"
#include "platform/ui/Storyboard.h"

void HcpScenes::registerIn(Storyboard& board)
{
    using Kind = StoryboardSegue::Kind;
    board.registerController(hcpTab, [] { return new HcpListViewController(); });
    board.registerController(hcpDetail, [] { return new HcpDetailController(); });
    board.registerController(additionalDetails, [] { return new HcpAdditionalDetails(); });
    board.registerController(hcpChoice, [] { return new HcpChoice(); });
    board.registerController(productChoice, [] { return new ProductChoice(); });

    board.registerSegue(hcpTab, pushToHcpDetails, hcpDetail, Kind::Push);
    // The form's scene name comes from AppScenes. Only segues to and from it are registered here,
    // not a controller for it.
    board.registerSegue(hcpDetail, createOrderFromHcp, AppScenes::requestForm, Kind::Push);
    board.registerSegue(hcpDetail, additionalHcp, additionalDetails, Kind::Push);
    // The pickers come up over the form; each way back opens a new form in its place.
    board.registerSegue(AppScenes::requestForm, chooseHcp, hcpChoice, Kind::FormSheet);
    board.registerSegue(AppScenes::requestForm, chooseProduct, productChoice, Kind::FormSheet);
    // Done and Cancel lead to the same scene in the same way but need their own identifiers: the
    // product picker decides by the identifier whether to add the checked product.
    board.registerSegue(hcpChoice, choseHcpDone, AppScenes::requestForm, Kind::ReplacePresenter);
    board.registerSegue(hcpChoice, choseHcpCancel, AppScenes::requestForm, Kind::ReplacePresenter);
    board.registerSegue(productChoice, choseProductDone, AppScenes::requestForm,
                        Kind::ReplacePresenter);
    board.registerSegue(productChoice, choseProductCancel, AppScenes::requestForm,
                        Kind::ReplacePresenter);
}
