/*
 * Registers the scene that builds the whole tab bar. Each time tabCon is instantiated, the
 * registered function walks the tabs table, makeTab() fetches each tab's screen from the same
 * storyboard and dresses its bar item, and the results become the controller's children. The
 * result is the signed-out state: the bar is hidden and the login tab alone is enabled.
 */
#include "app/AppScenes.h"

#include "app/TabBarController.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarItem.h"

#include <QStringList>

namespace {
struct TabSpec
{
    int tag;
    const char* title;
    const char* icon;
};

// The order here is the order on the bar and in tabTitles(). Login must stay first, because
// AppDelegate::befresh() selects index 0.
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
        board.instantiateViewControllerWithIdentifier(AppScenes::tabScene(title));
    if (screen == nullptr)
        return nullptr;
    // Tab 0 stands alone; the others sit in a navigation stack.
    ViewController* holder = screen;
    if (spec.tag != TabBarController::LoginTag) {
        auto* navigation = new NavigationController(screen);
        // The stack is created here and not by the storyboard, so it is told its storyboard
        // explicitly.
        navigation->setStoryboard(&board);
        holder = navigation;
    }
    TabBarItem* item = holder->tabBarItem();
    item->setTag(spec.tag);
    // The login item shows no text, though its title still names its scene, "tab.Login".
    item->setTitle(spec.tag == TabBarController::LoginTag ? QString() : title);
    item->setImage(ImageLibrary::icon(QLatin1String(spec.icon)));
    // Until sign-in only the login tab can be chosen.
    item->setEnabled(spec.tag == TabBarController::LoginTag);
    return holder;
}
} // namespace

QString AppScenes::tabScene(const QString& title)
{
    return QStringLiteral("tab.") + title;
}

QStringList AppScenes::tabTitles()
{
    QStringList titles;
    for (const TabSpec& spec : tabs)
        titles.append(QLatin1String(spec.title));
    return titles;
}

void AppScenes::registerIn(Storyboard& board)
{
    // The function is stored in the board it points to, so the board must stay at its address.
    // Screens are looked up when it runs, so tab scenes may be registered after this call.
    const Storyboard* boardPointer = &board;
    board.registerController(tabCon, [boardPointer]() -> ViewController* {
        auto* controller = new TabBarController();
        QList<ViewController*> children;
        for (const TabSpec& spec : tabs) {
            // A tab without a screen is left out and later ones move up; their tags do not change.
            if (ViewController* child = makeTab(*boardPointer, spec))
                children.append(child);
        }
        controller->setViewControllers(children);
        controller->setTabBarHidden(true);
        return controller;
    });
}
