/*
 * Refreshes the Sync badge once when the view loads and again after each reachability
 * notification. Both routes end in updateInterfaceWithReachability, which takes the count from the
 * shared AppDelegate, stores it back there and hands it to setSyncBadge.
 */
#include "app/TabBarController.h"

#include "app/AppDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/TabBarItem.h"

TabBarController::TabBarController(QWidget* parent)
    : TabBarControllerBase(parent)
{
    setAccessibleName(QStringLiteral("Tabs"));
}

TabBarController::~TabBarController()
{
    // The registered callback captures this, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void TabBarController::viewDidLoad()
{
    m_listOptions = {QStringLiteral("OFFLINE"), QStringLiteral("ERROR")};
    AppDelegate* app = AppDelegate::shared();
    NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(ReachabilityMonitor::changedNotification), app->mainReachability,
        [this](const Notification&) { reachabilityChanged(); });
    // Sets the first badge without waiting for a notification. It leaves workingInOfflineMode
    // alone, unlike reachabilityChanged.
    updateInterfaceWithReachability();
}

void TabBarController::reachabilityChanged()
{
    // Any change of reachability ends working offline.
    AppDelegate::shared()->workingInOfflineMode = false;
    updateInterfaceWithReachability();
}

void TabBarController::updateInterfaceWithReachability()
{
    AppDelegate* app = AppDelegate::shared();
    const std::optional<int> count = app->pendingOrderCount();
    if (!count)
        return; // a failing count leaves the badge as it is
    app->numberOfflineRecords = static_cast<unsigned>(*count);
    setSyncBadge(this, *count);
}

void TabBarController::setSyncBadge(TabBarControllerBase* tabs, int count)
{
    if (tabs == nullptr)
        return;
    const QList<ViewController*> children = tabs->viewControllers();
    for (ViewController* child : children) {
        // The tab is matched by tag, not by position, so reordering the tabs does no harm.
        if (child->tabBarItem()->tag() != SyncTag)
            continue;
        // Zero clears the badge instead of showing "0".
        if (count != 0)
            child->tabBarItem()->setBadgeValue(QString::number(count));
        else
            child->tabBarItem()->setBadgeValue(std::nullopt);
    }
}
