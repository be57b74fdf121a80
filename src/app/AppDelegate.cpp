/*
 * Carries the application through launch, loss of focus, background, return and termination, and
 * hands out the local store held in m_store. Going to the background writes a time stamp and the
 * client's idle limit to the user defaults; coming back reads both and, once the limit is passed,
 * befresh() offers a new sign-in. Losing focus lays a cover over the window and regaining it
 * removes the cover. Termination cleans the defaults first and then saves what the store still
 * holds, and a failed save shows in the exit status.
 */
#include "app/AppDelegate.h"

#include "app/AppScenes.h"
#include "app/IdleExpiry.h"
#include "app/ServiceAddress.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarControllerBase.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Window.h"
#include "security/SecuritySettings.h"
#include "store/PendingOrders.h"
#include "store/StoreStack.h"

#include <QLabel>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcApp, "kestrova.app")

namespace {
AppDelegate* g_shared = nullptr;
}

// The failure signal is connected before the accessors can open the store, so a failed first
// opening also reaches the user.
AppDelegate::AppDelegate()
    : m_store(std::make_unique<StoreStack>())
{
    g_shared = this;
    connect(m_store.get(), &StoreStack::storeFailed, this, &AppDelegate::showStoreFailure);
}

AppDelegate::~AppDelegate()
{
    // A newer delegate may have taken over g_shared; destroying the older one must leave that
    // pointer alone.
    if (g_shared == this)
        g_shared = nullptr;
}

AppDelegate* AppDelegate::shared()
{
    return g_shared;
}

QColor AppDelegate::productionBarColour()
{
    return Theme::rgb(0, 0.25, 0.31);
}

QColor AppDelegate::qaBarColour()
{
    return Theme::rgb(0.15, 0.45, 0.13);
}

// "QA" and "qa" both give the QA colour; other texts, an empty one included, give the production
// colour.
QColor AppDelegate::barColourForEnvironment(const QString& environment)
{
    return environment.toLower() == QLatin1String("qa") ? qaBarColour() : productionBarColour();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    const QString environment = BundleInfo::environment();
    // Every back button: the image stretched between a left cap of 13 and a right cap of 6.
    Theme::appearance().backButtonImage = QStringLiteral("button_back");
    Theme::appearance().backButtonCapInsets = QMargins(13, 0, 6, 0);
    // The data files' pass phrase: an installation setting whose default is the built-in one.
    storagePivot = SecuritySettings::storagePivot();
    Theme::appearance().navigationBarTint = barColourForEnvironment(environment);
    setupTabbarAppearance();
    workingInOfflineMode = false;
    offlineModeAllowed = QStringLiteral("NO");
    // The production host in every environment.
    mainReachability = new ReachabilityMonitor(ServiceAddress::productionHost(), this);
    mainReachability->startNotifier();
    // Nothing is cached: every call has a fresh manager without a cache (see NetworkSession).
    return true;
}

void AppDelegate::setupTabbarAppearance()
{
    Theme::Appearance& theme = Theme::appearance();
    theme.tabBarTint = Qt::white;
    theme.navigationBarTint = barColourForEnvironment(BundleInfo::environment());
    // The tab bar takes the QA colour in every environment.
    theme.tabBarBackground = qaBarColour();
    theme.navigationTitle = Qt::white;
}

void AppDelegate::applicationWillResignActive()
{
    if (window == nullptr)
        return;
    // A square window counts as landscape; 1024 by 768 takes the landscape picture, 768 by 1024
    // the portrait one.
    const bool landscape = window->width() >= window->height();
    auto* cover = new QLabel(window);
    cover->setObjectName(QStringLiteral("privacyCover"));
    cover->setAccessibleName(QStringLiteral("Privacy cover"));
    cover->setAlignment(Qt::AlignCenter);
    cover->setScaledContents(true);
    cover->setPixmap(ImageLibrary::image(landscape ? QStringLiteral("Landscape1024.png")
                                                   : QStringLiteral("Portrait768.png")));
    cover->setStyleSheet(QStringLiteral("background: #1f3b44;"));
    window->addOverlayWidget(cover);
    // backgroundImage tracks a single cover, so a second resignation without an activation between
    // would otherwise leave the first one on the window.
    if (backgroundImage)
        backgroundImage->deleteLater();
    backgroundImage = cover;
}

void AppDelegate::applicationDidEnterBackground()
{
    // applicationWillEnterForeground() reads this pair back. An absent limit is written as "0",
    // for which IdleExpiry applies its default of 900 seconds.
    UserDefaultKeys::lastUsed.write(Clock::now());
    if (!globalClientTimeOut)
        globalClientTimeOut = QStringLiteral("0");
    UserDefaultKeys::globalTimeout.write(*globalClientTimeOut);
    UserDefaults::standard().synchronize();
}

void AppDelegate::applicationWillEnterForeground()
{
    const std::optional<QDateTime> lastUsed = UserDefaultKeys::lastUsed.read();
    // Without a stamp there is nothing to measure: the sign-in stays.
    if (!lastUsed)
        return;
    // Milliseconds become fractional seconds: 960500 ms is 960.5 s, past a limit of "15" (900 s).
    // A clock set back gives a negative time, which does not expire.
    const double idle = static_cast<double>(lastUsed->msecsTo(Clock::now())) / 1000.0;
    const OptionalText stored = UserDefaultKeys::globalTimeout.read();
    globalClientTimeOut = stored && !stored->isEmpty() ? *stored : QStringLiteral("0");
    if (IdleExpiry::isExpired(idle, *globalClientTimeOut))
        befresh();
}

void AppDelegate::applicationDidBecomeActive()
{
    if (backgroundImage) {
        // deleteLater() waits for the event loop, so hide() takes the cover away at once.
        backgroundImage->hide();
        backgroundImage->deleteLater();
        backgroundImage = nullptr;
    }
}

void AppDelegate::applicationWillTerminate()
{
    qCInfo(lcApp) << "terminating: clean-up";
    FetchedResultsController::deleteCacheWithName(QString());
    UserDefaults& defaults = UserDefaults::standard();
    // The defaults are cleaned and synchronized before the save, so a store that cannot be saved
    // does not hold this up.
    const QStringList removed = UserDefaultKeys::removedAtTermination(defaults.allKeys());
    for (const QString& key : removed)
        defaults.removeObject(key);
    defaults.synchronize();
    saveAtTermination();
}

void AppDelegate::saveAtTermination()
{
    StoreStack& store = *m_store;
    // Asked before managedObjectContext(), which would open the store just to find nothing to
    // save.
    if (!store.hasContext())
        return; // nothing was ever changed in this run
    ManagedObjectContext* context = store.managedObjectContext();
    if (!context->hasChanges())
        return;
    // A failed commit keeps the changes, so the second try writes them all again.
    if (context->save() || context->save())
        return;
    qCCritical(lcApp).nospace() << "the store could not be saved at termination: "
                                << context->unsavedObjectCount() << " changed records are lost ("
                                << context->lastError() << ")";
    // terminationStatus() hands this out; it stays 0 when there was nothing to save or one of the
    // two tries succeeded.
    m_terminationStatus = 1;
}

bool AppDelegate::shouldAllowExtensionPointIdentifier(const QString& identifier)
{
    // Custom keyboards have no counterpart here; the refusal is kept for callers that ask.
    return identifier != QLatin1String(customKeyboardExtensionPoint);
}

// Builds a new tab bar controller at its first tab and shows the expiry alert. The window keeps
// its present screen until Login is chosen; then the new controller becomes the root.
void AppDelegate::befresh()
{
    const Storyboard* board = m_storyboard;
    // The current root's own storyboard wins over the one given to setStoryboard(); with neither
    // there is nothing to build from, and the method returns without an alert.
    if (window && window->rootViewController() && window->rootViewController()->storyboard())
        board = window->rootViewController()->storyboard();
    if (board == nullptr)
        return;
    QPointer<ViewController> fresh =
        board->instantiateViewControllerWithIdentifier(AppScenes::tabCon);
    if (auto* tabs = qobject_cast<TabBarControllerBase*>(fresh.data()))
        tabs->setSelectedIndex(0);

    auto alert =
        AlertController::create(localized(QStringLiteral("Idle Session")),
                                localized(QStringLiteral("Session has expired due to inactivity")));
    // The action runs later, when the window or the controller may be gone; the guarded pointers
    // are null by then and the swap is skipped.
    QPointer<Window> target = window;
    alert->addAction(localized(QStringLiteral("Login")),
                     AlertController::Action::Style::Destructive, [target, fresh] {
                         if (target && fresh)
                             target->setRootViewController(fresh);
                     });
    AlertPresenter::instance().present(alert);
}

ManagedObjectContext* AppDelegate::managedObjectContext()
{
    return m_store->managedObjectContext();
}

std::shared_ptr<const ManagedObjectModel> AppDelegate::managedObjectModel()
{
    return m_store->managedObjectModel();
}

PersistentStoreCoordinator* AppDelegate::persistentStoreCoordinator()
{
    return m_store->persistentStoreCoordinator();
}

bool AppDelegate::saveContext()
{
    return m_store->saveContext();
}

QString AppDelegate::applicationDocumentsDirectory() const
{
    return m_store->applicationDocumentsDirectory();
}

StoreStack& AppDelegate::storeStack()
{
    return *m_store;
}

std::optional<int> AppDelegate::pendingOrderCount()
{
    // The flag tells a failed count from a real 0: the first becomes nullopt, the second stays 0.
    bool ok = false;
    const qint64 count = PendingOrders::count(*managedObjectContext(), &ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(count);
}

// Runs when the store emits storeFailed. The message is passed through localized() here, so the
// sender need not translate it.
void AppDelegate::showStoreFailure(const QString& message)
{
    // Never silent, never a crash: the user is told and the road that needed the store stops.
    auto alert = AlertController::create(localized(QStringLiteral("Error!")), localized(message));
    alert->addAction(QStringLiteral("OK"), AlertController::Action::Style::Cancel);
    AlertPresenter::instance().present(alert);
}
