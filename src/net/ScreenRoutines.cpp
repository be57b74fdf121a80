/*
 * Shared screen behaviour built on app-wide services: alerts go through AlertPresenter, progress
 * endings through StatusOverlay, and the badge count comes from AppDelegate. Most functions finish
 * their work in the call. The ended-session alert and the location routine instead leave callbacks
 * behind, which run after the function has returned and so hold or check what they need by then.
 */
#include "net/ScreenRoutines.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/TabBarController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"
#include "platform/location/LocationProvider.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

// The option's side effect runs first: the badge is refreshed or the presented screen dismissed
// before the alert is handed over.
void ScreenRoutines::basicMessage(ViewController* screen, const QString& title,
                                  const QString& message, const QString& button,
                                  BasicMessageOption option)
{
    if (option == BasicMessageOption::RefreshSyncBadge)
        updateSyncBadge(screen);
    if (option == BasicMessageOption::DismissPresented && screen != nullptr &&
        screen->presentedViewController())
        screen->dismissViewControllerAnimated(true);
    const QString buttonTitle = button == QLatin1String("OK") ? button : localized(button);
    auto alert = AlertController::create(localized(title), localized(message));
    alert->addAction(buttonTitle, AlertController::Action::Style::Destructive);
    AlertPresenter::instance().present(alert);
}

QVariant ScreenRoutines::stringOrEmptyString(const QVariant& value, const QVariant& fallback)
{
    // Only missing values are replaced. Zero, false and an empty, non-null string come back
    // unchanged.
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr)
        return fallback;
    return value;
}

void ScreenRoutines::dismiss()
{
    StatusOverlay::dismiss();
}

void ScreenRoutines::dismissSuccess()
{
    StatusOverlay::showSuccessWithStatus(localized(QStringLiteral("Loading Complete!")));
}

void ScreenRoutines::dismissNoRecords(Wording wording)
{
    StatusOverlay::showSuccessWithStatus(localized(wording == Wording::Reports
                                                       ? QStringLiteral("No Records Found!")
                                                       : QStringLiteral("No Orders Found!")));
}

void ScreenRoutines::dismissError(Wording wording)
{
    // The two texts differ in the capital of "With" and are separate lookup keys, so neither can
    // stand in for the other.
    StatusOverlay::showErrorWithStatus(localized(wording == Wording::Reports
                                                     ? QStringLiteral("Failed with Error")
                                                     : QStringLiteral("Failed With Error")));
}

void ScreenRoutines::showEndedSessionAlert(ViewController* screen)
{
    const Storyboard* board = screen != nullptr ? screen->storyboard() : nullptr;
    AppDelegate* app = AppDelegate::shared();
    // A screen without a storyboard, or no screen at all, falls back to the application's.
    if (board == nullptr && app != nullptr)
        board = app->storyboard();
    auto alert = AlertController::create(localized(QStringLiteral("Ended Session")),
                                         localized(QStringLiteral("Session has expired")));
    // Held as a guarded pointer because the button may be tapped much later, when the window could
    // be gone. The storyboard is captured as a plain pointer and has to outlive the alert.
    QPointer<Window> window = app != nullptr ? app->window : QPointer<Window>();
    alert->addAction(localized(QStringLiteral("Login")),
                     AlertController::Action::Style::Destructive, [board, window] {
                         if (board == nullptr || window == nullptr)
                             return;
                         ViewController* fresh =
                             board->instantiateViewControllerWithIdentifier(AppScenes::tabCon);
                         // The first tab is selected before the controller becomes the root.
                         if (auto* tabs = qobject_cast<TabBarControllerBase*>(fresh))
                             tabs->setSelectedIndex(0);
                         window->setRootViewController(fresh);
                     });
    AlertPresenter::instance().present(alert);
}

int ScreenRoutines::updateSyncBadge(ViewController* screen)
{
    AppDelegate* app = AppDelegate::shared();
    const std::optional<int> count = app != nullptr ? app->pendingOrderCount() : std::nullopt;
    // The screen may sit inside a tab bar or be the tab bar controller itself; both are tried.
    TabBarControllerBase* tabs = screen != nullptr ? screen->tabBarController() : nullptr;
    if (tabs == nullptr && screen != nullptr)
        tabs = qobject_cast<TabBarControllerBase*>(screen);
    // Reached when the count fails and also when there is no application object. The caller gets 0
    // in both cases, so the return value does not tell a failure from an empty queue.
    if (!count) {
        // A failing count leaves the badge without a number.
        if (tabs != nullptr)
            if (TabBarItem* item = tabs->itemWithTag(TabBarController::SyncTag))
                item->setBadgeValue(std::nullopt);
        return 0;
    }
    TabBarController::setSyncBadge(tabs, *count);
    return *count;
}

QRectF ScreenRoutines::sourceRectForCenteredAlertController(const QWidget* view)
{
    const QRectF bounds(QPointF(0, 0), view->size());
    // An empty rectangle at the view's centre less half its offset in the parent. A 300 by 200
    // view at (100, 40) has its centre at (150, 100), which gives (100, 80).
    return QRectF(bounds.center().x() - view->geometry().x() / 2.0,
                  bounds.center().y() - view->geometry().y() / 2.0, 0, 0);
}

void ScreenRoutines::fnResizeTableViewHeaderHeight(QWidget* header, const QWidget* searchBar)
{
    if (header == nullptr || searchBar == nullptr)
        return;
    // The fixed height overrides what the header's own layout would ask for, and the layout around
    // it is then told to measure again.
    header->setFixedHeight(searchBar->minimumSizeHint().height());
    header->updateGeometry();
}

LocationProvider*
ScreenRoutines::CurrentLocationIdentifier(ViewController* screen,
                                          std::function<void(const QString&, const QString&)> onFix)
{
    // Each call makes a new provider, so a screen that calls twice gets two sets of updates.
    auto* provider = new LocationProvider(screen);
    QObject::connect(provider, &LocationProvider::locationsUpdated, provider,
                     [onFix](const QList<LocationProvider::Fix>& fixes) {
                         // Only the last fix of a batch is passed on; an empty batch or an empty
                         // callback is ignored.
                         if (!fixes.isEmpty() && onFix)
                             onFix(ValueText::doubleText(fixes.last().latitude),
                                   ValueText::doubleText(fixes.last().longitude));
                     });
    // Connected before permission is requested below, so an answer that comes at once is not
    // missed. The lambda's plain pointer is never used after the provider's end, because the
    // connection goes with it.
    QObject::connect(provider, &LocationProvider::authorizationChanged, provider,
                     [provider](LocationProvider::Authorization status) {
                         if (status == LocationProvider::Authorization::Always ||
                             status == LocationProvider::Authorization::WhenInUse)
                             provider->startUpdatingLocation();
                     });
    // With permission in hand updates start now; otherwise they wait until the handler above hears
    // that it was granted.
    if (LocationProvider::authorizationStatus() == LocationProvider::Authorization::WhenInUse)
        provider->startUpdatingLocation();
    else
        provider->requestWhenInUseAuthorization();
    return provider;
}
