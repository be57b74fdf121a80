/*
 * Builds screenshot scenes for the HCP tab from sample data in the local store, with no server
 * involved. The helpers build on each other: hcpTab prepares the tabs and returns the list,
 * openDetail selects a row in it, and requestForm goes on from the detail screen. Each one returns
 * null when the expected screen is not there, and the scenes then stop early or skip their last
 * step. Short waits between the steps let the event loop run before the next screen is looked up.
 */
#include "screenshots/HcpScenes.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpChoice.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpDetailRows.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpListViewController.h"
#include "hcp/HcpScenes.h"
#include "hcp/OrderHistory.h"
#include "hcp/ProductChoice.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "support/SampleHcps.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Null if the window's root is some other controller.
TabBarController* tabs(Window& window)
{
    return qobject_cast<TabBarController*>(window.rootViewController());
}

// Signed in on the HCPs tab, with sample HCPs stored and three orders waiting for upload.
HcpListViewController* hcpTab(AppDelegate& app, Window& window)
{
    // The samples go into the store before the tab is selected and before the list's view is
    // loaded.
    SampleHcps::insertAll(*app.managedObjectContext(), 40);
    TabBarController* controller = tabs(window);
    // The login tab goes first, so the index looked up below already counts without it.
    controller->removeViewController(controller->viewControllerWithTag(TabBarController::LoginTag));
    for (ViewController* child : controller->viewControllers())
        child->tabBarItem()->setEnabled(true);
    controller->setTabBarHidden(false);
    controller->setSelectedIndex(controller->indexOfTag(TabBarController::HcpsTag));
    // The badge shows a fixed 3; it is not counted from the store.
    TabBarController::setSyncBadge(controller, 3);
    auto* navigation = qobject_cast<NavigationController*>(
        controller->viewControllerWithTag(TabBarController::HcpsTag));
    // value(0) is the bottom of the navigation stack, which is the list even if another screen
    // lies above it. On an empty stack it gives null, and the cast passes that on.
    auto* list = navigation != nullptr
                     ? qobject_cast<HcpListViewController*>(navigation->viewControllers().value(0))
                     : nullptr;
    // Callers use the model, table and search bar straight away, so the view is loaded here and
    // not left to the first display.
    if (list != nullptr)
        list->loadViewIfNeeded();
    return list;
}

// The first row of Hélène Bélanger in the list.
int firstRowOf(HcpListViewController* list, const QString& lastName)
{
    // Only the last name is compared, exactly and with accents, so the first match in model order
    // wins whatever the first name is. The result is -1 when no row matches.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        if (list->model()->hcpAt(row).lastname() == lastName)
            return row;
    }
    return -1;
}

// Opens the detail screen by selecting a row, as a user would. Null means that the list was
// missing or that something other than the detail screen ended up on top.
HcpDetailController* openDetail(AppDelegate& app, Window& window)
{
    HcpListViewController* list = hcpTab(app, window);
    if (list == nullptr)
        return nullptr;
    list->selectRow(firstRowOf(list, u"Bélanger"_s));
    // Gives the event loop time to bring up the new screen before the top of the stack is read.
    QTest::qWait(20);
    return qobject_cast<HcpDetailController*>(list->navigationController()->topViewController());
}

// Two orders in the shape that OrderHistory::rowsFromOrders takes, each with the given prefix.
// With "POL", the references 400127 and 400098 stay the same and only their "SR" is replaced.
QJsonArray sampleOrders(const QString& prefix)
{
    // fromJson expects UTF-8, and one description has an accent, so this source must be kept in
    // UTF-8.
    const QByteArray json = R"([
      {"refprefix":"SR","reference":"400127","status":"Shipped","datecreated":"2025-03-02T10:15:00",
       "orderLineItems":[{"Stored_Product_Name":"Arvelia","Stored_Product_Description":"10 mg",
                          "quantityordered":4},
                         {"Stored_Product_Name":"Cardiolex","Stored_Product_Description":"2 mg",
                          "quantityordered":2}]},
      {"refprefix":"SR","reference":"400098","status":"OnHold","datecreated":"2025-02-11T16:40:00",
       "orderLineItems":[{"Stored_Product_Name":"Dermanyl","Stored_Product_Description":"crème",
                          "quantityordered":6}]}
    ])";
    QJsonArray orders = QJsonDocument::fromJson(json).array();
    // toObject gives a copy, so the changed order has to be put back with replace.
    for (qsizetype i = 0; i < orders.size(); ++i) {
        QJsonObject order = orders.at(i).toObject();
        order.insert(u"refprefix"_s, prefix);
        orders.replace(i, order);
    }
    return orders;
}

// The request form's stand-in opened from Hélène's detail screen.
ViewController* requestForm(AppDelegate& app, Window& window)
{
    // Set before the detail screen is created, so the option is in place when that screen opens.
    app.clientOptionShowPolOrders = u"YES"_s;
    HcpDetailController* detail = openDetail(app, window);
    if (detail == nullptr)
        return nullptr;
    detail->requestTapped();
    QTest::qWait(30);
    // Null if the detail screen is still showing after the tap. Otherwise this is the tab's own
    // controller and not the form, so the picker scenes fetch the form with formOnTop.
    return detail->isVisible() ? nullptr
                               : tabs(window)->viewControllerWithTag(TabBarController::HcpsTag);
}

// Returns whatever screen is on top of the HCPs tab, without checking that it is the form. The
// picker scenes rely on triggerSegueFromControl returning false to stop on a screen that cannot
// open the picker.
ViewController* formOnTop(Window& window)
{
    auto* navigation = qobject_cast<NavigationController*>(
        tabs(window)->viewControllerWithTag(TabBarController::HcpsTag));
    return navigation != nullptr ? navigation->topViewController() : nullptr;
}
} // namespace

// These scenes give just a name and a step; none needs a third function to prepare a connection.
void HcpScreenshotScenes::appendTo(QList<ScreenshotScenes::Scene>& scenes)
{
    scenes.append(
        {u"30-hcp-list"_s, [](AppDelegate& app, Window& window) { hcpTab(app, window); }});
    scenes.append({u"30-hcp-list-focused-row"_s, [](AppDelegate& app, Window& window) {
                       HcpListViewController* list = hcpTab(app, window);
                       if (list == nullptr)
                           return;
                       // Reached with the keyboard, one row down from Hélène Bélanger.
                       QListView* rows = list->tableView();
                       // The focus reason tells the view that the focus came from the keyboard, as
                       // it would with the Tab key.
                       rows->setFocus(Qt::TabFocusReason);
                       // Starts on the matching row, so the Down key moves to the one after it:
                       // from row 5, for example, to row 6.
                       rows->setCurrentIndex(
                           list->model()->index(firstRowOf(list, u"Bélanger"_s), 0));
                       QTest::keyClick(rows, Qt::Key_Down);
                   }});
    scenes.append({u"31-hcp-list-search"_s, [](AppDelegate& app, Window& window) {
                       HcpListViewController* list = hcpTab(app, window);
                       if (list == nullptr)
                           return;
                       list->searchBar()->beginEditing();
                       QTest::keyClicks(list->searchBar()->textField(), u"helene"_s);
                       list->searchBar()->setSelectedScopeButtonIndex(1);
                       // Called last, so that the search sees both the typed text and the scope.
                       list->restartSearch();
                   }});
    scenes.append(
        {u"32-hcp-detail"_s, [](AppDelegate& app, Window& window) {
             app.clientOptionShowPolOrders = u"YES"_s;
             // A fixed "now" gives the same dates on every run: the sample orders of 2 March and
             // 11 February are then 12 and 31 calendar days old. It must be set before the screen
             // opens and the rows are built.
             Clock::setNow(QDateTime(QDate(2025, 3, 14), QTime(9, 0), Clock::timeZone()));
             HcpDetailController* detail = openDetail(app, window);
             if (detail == nullptr)
                 return;
             // Hands the detail screen a finished result for each of its two histories, so the
             // rows appear without a request. Both get the same two orders, told apart by their
             // prefix.
             for (const auto kind : {OrderHistory::Kind::Orders, OrderHistory::Kind::PolOrders}) {
                 OrderHistory::Result result;
                 result.outcome = OrderHistory::Outcome::Rows;
                 result.rows = OrderHistory::rowsFromOrders(
                     sampleOrders(kind == OrderHistory::Kind::Orders ? u"SR"_s : u"POL"_s),
                     Clock::now(), Clock::timeZone());
                 detail->historyLoaded(kind, result);
             }
             QTest::qWait(20);
             // Scrolls after the wait, when the event loop has had a chance to lay out the new
             // rows.
             detail->scrollToSection(HcpDetailRows::AddressSection);
             // The clock is shared by the whole program, so it goes back to system time for the
             // scenes that follow.
             Clock::useSystemTime();
         }});
    scenes.append({u"33-hcp-additional-details"_s, [](AppDelegate& app, Window& window) {
                       if (HcpDetailController* detail = openDetail(app, window))
                           detail->additionalDetailsTapped();
                   }});
    scenes.append({u"34-request-from-hcp"_s,
                   [](AppDelegate& app, Window& window) { requestForm(app, window); }});
    scenes.append({u"35-hcp-picker"_s, [](AppDelegate& app, Window& window) {
                       requestForm(app, window);
                       ViewController* form = formOnTop(window);
                       if (form == nullptr ||
                           !form->triggerSegueFromControl(HcpScenes::chooseHcp, nullptr))
                           return;
                       QTest::qWait(20);
                       // The picker is presented over the form and not pushed, so it is found
                       // through the form and not on the navigation stack.
                       auto* picker = qobject_cast<HcpChoice*>(form->presentedViewController());
                       if (picker != nullptr)
                           picker->didSelectRow(2);
                   }});
    // Takes the same path as the HCP picker, with the product segue, and selects the first row.
    scenes.append({u"36-product-picker"_s, [](AppDelegate& app, Window& window) {
                       requestForm(app, window);
                       ViewController* form = formOnTop(window);
                       if (form == nullptr ||
                           !form->triggerSegueFromControl(HcpScenes::chooseProduct, nullptr))
                           return;
                       QTest::qWait(20);
                       auto* picker = qobject_cast<ProductChoice*>(form->presentedViewController());
                       if (picker != nullptr)
                           picker->didSelectRow(0);
                   }});
}
