/*
 * Builds screenshot scenes for the Orders tab over a fixed set of sample orders. Each step sets
 * the client options on the app delegate first, then calls ordersTab to fill the store and show
 * the tab, and then works the list with clicks or direct calls. The scenes that need a connection
 * also carry the online function, which stores the reachability status.
 */
#include "screenshots/OrderListScenes.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "orders/MESegmentedControl.h"
#include "orders/OrderViewController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "support/SampleOrders.h"

#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Signed in with the sample orders, on the Orders tab.
OrderViewController* ordersTab(AppDelegate& app, Window& window)
{
    // The login screen's configuration found no server: its alert is not part of these scenes.
    AlertPresenter::instance().reset();
    // The fixed moment keeps the sample orders' dates the same on every run. They are saved before
    // the tab is selected, so the list finds them when it appears.
    SampleOrders::insertShowcase(*app.managedObjectContext(),
                                 QDateTime(QDate(2025, 3, 14), QTime(10, 0), QTimeZone::utc()));
    app.managedObjectContext()->save();
    auto* tabs = qobject_cast<TabBarController*>(window.rootViewController());
    // Orders is chosen before the login tab goes, so Home never appears (its load would cover
    // the list with its overlay).
    for (ViewController* child : tabs->viewControllers())
        child->tabBarItem()->setEnabled(true);
    // The index is read while the login tab is still in the list and is used at once, so it
    // matches the tabs at that moment.
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::OrdersTag));
    tabs->removeViewController(tabs->viewControllerWithTag(TabBarController::LoginTag));
    tabs->setTabBarHidden(false);
    // A fixed number, not a count of stored orders.
    TabBarController::setSyncBadge(tabs, 1);
    auto* navigation = qobject_cast<NavigationController*>(
        tabs->viewControllerWithTag(TabBarController::OrdersTag));
    // Takes the bottom of the navigation stack, which is the list itself.
    return qobject_cast<OrderViewController*>(navigation->viewControllers().value(0));
}

// Stores the same reachability value as the dashboard scenes, but needs no server.
void online()
{
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"2"_s);
}
} // namespace

void OrderListScenes::appendTo(QList<ScreenshotScenes::Scene>& scenes)
{
    // The order must follow the buttons of the segment bar, because the same index picks the name
    // and the button.
    const QStringList names{u"all"_s,     u"in-progress"_s, u"on-hold"_s,
                            u"shipped"_s, u"cancelled"_s,   u"draft"_s};
    for (int scope = 0; scope < names.size(); ++scope) {
        // Scope 2, for example, is named "40-orders-2-on-hold" and clicks the third button. The
        // scope is captured by value, since the loop has ended by the time the step runs.
        scenes.append({u"40-orders-%1-%2"_s.arg(scope).arg(names.at(scope)),
                       [scope](AppDelegate& app, Window& window) {
                           app.globalClientName = u"demo"_s;
                           OrderViewController* list = ordersTab(app, window);
                           QTest::qWait(20);
                           QTest::mouseClick(
                               list->segmentBar->findChildren<QToolButton*>().at(scope),
                               Qt::LeftButton);
                       },
                       online});
    }
    // The scope bar while searching, with a text typed and Search pressed.
    scenes.append({u"41-orders-search"_s,
                   [](AppDelegate& app, Window& window) {
                       app.globalClientName = u"demo"_s;
                       OrderViewController* list = ordersTab(app, window);
                       QTest::qWait(20);
                       list->searchBar->beginEditing();
                       list->searchBar->setText(u"élise"_s);
                       // Rebuilds the list directly, in place of pressing Search, once the text is
                       // set.
                       list->rebuildResultSet();
                   },
                   online});
    scenes.append({u"42-orders-request-type-sheet"_s,
                   [](AppDelegate& app, Window& window) {
                       app.globalClientName = u"demo"_s;
                       // Set before the tab opens and the button is clicked, so the request sheet
                       // is built with this option on.
                       app.globalClientOptionCanDisburse = u"YES"_s;
                       OrderViewController* list = ordersTab(app, window);
                       QTest::qWait(20);
                       QTest::mouseClick(list->newRequestButton, Qt::LeftButton);
                   },
                   online});
    // The one scene here without the online function, so it does not store a reachable status
    // itself.
    scenes.append({u"43-orders-offline"_s, [](AppDelegate& app, Window& window) {
                       app.globalClientName = u"demo"_s;
                       ordersTab(app, window);
                       QTest::qWait(20);
                   }});
}
