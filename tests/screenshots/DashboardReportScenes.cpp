/*
 * Builds screenshot scenes for the Home tab and the reports against one development back end
 * shared by the whole run. Each scene pairs a name with a step that drives the real screens and
 * with useBackEnd, which writes the connection settings. The steps go through signIn, which does a
 * real sign-in, fills the store and picks a tab, and then wait out the animations with settle.
 * Report scenes add a click on a menu row through openReport. Without a running server, server()
 * gives null and both useBackEnd and signIn return without doing anything.
 */
#include "screenshots/DashboardReportScenes.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "dashboard/HomeViewController.h"
#include "login/SignInRules.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reports/MEMenuViewController.h"
#include "reports/myFacilityViewController.h"
#include "store/Order.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives the shared back end, or null when it is not running. Callers must check for null and must
// not delete the result, which the static pointer owns until the program ends.
DevServerProcess* server()
{
    // The lambda runs on the first call only, so the process starts at most once. After a failed
    // start the stopped process object is kept, and there is no second try.
    static std::unique_ptr<DevServerProcess> instance = [] {
        auto process = std::make_unique<DevServerProcess>();
        if (!process->start())
            qWarning("the development back end did not start: %s",
                     qPrintable(process->errorString()));
        return process;
    }();
    // Checked on each call, so a process that ended after a good start also comes back as null.
    return instance->isRunning() ? instance.get() : nullptr;
}

// Points the app's settings at the running server and stores the reachability status. With no
// server, both settings stay as they were.
void useBackEnd()
{
    if (DevServerProcess* s = server()) {
        DevServerSettings::apply(*s);
        InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"2"_s);
    }
}

// Signs the demo representative in with the back end and hands its cookie to every call.
void signIn(AppDelegate& app, Window& window, int selectTag)
{
    DevServerProcess* s = server();
    if (s == nullptr)
        return;
    // The body is compact JSON, posted to the address the server process reports for itself.
    NetworkRequest request = ServiceRequest::request(
        ServiceRequest::Variant::Account, s->baseUrl().toString(), u"Account/SignIn"_s,
        QJsonDocument(QJsonObject{{u"UserName"_s, u"repa1"_s}, {u"Password"_s, u"Demo-repa1"_s}})
            .toJson(QJsonDocument::Compact));
    // Blocks until the answer is there, so the cookie is known before a screen can ask for data.
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);
    // A reply without a usable cookie gives an empty string here; the steps below still run.
    const QString cookie =
        SignInRules::cookieText(result.headerValues("Set-Cookie")).value_or(QString());
    // The lambda holds its own copy of the cookie, because the provider is called long after this
    // function has returned.
    ServiceRequest::setCookieProvider([cookie] { return cookie; });
    app.globalClientName = u"demo"_s;
    app.globalLowLevelAllocPercent = u"30"_s;
    app.globalClientOptionCanDisburse = u"YES"_s;
    app.clientOptionShowDisbProdctsOnDashboard = u"YES"_s;
    app.offlineModeAllowed = u"YES"_s;
    // A few stored orders for the graphs.
    ManagedObjectContext* context = app.managedObjectContext();
    // Twelve orders come out of this list: Shipped appears four times, the other eight statuses
    // once each.
    const QStringList statuses{u"Active"_s,           u"New"_s,          u"Shipped"_s,
                               u"Shipped"_s,          u"Shipped"_s,      u"OnHold"_s,
                               u"Cancelled"_s,        u"Disbursement"_s, u"DRAFT"_s,
                               u"ReadyForShipping"_s, u"Shipped"_s,      u"SentToWarehouse"_s};
    for (const QString& status : statuses)
        context->insertNewObject(Order::entityName()).setValue(u"status"_s, status);
    // One save after the loop covers the twelve inserts, and it comes before a tab is chosen.
    context->save();

    // The window's root must be the tab bar controller, since the lines below use it directly.
    auto* tabs = qobject_cast<TabBarController*>(window.rootViewController());
    tabs->removeViewController(tabs->viewControllerWithTag(TabBarController::LoginTag));
    for (ViewController* child : tabs->viewControllers())
        child->tabBarItem()->setEnabled(true);
    tabs->setTabBarHidden(false);
    // The index is looked up after the login tab has gone, so it fits the tabs that remain.
    tabs->setSelectedIndex(tabs->indexOfTag(selectTag));
}

// Lets the overlay's marks go and the graphs fill.
void settle()
{
    // qWait keeps the event loop running, so timers, replies and repaints go on during these 2.2
    // seconds.
    QTest::qWait(2200);
}

// The screen on top of the tab with this tag, or null when that tab holds no navigation
// controller.
ViewController* topOf(Window& window, int tag)
{
    auto* tabs = qobject_cast<TabBarController*>(window.rootViewController());
    auto* navigation = qobject_cast<NavigationController*>(tabs->viewControllerWithTag(tag));
    return navigation ? navigation->topViewController() : nullptr;
}

// Opens a report by clicking its menu row. The row counts from 0 and must exist in rowCells; the
// scenes below use 0 to 3. If the menu is not on top, the click is left out but the wait still
// happens.
void openReport(AppDelegate& app, Window& window, int row)
{
    signIn(app, window, TabBarController::ReportsTag);
    if (auto* menu =
            qobject_cast<MEMenuViewController*>(topOf(window, TabBarController::ReportsTag)))
        QTest::mouseClick(menu->rowCells().at(row), Qt::LeftButton);
    settle();
}

} // namespace

// Only stores the scenes: no server starts and no screen changes until a scene's functions are
// called.
void DashboardReportScenes::appendTo(QList<ScreenshotScenes::Scene>& scenes)
{
    scenes.append({u"30-home-orders"_s,
                   [](AppDelegate& app, Window& window) {
                       signIn(app, window, TabBarController::HomeTag);
                       settle();
                   },
                   useBackEnd});
    scenes.append({u"30-home-disbursements"_s,
                   [](AppDelegate& app, Window& window) {
                       signIn(app, window, TabBarController::HomeTag);
                       QTest::qWait(100); // the display state follows the appearance
                       if (auto* home = qobject_cast<HomeViewController*>(
                               topOf(window, TabBarController::HomeTag))) {
                           // Index 1 is the second button of the control; the size check skips the
                           // click when there are fewer than two.
                           const auto buttons = home->btnInventory->findChildren<QToolButton*>();
                           if (buttons.size() > 1)
                               buttons.at(1)->click();
                       }
                       settle();
                   },
                   useBackEnd});
    scenes.append({u"30-home-offline"_s,
                   [](AppDelegate& app, Window& window) {
                       signIn(app, window, TabBarController::HomeTag);
                       settle();
                       // Goes offline only after the first wait, so Home has had time to load
                       // while connected. The second wait gives the screen time to react, which
                       // makes about 4.4 seconds in total.
                       app.mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
                       settle();
                   },
                   useBackEnd});
    scenes.append({u"31-report-menu"_s,
                   [](AppDelegate& app, Window& window) {
                       signIn(app, window, TabBarController::ReportsTag);
                   },
                   useBackEnd});
    scenes.append({u"31-report-usage"_s,
                   [](AppDelegate& app, Window& window) { openReport(app, window, 0); },
                   useBackEnd});
    scenes.append({u"31-report-allocation"_s,
                   [](AppDelegate& app, Window& window) { openReport(app, window, 1); },
                   useBackEnd});
    scenes.append({u"31-report-allocation-focused-row"_s,
                   [](AppDelegate& app, Window& window) {
                       openReport(app, window, 1);
                       // The tap left the keyboard on the report; the arrows go down its rows.
                       QWidget* report = QApplication::focusWidget();
                       // Sends three Down keys, or none when no widget has the focus.
                       for (int row = 0; report != nullptr && row < 3; ++row)
                           QTest::keyClick(report, Qt::Key_Down);
                   },
                   useBackEnd});
    scenes.append({u"31-report-team"_s,
                   [](AppDelegate& app, Window& window) { openReport(app, window, 2); },
                   useBackEnd});
    scenes.append({u"31-report-facility"_s,
                   [](AppDelegate& app, Window& window) { openReport(app, window, 3); },
                   useBackEnd});
    scenes.append({u"31-report-facility-scrolled"_s,
                   [](AppDelegate& app, Window& window) {
                       openReport(app, window, 3);
                       if (auto* screen = qobject_cast<myFacilityViewController*>(
                               topOf(window, TabBarController::ReportsTag))) {
                           // Moves the grid 520 across and 360 down, then asks for the layout at
                           // once so that the cells fit the new offset.
                           screen->collectionView->setContentOffset(QPointF(520, 360));
                           screen->collectionView->layoutIfNeeded();
                       }
                   },
                   useBackEnd});
}
