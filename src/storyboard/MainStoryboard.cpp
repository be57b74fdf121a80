#include "storyboard/MainStoryboard.h"

#include "app/TabBarController.h"
#include "login/LoginScenes.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "storyboard/PlaceholderViewController.h"
#include "sync/SyncScenes.h"

namespace {
struct TabSpec
{
    int tag;
    const char* title;
    const char* icon;
};

constexpr TabSpec tabs[] = {
    {TabBarController::LoginTag, "Login", "tab_login"},
    {TabBarController::HomeTag, "Home", "tab_home"},
    {TabBarController::OrdersTag, "Orders", "tab_orders"},
    {TabBarController::HcpsTag, "HCPs", "tab_hcps"},
    {TabBarController::SyncTag, "Sync", "tab_sync"},
    {TabBarController::ReportsTag, "Reports", "tab_reports"},
    {TabBarController::HelpTag, "Help", "tab_help"},
};

ViewController* makeTab(const Storyboard& board, const TabSpec& spec)
{
    const QString title = QLatin1String(spec.title);
    ViewController* screen =
        board.instantiateViewControllerWithIdentifier(QStringLiteral("tab.") + title);
    if (screen == nullptr)
        screen = new PlaceholderViewController(title);
    // Tab 0 stands alone; the others sit in a navigation stack.
    ViewController* holder = screen;
    if (spec.tag != TabBarController::LoginTag) {
        auto* navigation = new NavigationController(screen);
        navigation->setStoryboard(&board);
        holder = navigation;
    }
    TabBarItem* item = holder->tabBarItem();
    item->setTag(spec.tag);
    item->setTitle(spec.tag == TabBarController::LoginTag ? QString() : title);
    item->setImage(ImageLibrary::icon(QLatin1String(spec.icon)));
    // Until sign-in only the login tab can be chosen.
    item->setEnabled(spec.tag == TabBarController::LoginTag);
    return holder;
}
} // namespace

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
    // Each area registers the scenes and segues it owns; a tab's screen is the scene
    // "tab.<title>", a placeholder until its area registers one.
    LoginScenes::registerIn(board);
    SyncScenes::registerIn(board);
    const Storyboard* boardPointer = &board;
    board.registerController(QStringLiteral("tabCon"), [boardPointer]() -> ViewController* {
        auto* controller = new TabBarController();
        QList<ViewController*> children;
        for (const TabSpec& spec : tabs)
            children.append(makeTab(*boardPointer, spec));
        controller->setViewControllers(children);
        controller->setTabBarHidden(true);
        return controller;
    });
    board.setInitialIdentifier(QStringLiteral("tabCon"));
}
