#include "screenshots/ScreenshotScenes.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "controls/PickerButton.h"
#include "controls/TextInputDialog_iPad.h"
#include "controls/ZADuration.h"
#include "controls/ZATime.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "screenshots/ControlScenes.h"
#include "screenshots/DashboardReportScenes.h"

#include <QLabel>
#include <QTest>

namespace {
TabBarController* tabs(Window& window)
{
    return qobject_cast<TabBarController*>(window.rootViewController());
}

// The state after sign-in: tabs 1-6 enabled, the login tab gone, the bar shown.
void signedIn(Window& window, int selectTag)
{
    TabBarController* controller = tabs(window);
    controller->removeViewController(controller->viewControllerWithTag(TabBarController::LoginTag));
    for (ViewController* child : controller->viewControllers())
        child->tabBarItem()->setEnabled(true);
    controller->setTabBarHidden(false);
    controller->setSelectedIndex(controller->indexOfTag(selectTag));
}

// The Help tab of a client with two contact addresses of its own.
void helpForBrenmoor(AppDelegate& app, Window& window)
{
    app.globalClientName = QStringLiteral("Brenmoor");
    app.globalClientHomePage = QStringLiteral("abcdeijklm");
    signedIn(window, TabBarController::HelpTag);
}

// A bare screen for controls that no screen of the application places yet.
ViewController* controlsBoard(Window& window, const QString& caption)
{
    auto* board = new ViewController();
    board->setAccessibleName(caption);
    auto* note = new QLabel(caption, board);
    note->setGeometry(40, 30, 900, 30);
    note->setStyleSheet(QStringLiteral("font-size: 18px; color: #3a3a3c;"));
    window.setRootViewController(board);
    board->show();
    return board;
}

void tap(ZATime& time, int tag)
{
    time.buttonWithTag(tag)->click();
}
} // namespace

QList<ScreenshotScenes::Scene> ScreenshotScenes::all()
{
    QList<Scene> scenes;
    scenes.append({QStringLiteral("01-login-qa"), [](AppDelegate&, Window&) {}});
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
        const int tag = tab.tag;
        scenes.append({QLatin1String(tab.name), [tag](AppDelegate& app, Window& window) {
                           signedIn(window, tag);
                           TabBarController::setSyncBadge(tabs(window), 3);
                           app.numberOfflineRecords = 3;
                       }});
    }
    scenes.append(
        {QStringLiteral("08-idle-alert"), [](AppDelegate& app, Window&) { app.befresh(); }});
    scenes.append({QStringLiteral("09-privacy-cover"),
                   [](AppDelegate& app, Window&) { app.applicationWillResignActive(); }});
    scenes.append({QStringLiteral("10-password-recovery"), [](AppDelegate& app, Window& window) {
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
    scenes.append({QStringLiteral("12-pickers"), [](AppDelegate&, Window& window) {
                       ViewController* board = controlsBoard(
                           window, QStringLiteral("Time and duration pickers: 3:15 PM, 2.5"));
                       auto* time = new ZATime(QRect(40, 90, 320, 240), board);
                       tap(*time, ZATime::firstHourTag + 2);
                       tap(*time, ZATime::firstMinuteTag + 1);
                       tap(*time, ZATime::pmTag);
                       auto* duration = new ZADuration(QRect(400, 90, 400, 150), board);
                       duration->buttonWithTag(ZADuration::firstDurationTag + 4)->click();
                       time->show();
                       duration->show();
                   }});
    scenes.append({QStringLiteral("13-decimal-input"), [](AppDelegate&, Window& window) {
                       ViewController* board =
                           controlsBoard(window, QStringLiteral("Decimal input view, typed 1.5"));
                       auto* input = new TextInputDialog_iPad(board);
                       input->setGeometry(40, 90, 240, 40);
                       input->setAutoFillBackground(true);
                       QPalette palette = input->palette();
                       palette.setColor(QPalette::Window, Qt::white);
                       input->setPalette(palette);
                       input->show();
                       QTest::mouseClick(input, Qt::LeftButton);
                       QTest::keyClicks(input, QStringLiteral("1.5"));
                   }});
    DashboardReportScenes::appendTo(scenes);
    return scenes;
}
