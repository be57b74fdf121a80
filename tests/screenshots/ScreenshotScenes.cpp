#include "screenshots/ScreenshotScenes.h"

#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "screenshots/ControlScenes.h"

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
    return scenes;
}
