/*
 * Assembles the list of all screenshot scenes in a fixed order. A scene has a name, a function
 * that works on the running app and its window, and sometimes a further function that takes no
 * arguments and prepares settings outside both. The helpers at the top bring the app into a common
 * state, such as signed in on a given tab, with orders waiting, or showing a bare board in place
 * of the tabs. The list holds functions that run after all() has returned, so whatever they need
 * from it is captured by value.
 */
#include "screenshots/ScreenshotScenes.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "controls/PickerButton.h"
#include "controls/TextInputDialog_iPad.h"
#include "controls/ZADuration.h"
#include "controls/ZATime.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/webview/WebView.h"
#include "screenshots/ControlScenes.h"
#include "screenshots/DashboardReportScenes.h"
#include "screenshots/HcpScenes.h"
#include "screenshots/OrderListScenes.h"
#include "screenshots/OrderOptionScenes.h"
#include "screenshots/RequestFormModeScenes.h"
#include "support/SignedInTabs.h"
#include "sync/SyncViewController_iPad.h"

#include <QLabel>
#include <QTest>

namespace {
// Gives null when the root is not the tab bar, which is the case once controlsBoard has replaced
// it. A scene therefore uses either the tabs or the board.
TabBarController* tabs(Window& window)
{
    return qobject_cast<TabBarController*>(window.rootViewController());
}

// The state after sign-in: tabs 1-6 enabled, the login tab gone, the bar shown.
void signedIn(Window& window, int selectTag)
{
    SignedInTabs::show(tabs(window), selectTag);
}

// The Help tab of a client with two contact addresses of its own.
void helpForBrenmoor(AppDelegate& app, Window& window)
{
    // The client's fields are set before the tab is shown, so the help page can be built from
    // them.
    app.globalClientName = QStringLiteral("Brenmoor");
    app.globalClientHomePage = QStringLiteral("abcdeijklm");
    signedIn(window, TabBarController::HelpTag);
}

// A bare screen for controls that no screen of the application places yet.
ViewController* controlsBoard(Window& window, const QString& caption)
{
    // The caption serves both as the board's accessible name and as the visible note. The note has
    // the board as its parent and is deleted with it.
    auto* board = new ViewController();
    board->setAccessibleName(caption);
    auto* note = new QLabel(caption, board);
    note->setGeometry(40, 30, 900, 30);
    note->setStyleSheet(QStringLiteral("font-size: 18px; color: #3a3a3c;"));
    // Takes the place of the tab bar as the window's root, so only the board and the controls put
    // on it are in the picture.
    window.setRootViewController(board);
    board->show();
    return board;
}

// Clicks the real button so that the picker's own handling of a tap runs. The tag must be one that
// the picker has, as the result is used without a check.
void tap(ZATime& time, int tag)
{
    time.buttonWithTag(tag)->click();
}

// Orders waiting for upload, as a representative leaves them after a day without a connection.
void pendingOrders(AppDelegate& app)
{
    ManagedObjectContext* context = app.managedObjectContext();
    // The time comes from the application's Clock and not straight from the system, so the order
    // dates agree with what the app takes as now.
    const QDateTime now = Clock::now();
    const struct
    {
        const char* code;
        const char* first;
        const char* last;
        int daysAgo;
        QList<QPair<QString, int>> lines;
    } orders[] = {
        {"OFFLINE",
         "Hélène",
         "Côté",
         2,
         {{QStringLiteral("Cardiolex 10 mg"), 4}, {QStringLiteral("Névralis 5 mg"), 2}}},
        {"ERROR", "François", "Bélanger", 5, {{QStringLiteral("Sérénol 20 mg"), 6}}},
        {"OFFLINE",
         "Sarah",
         "MacDonald",
         0,
         {{QStringLiteral("Pulmivent 100 mg"), 1},
          {QStringLiteral("Ostéofix 1 g"), 3},
          {QStringLiteral("Glucéva 5 mg"), 2}}},
    };
    // Numbers the orders 1, 2 and 3 in the order of the table.
    int reference = 1;
    for (const auto& o : orders) {
        ManagedObject order = context->insertNewObject(QStringLiteral("Order"));
        // The waiting or failed state is carried by the project code, while the status is New for
        // all three. The codes are plain ASCII and can be read as Latin-1; the names below have
        // accents and need UTF-8.
        order.setValue(QStringLiteral("projectcode"), QLatin1String(o.code));
        order.setValue(QStringLiteral("status"), QStringLiteral("New"));
        order.setValue(QStringLiteral("reference"), QString::number(reference++));
        order.setValue(QStringLiteral("shipping_firstname"), QString::fromUtf8(o.first));
        order.setValue(QStringLiteral("shipping_lastname"), QString::fromUtf8(o.last));
        // The hour taken off keeps an order of today in the past. At 14:00 on 10 May the three
        // orders are dated 8, 5 and 10 May, each at 13:00.
        order.setValue(QStringLiteral("datecreated"), now.addDays(-o.daysAgo).addSecs(-3600));
        for (const auto& [name, quantity] : o.lines) {
            ManagedObject line = context->insertNewObject(QStringLiteral("OrderLineItem"));
            line.setValue(QStringLiteral("stored_product_name"), name);
            line.setValue(QStringLiteral("quantityordered"), quantity);
            // Ties the line to its order, which is why the order is inserted before its lines. The
            // three orders get two, one and three lines.
            line.setRelatedObject(QStringLiteral("toOrderHeader"), order);
        }
    }
    // One save after the loop stores the orders together with their lines.
    context->save();
}

// Leaves the traces of an earlier sync, an allocation id and a date, in the user defaults. The
// first-load scene goes without this call.
void loadedBefore()
{
    UserDefaultKeys::allocationId.write(QStringLiteral("AL-2025-5001"));
    UserDefaultKeys::lastSyncDate.write(QStringLiteral("2025-03-04 08:15:42"));
}
} // namespace

QList<ScreenshotScenes::Scene> ScreenshotScenes::all()
{
    QList<Scene> scenes;
    // The function is empty because the app as it starts is already the picture wanted.
    scenes.append({QStringLiteral("01-login-qa"), [](AppDelegate&, Window&) {}});
    // Differs from the scene above only in the environment, which is written by the separate
    // function because it is a setting and not part of the running app.
    scenes.append({QStringLiteral("01-login-www"), [](AppDelegate&, Window&) {},
                   [] {
                       InstallationSettings::instance().setValue(
                           QStringLiteral("bundle/PXREnvironment"), QStringLiteral("www"));
                   }});
    const struct
    {
        const char* name;
        int tag;
    } tabScenes[] = {
        {"02-home", TabBarController::HomeTag},       {"03-orders", TabBarController::OrdersTag},
        {"04-hcps", TabBarController::HcpsTag},       {"05-sync", TabBarController::SyncTag},
        {"06-reports", TabBarController::ReportsTag}, {"07-help", TabBarController::HelpTag}};
    for (const auto& tab : tabScenes) {
        // The tag is copied out and captured by value, since the table and the loop variable are
        // gone by the time the scene runs.
        const int tag = tab.tag;
        scenes.append({QLatin1String(tab.name), [tag](AppDelegate& app, Window& window) {
                           signedIn(window, tag);
                           // The badge and the app's own count are set to the same number, so the
                           // tab bar and the screens cannot disagree. No orders are inserted for
                           // it.
                           TabBarController::setSyncBadge(tabs(window), 3);
                           app.numberOfflineRecords = 3;
                       }});
    }
    scenes.append(
        {QStringLiteral("08-idle-alert"), [](AppDelegate& app, Window&) { app.befresh(); }});
    scenes.append({QStringLiteral("09-privacy-cover"),
                   [](AppDelegate& app, Window&) { app.applicationWillResignActive(); }});
    scenes.append({QStringLiteral("10-password-recovery"), [](AppDelegate& app, Window& window) {
                       // The client is set before the segue so that the recovery screen opens with
                       // it. This scene must not call signedIn, which removes the login tab that
                       // the segue starts from.
                       app.globalClientName = QStringLiteral("alderpoint");
                       // As the login screen's "Forgot password" button does.
                       tabs(window)
                           ->viewControllerWithTag(TabBarController::LoginTag)
                           ->triggerSegueFromControl(QStringLiteral("_forgotPassword"), nullptr);
                   }});
    ControlScenes::appendTo(scenes);
    scenes.append({QStringLiteral("11-help-en"), helpForBrenmoor});
    scenes.append({QStringLiteral("11-help-fr"), helpForBrenmoor,
                   [] { Localization::setPreferredLanguages({QStringLiteral("fr-CA")}); }});
    scenes.append({QStringLiteral("11-help-focused-link"), [](AppDelegate& app, Window& window) {
                       helpForBrenmoor(app, window);
                       // Lets the page load before keys are sent to it, as the Tab key needs links
                       // to move between.
                       QTest::qWait(20);
                       // Into the page, past the manual, to the first address.
                       if (auto* page = window.findChild<WebView*>()) {
                           // The page takes the focus first, and the two Tab presses then move
                           // inside it. Without a web view in the window, the scene ends as the
                           // plain help page.
                           page->setFocus(Qt::TabFocusReason);
                           QTest::keyClick(page, Qt::Key_Tab);
                           QTest::keyClick(page, Qt::Key_Tab);
                       }
                   }});
    scenes.append({QStringLiteral("12-pickers"), [](AppDelegate&, Window& window) {
                       ViewController* board = controlsBoard(
                           window, QStringLiteral("Time and duration pickers: 3:15 PM, 2.5"));
                       auto* time = new ZATime(QRect(40, 90, 320, 240), board);
                       // Tags count on from the first button of each group. Two past the first
                       // hour is 3 and one past the first minute is 15, which with PM makes the
                       // 3:15 PM of the caption.
                       tap(*time, ZATime::firstHourTag + 2);
                       tap(*time, ZATime::firstMinuteTag + 1);
                       tap(*time, ZATime::pmTag);
                       auto* duration = new ZADuration(QRect(400, 90, 400, 150), board);
                       // The fifth duration button, four past the first, stands for the 2.5 in the
                       // caption.
                       duration->buttonWithTag(ZADuration::firstDurationTag + 4)->click();
                       // The board is already visible, and Qt keeps children that are added to a
                       // visible parent hidden until they are shown.
                       time->show();
                       duration->show();
                   }});
    scenes.append({QStringLiteral("13-decimal-input"), [](AppDelegate&, Window& window) {
                       ViewController* board =
                           controlsBoard(window, QStringLiteral("Decimal input view, typed 1.5"));
                       auto* input = new TextInputDialog_iPad(board);
                       input->setGeometry(40, 90, 240, 40);
                       // A child widget normally lets its parent show through. Filling the
                       // background with the palette's Window colour, set to white below, makes
                       // the field stand out from the board.
                       input->setAutoFillBackground(true);
                       QPalette palette = input->palette();
                       palette.setColor(QPalette::Window, Qt::white);
                       input->setPalette(palette);
                       input->show();
                       // The click comes before the typing, so the field is active as it would be
                       // for a user when the keys arrive.
                       QTest::mouseClick(input, Qt::LeftButton);
                       QTest::keyClicks(input, QStringLiteral("1.5"));
                   }});
    // Shared by the online and offline scenes, which differ only in the settings written
    // beforehand. The orders are saved before the tab is shown, and the badge of 3 matches the
    // number that pendingOrders inserts.
    const auto syncScene = [](AppDelegate& app, Window& window) {
        AlertPresenter::instance().reset(); // the login screen's configuration found no server
        pendingOrders(app);
        signedIn(window, TabBarController::SyncTag);
        TabBarController::setSyncBadge(tabs(window), 3);
    };
    // Adds the reachability setting to what the offline scene prepares. Several scenes share a
    // number such as 11, so only the full name tells them apart.
    scenes.append({QStringLiteral("11-sync-online-pending"), syncScene, [] {
                       loadedBefore();
                       InstallationSettings::instance().setValue(
                           QStringLiteral("net/reachabilityStatus"), QStringLiteral("2"));
                   }});
    scenes.append({QStringLiteral("12-sync-offline-pending"), syncScene, loadedBefore});
    // Writes no allocation id or sync date and inserts no orders, so the sync screen appears as it
    // does before any data has been loaded.
    scenes.append({QStringLiteral("13-sync-first-load"),
                   [](AppDelegate&, Window& window) {
                       AlertPresenter::instance().reset();
                       signedIn(window, TabBarController::SyncTag);
                   },
                   [] {
                       InstallationSettings::instance().setValue(
                           QStringLiteral("net/reachabilityStatus"), QStringLiteral("2"));
                   }});
    scenes.append({QStringLiteral("14-sync-profile"),
                   [](AppDelegate& app, Window& window) {
                       AlertPresenter::instance().reset();
                       app.globalClientName = QStringLiteral("demo");
                       app.globalClientOptionCanDisburse = QStringLiteral("YES");
                       // Two territories are saved before the tab is shown, so the profile has
                       // names to list.
                       ManagedObjectContext* context = app.managedObjectContext();
                       for (const char* name : {"Montréal-Centre", "Outaouais–Ottawa"}) {
                           ManagedObject territory =
                               context->insertNewObject(QStringLiteral("Territory"));
                           territory.setValue(QStringLiteral("name"), QString::fromUtf8(name));
                       }
                       context->save();
                       signedIn(window, TabBarController::SyncTag);
                       // Clears what may have come up while the tab was being shown, so that only
                       // the profile is on screen. It has to stay ahead of dspProfile.
                       AlertPresenter::instance().reset();
                       auto* holder =
                           tabs(window)->viewControllerWithTag(TabBarController::SyncTag);
                       // The search goes through all levels below the tab's controller, so the
                       // sync screen is found even inside a navigation controller. If there is
                       // none, the loop does nothing.
                       for (auto* screen : holder->findChildren<SyncViewController_iPad*>())
                           screen->dspProfile();
                   },
                   loadedBefore});
    // The remaining groups add their scenes at the end in this order, so moving a call changes the
    // order of the whole list.
    OrderOptionScenes::appendTo(scenes);
    DashboardReportScenes::appendTo(scenes);
    OrderListScenes::appendTo(scenes);
    HcpScreenshotScenes::appendTo(scenes);
    RequestFormModeScenes::appendTo(scenes);
    return scenes;
}
