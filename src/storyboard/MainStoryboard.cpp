#include "storyboard/MainStoryboard.h"

#include "app/AppScenes.h"
#include "dashboard/DashboardScenes.h"
#include "hcp/HcpScenes.h"
#include "help/HelpScenes.h"
#include "login/LoginScenes.h"
#include "orders/OrderScenes.h"
#include "reports/ReportScenes.h"
#include "request_form/RequestFormScenes.h"
#include "storyboard/PlaceholderScenes.h"
#include "storyboard/PlaceholderViewController.h"
#include "sync/SyncScenes.h"

const Storyboard& MainStoryboard::instance()
{
    static Storyboard* board = [] {
        auto* b = new Storyboard();
        build(*b);
        return b;
    }();
    return *board;
}

void MainStoryboard::build(Storyboard& board)
{
    // Each area registers the scenes and segues it owns.
    AppScenes::registerIn(board);
    LoginScenes::registerIn(board);
    HcpScenes::registerIn(board);
    OrderScenes::registerIn(board);
    RequestFormScenes::registerIn(board);
    DashboardScenes::registerIn(board);
    ReportScenes::registerIn(board);
    SyncScenes::registerIn(board);
    HelpScenes::registerIn(board);
    // The scenes of later versions stand in as placeholders, so every segue has its ends.
    PlaceholderScenes::fillIn(board);
    // A tab whose area has not registered its screen yet shows a placeholder.
    for (const QString& title : AppScenes::tabTitles()) {
        const QString scene = AppScenes::tabScene(title);
        if (!board.hasController(scene))
            board.registerController(scene,
                                     [title] { return new PlaceholderViewController(title); });
    }
    board.setInitialIdentifier(AppScenes::tabCon);
}
