/*
 * Drives the sync screen: it lists the orders waiting for upload, sends them, and reloads the
 * reference data. A Sync tap checks the connection and reads the pending orders; if there are
 * some, the upload runs first and starts the load through a callback, otherwise the load starts at
 * once. The load's worker touches the screen only by way of the main thread, through a shared
 * LoadRun. m_busy blocks a second start until the load's last step clears it. viewDidLoad creates
 * the view, which the upload and load need.
 */
#include "sync/SyncViewController_iPad.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/ValueText.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/OrientationFollower.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"
#include "store/Order.h"
#include "store/PendingOrders.h"
#include "store/StoreStack.h"
#include "sync/AllocationImporter.h"
#include "sync/DataLoadReport.h"
#include "sync/PendingOrderList.h"
#include "sync/PendingUpload.h"
#include "sync/ProfileOverlay.h"
#include "sync/ReferenceDataImport.h"
#include "sync/SyncView.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Options and the syncing flag are kept as text, so they are compared with this word.
const QString kYes = u"YES"_s;

// Builds the widget for one row of the list, owned by the parent. Order data goes in as plain
// text, so angle brackets in a title are shown as they are.
QWidget* rowWidget(const PendingOrderList::Row& row, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(16, 6, 16, 6);
    auto* title = new QLabel(row.title, widget);
    auto* detail = new QLabel(row.detail, widget);
    title->setTextFormat(Qt::PlainText);
    detail->setTextFormat(Qt::PlainText);
    detail->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    switch (row.kind) {
    case PendingOrderList::RowKind::Header:
        widget->setStyleSheet(u"background: #eef3f8;"_s);
        title->setStyleSheet(u"font-weight: 600; color: #1c1c1e;"_s);
        detail->setStyleSheet(u"font-weight: 600; color: #3a3a3c;"_s);
        break;
    // An order line is indented under its header, and its detail keeps the default style.
    case PendingOrderList::RowKind::Line:
        title->setStyleSheet(u"color: #1c1c1e; padding-left: 12px;"_s);
        break;
    case PendingOrderList::RowKind::Summary:
        title->setStyleSheet(u"color: #0a50c8; font-weight: 600;"_s);
        detail->setStyleSheet(u"color: #c41a1a; font-weight: 600;"_s);
        break;
    }
    // The title takes the spare width, which pushes the detail to the right edge.
    layout->addWidget(title, 1);
    layout->addWidget(detail);
    widget->setAccessibleName(row.title);
    return widget;
}
} // namespace

// What a load's worker uses, owned by the run (the worker's closure holds it), so it outlives
// the screen: the worker's copy of the screen's `load`, the screen's connectivity as last set,
// and the screen and the load's overlay as guards made on the main thread.
struct SyncViewController_iPad::LoadRun
{
    // The worker changes this copy freely; the screen's own load is untouched until the run has
    // finished and the copy is handed back.
    ReferenceDataLoad load;
    // Written when the screen checks its connection and read by the worker's isOnline hook, hence
    // atomic.
    std::atomic<bool> online{false};
    std::atomic<bool> cancelled{false}; // the screen has gone
    QPointer<SyncViewController_iPad> screen;
    QPointer<ProgressOverlay> overlay;

    // Runs fn with the screen on the main thread, the worker waiting; false once it has gone.
    bool onScreen(const std::function<void(SyncViewController_iPad&)>& fn)
    {
        // Once set, cancelled stays set, so after the first failure later steps return at once
        // without another trip to the main thread.
        if (!cancelled && !MainQueue::syncOnMain(screen, fn))
            cancelled = true;
        return !cancelled;
    }
};

SyncViewController_iPad::SyncViewController_iPad(QWidget* parent)
    : ViewController(parent)
    , m_orientationFollower(new OrientationFollower(this))
{
    setAccessibleName(u"Sync"_s);
    setTitle(u"Sync"_s);
    // Both halves of a turn run from this one signal: first the prompt is tested, then the toolbar
    // is laid out.
    connect(m_orientationFollower, &OrientationFollower::turned, this, [this] {
        willRotateToInterfaceOrientation();
        didRotateFromInterfaceOrientation();
    });
}

SyncViewController_iPad::~SyncViewController_iPad()
{
    // The observer's closure holds a bare pointer to this screen, so it must be gone before the
    // screen is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // A run still going stops at its next step; the synchronisation ends with this screen.
    if (m_loadRun)
        m_loadRun->cancelled = true;
    // The load's last step resets the flag only while the screen exists, so it has to be done
    // here. A screen that is not busy leaves the flag alone, since it may have been set elsewhere.
    if (m_busy) {
        if (AppDelegate* app = AppDelegate::shared())
            app->isInSyncingProcess.reset();
    }
}

// Null when there is no delegate. Callers test the result before they touch the store.
ManagedObjectContext* SyncViewController_iPad::managedObjectContext() const
{
    AppDelegate* app = AppDelegate::shared();
    return app != nullptr ? app->managedObjectContext() : nullptr;
}

QString SyncViewController_iPad::documentsPath() const
{
    AppDelegate* app = AppDelegate::shared();
    return app != nullptr ? app->applicationDocumentsDirectory() : QString();
}

// Creates the view, fills its texts and connects its buttons. The list is loaded near the end, and
// that also creates the results controller and runs its first fetch.
void SyncViewController_iPad::viewDidLoad()
{
    AppDelegate* app = AppDelegate::shared();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new SyncView(this);
    layout->addWidget(m_view);

    // 1. The base URL; offline until the first toolbar update says otherwise.
    globalBaseUrl = UserDefaultKeys::globalBaseUrl.read();
    got_internet = false;
    // 2. The indicator rests.
    m_view->act_indicator_large->hide();
    // 3. Titles and captions.
    const auto titled = [](QPushButton* button, const QString& title) {
        button->setText(title);
        button->setAccessibleName(title);
    };
    titled(m_view->btnLoadHCPs, localized(u"Reload"_s));
    titled(m_view->btnReloadData, localized(u"Reload(Old)"_s));
    titled(m_view->btnProfile, localized(u"Settings and Profile"_s));
    titled(m_view->btnReport, localized(u"Data Load Report"_s));
    titled(m_view->RmvOrdersBttn, localized(u"Remove Orders"_s));
    titled(m_view->btn_snd_support_outlet, localized(u"Send to Support"_s));
    titled(m_view->info_button, localized(u"Info"_s));
    m_view->lastHcpUpdateDate->setText(localized(u"LAST HCP UPDATE"_s));
    m_view->lastDataUpdateDate->setText(localized(u"LAST DATA SYNC UPDATE"_s));
    m_view->pendingTitle->setText(localized(u"Orders waiting for upload"_s));
    m_view->syncTableView->setAccessibleName(localized(u"Orders waiting for upload"_s));
    m_view->emptyNote->setText(localized(u"No order is waiting for upload."_s));
    // The old reload has no action of its own.
    m_view->btnReloadData->hide();

    // 4. Copies of the process-wide values (taken again at each appearance, see there).
    takeCopies();
    report.loadErrorMsg.clear();

    // 5. No part of the system sets the support or remove-orders options.
    m_view->btn_snd_support_outlet->setVisible(app->globalSupport == kYes);
    // The option counts as set from three characters up: an unset value or "NO" hides the button,
    // while "YES" leaves it in place.
    if (textOrEmpty(app->globalClearOrders).size() < 3) {
        m_view->RmvOrdersBttn->setEnabled(false);
        m_view->RmvOrdersBttn->hide();
    }
    // 6. The stamps; no info button.
    showStamps();
    m_view->info_button->hide();
    // 7. Reachability changes of the production host: followed from the first appearance (see
    // viewWillAppear).

    connect(m_view->btnLoadHCPs, &QPushButton::clicked, this, [this] { btnLoadHCPsClick(); });
    connect(m_view->btnProfile, &QPushButton::clicked, this, [this] { dspProfile(); });
    connect(m_view->btnReport, &QPushButton::clicked, this, [this] { showAlert(); });
    connect(m_view->RmvOrdersBttn, &QPushButton::clicked, this, [this] { RmvOrdersClick(); });
    connect(m_view->btnSync, &QToolButton::clicked, this, [this] { executeSyncingProcess(); });
    // Matches got_internet, which was set to false above, until the first check.
    m_view->applyToolbar(false, localized(u"Sync"_s));
    reloadPendingList();
    m_orientationFollower->takeCurrentOrientation();
}

// startLoad builds its inputs from these copies. They are not renewed while the screen is busy, so
// an appearance in the middle of a run does not change them.
void SyncViewController_iPad::takeCopies()
{
    AppDelegate* app = AppDelegate::shared();
    globalBaseUrl = UserDefaultKeys::globalBaseUrl.read();
    globalClientId = app->globalClientId;
    globalClientOptionCanDisburse = app->globalClientOptionCanDisburse;
    storagePivot = app->storagePivot;
}

// Renews the copies, follows reachability and checks the connection, then tells the user what is
// missing, if anything. With data loaded and a connection it stays silent; each of the other three
// combinations has its own title.
void SyncViewController_iPad::viewWillAppear(bool animated)
{
    Q_UNUSED(animated)
    // The tab bar may load this screen before anyone has signed in: the client's identity and
    // options are those in force when the screen comes into view.
    if (!m_busy)
        takeCopies();
    // A desktop has no sensor: a turn is the window becoming taller than wide, or wider.
    m_orientationFollower->watchWindow();
    // The flag allows one registration only. A second observer would make each reachability change
    // run the check twice.
    if (!m_observing) {
        // The tab bar may make this screen long before it is shown (before sign-in, too): it
        // follows reachability, and so probes the server, only once it has been in view.
        m_observing = true;
        AppDelegate* app = AppDelegate::shared();
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(ReachabilityMonitor::changedNotification), app->mainReachability,
            [this](const Notification&) {
                // The monitor is looked up when the notification arrives, so the handler passes on
                // the one then in force, or null without a delegate.
                AppDelegate* shared = AppDelegate::shared();
                reachabilityChanged(shared != nullptr ? shared->mainReachability : nullptr);
            });
    }
    // Has to come before got_internet is read below, or the message would be chosen from an old
    // state.
    updateSyncUIWithNormalReachability();
    // A stored allocation id is taken as the sign that data has been loaded; a missing id and an
    // empty one count the same.
    const bool loaded = !UserDefaultKeys::allocationId.read().value_or(QString()).isEmpty();
    const bool online = got_internet;
    if (loaded && online)
        return;
    QString title;
    QString message;
    if (loaded) {
        title = u"Syncing of Data Requires An Internet Connection"_s;
        message = u"Internet connection is required to load data"_s;
    } else if (online) {
        title = u"Please load data to enable features"_s;
        message = u"Initial Setup Requires Loading of Data"_s;
    } else {
        title = u"Initial Load Requires An Internet Connection"_s;
        message = u"Internet connection is required to load data"_s;
    }
    basicMessage(title, message, u"OK"_s);
}

// Also called for every turn, so it must bear repetition; the prompt has its own guard against a
// second alert.
void SyncViewController_iPad::viewDidAppear(bool animated)
{
    Q_UNUSED(animated)
    presentAutoSyncPrompt();
    // A turn made while another tab was in view is followed now.
    m_orientationFollower->follow();
}

// Offers to synchronise when orders are waiting, the client has the option and nothing is running.
// It is tried at each appearance, at each turn and after each successful connection check.
void SyncViewController_iPad::presentAutoSyncPrompt()
{
    AppDelegate* app = AppDelegate::shared();
    // m_busy covers this screen's own work, and the process-wide flag covers a synchronisation
    // marked as running by other code.
    if (app == nullptr || !got_internet || m_busy || app->isInSyncingProcess == kYes)
        return;
    // Compared without regard to case: "true" and "True" pass, but "YES" does not.
    if (textOrEmpty(app->globalClientAutoSync).toUpper() != u"TRUE"_s)
        return;
    // Counted afresh: a count kept from earlier may be stale.
    if (const std::optional<int> count = app->pendingOrderCount())
        app->numberOfflineRecords = unsigned(*count);
    // m_prompt does not keep the alert alive, so it expires with it. While the alert still exists
    // no second one is stacked on it; afterwards the prompt may come again. If the count could not
    // be taken, the earlier number decides.
    if (app->numberOfflineRecords == 0 || !m_prompt.expired())
        return;
    auto alert = AlertController::create(
        u"Synchronization required"_s,
        u"Offline orders have been detected, the synchronization process is required"_s);
    // The alert may outlive this screen, so its action holds a guarded pointer and does nothing
    // once the screen has gone.
    QPointer<SyncViewController_iPad> self(this);
    alert->addAction(localized(u"OK"_s), AlertController::Action::Style::Default, [self] {
        if (self)
            self->executeSyncingProcess();
    });
    m_prompt = alert;
    AlertPresenter::instance().present(alert);
}

// The notification only says that something changed. The offline mode is lifted, and whether there
// really is a connection is then settled by a deep check, not by the monitor passed in.
void SyncViewController_iPad::reachabilityChanged(ReachabilityMonitor* monitor)
{
    hostReachability = monitor;
    if (AppDelegate* app = AppDelegate::shared())
        app->workingInOfflineMode = false;
    updateSyncUIWithDeepReachability();
}

void SyncViewController_iPad::updateSyncUIWithReachability(bool deep)
{
    // The gate's own probe waits on the main thread; the check runs on the calling thread.
    const bool online = CheckingInternet::doDeepCheckingInternetService(deep) != 0;
    // Set before the method returns, so a caller can test it straight after the check; the toolbar
    // catches up later from the queue.
    got_internet = online;
    // A load in progress learns of the change through its run, because the worker does not read
    // the screen's members.
    if (m_loadRun)
        m_loadRun->online = online;
    // By the time the queued block runs the screen may have gone, or its view may not have been
    // created yet, so both are tested.
    QPointer<SyncViewController_iPad> self(this);
    MainQueue::async([self, online] {
        if (!self || self->m_view == nullptr)
            return;
        self->m_view->applyToolbar(online, localized(u"Sync"_s));
        self->showStamps();
        self->update();
        // A connection that comes back is a moment to offer the upload. The prompt tests
        // got_internet again, since it may have changed while this block was queued.
        if (online)
            self->presentAutoSyncPrompt();
    });
}

void SyncViewController_iPad::willRotateToInterfaceOrientation()
{
    // The automatic prompt is tested again before every turn.
    viewDidAppear(true);
}

// The turn signal is connected in the constructor, so it can arrive before the view exists.
void SyncViewController_iPad::didRotateFromInterfaceOrientation()
{
    if (m_view != nullptr)
        m_view->setSyncItemSpansView();
}

// Both labels show the same stored date. This also replaces the time that showAlert may have put
// in the data stamp.
void SyncViewController_iPad::showStamps()
{
    if (m_view == nullptr)
        return;
    const QString stamp = UserDefaultKeys::lastSyncDate.read().value_or(QString());
    m_view->_hcp_stamp->setText(stamp);
    m_view->_data_stamp->setText(stamp);
}

// Creates the controller on first use and keeps it. A missing context is not remembered, so a
// later call tries again.
FetchedResultsController* SyncViewController_iPad::fetchedResultsController()
{
    if (m_fetchedResultsController != nullptr)
        return m_fetchedResultsController;
    ManagedObjectContext* context = managedObjectContext();
    if (context == nullptr)
        return nullptr;
    FetchedResultsController::deleteCacheWithName(QString());
    FetchRequest request(Order::entityName());
    request.setPredicate(PendingOrders::predicate());
    request.setFetchBatchSize(100);
    // Sorting by reference keeps the orders in a steady sequence from one rebuild of the list to
    // the next.
    request.setSortDescriptors({SortDescriptor(u"reference"_s)});
    m_fetchedResultsController = new FetchedResultsController(context, request, {}, {}, this);
    // The list is shaped differently from the fetched rows: it is rebuilt whole on each change.
    connect(m_fetchedResultsController, &FetchedResultsController::contentChanged, this, [this] {
        showStamps();
        // Comes before the rebuild, which reads m_listUnreadable to decide whether the empty note
        // may be shown.
        noteListRead();
        reloadPendingList();
    });
    // The member is already assigned at this point, so a change signalled during the fetch finds
    // this controller and does not create a second one.
    m_fetchedResultsController->performFetch();
    noteListRead();
    return m_fetchedResultsController;
}

void SyncViewController_iPad::noteListRead()
{
    // Orders that cannot be read are not "none": the user is told once the list becomes
    // unreadable, not again at each later change while it stays so.
    const bool failed =
        m_fetchedResultsController != nullptr && m_fetchedResultsController->fetchFailed();
    if (failed && !m_listUnreadable) {
        if (AppDelegate* app = AppDelegate::shared())
            app->storeStack().reportFailure(StoreStack::Failure::Read);
    }
    // Remembered both ways, so a failure after a recovery is reported again: reads that go well,
    // fail, fail, go well and fail give two reports.
    m_listUnreadable = failed;
}

// A missing controller counts as 0 here, so the result cannot tell "none" from "unknown". Code
// that must know the difference uses readPendingOrders.
int SyncViewController_iPad::pendingOrderCount()
{
    FetchedResultsController* controller = fetchedResultsController();
    return controller != nullptr ? int(controller->fetchedObjects().size()) : 0;
}

// Gives the number of waiting orders, or no value when it cannot be known. Callers must not treat
// the missing value as 0.
std::optional<int> SyncViewController_iPad::readPendingOrders()
{
    // Noted before the next call, which may create the controller. One created just now has
    // already been fetched and its failure reported, so only an older one is read again.
    const bool made = m_fetchedResultsController != nullptr;
    FetchedResultsController* controller = fetchedResultsController();
    if (controller == nullptr)
        return std::nullopt;
    if (made && controller->fetchFailed()) {
        // Read again: the store may answer now. Still unreadable, the user is told again,
        // since a synchronisation was asked for.
        controller->performFetch();
        // Clearing the flag first lets noteListRead report a failure that still lasts; the rebuild
        // then uses the updated flag.
        m_listUnreadable = false;
        noteListRead();
        reloadPendingList();
    }
    if (controller->fetchFailed())
        return std::nullopt;
    return int(controller->fetchedObjects().size());
}

// Rebuilds the whole list: each order gives several rows, with a gap between orders. Two orders of
// three rows each make seven items, 3 + 1 + 3.
void SyncViewController_iPad::reloadPendingList()
{
    if (m_view == nullptr)
        return;
    QListWidget* list = m_view->syncTableView;
    // Removes the items together with the row widgets set on them.
    list->clear();
    FetchedResultsController* controller = fetchedResultsController();
    const QList<ManagedObject> orders =
        controller != nullptr ? controller->fetchedObjects() : QList<ManagedObject>();
    // Taken once, so all rows are worked out against the same moment.
    const QDateTime now = Clock::now();
    for (qsizetype s = 0; s < orders.size(); ++s) {
        const QList<PendingOrderList::Row> rows = PendingOrderList::rows(orders.at(s), now);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            // Constructing the item with the list as parent also appends it, so there is no
            // separate add.
            auto* item = new QListWidgetItem(list);
            item->setFlags(Qt::ItemIsEnabled);
            // The visible text is in the row widget and the item itself has none, so assistive
            // tools get the title from here.
            item->setData(Qt::AccessibleTextRole, rows.at(r).title);
            QWidget* widget = rowWidget(rows.at(r), list);
            // Only the height matters: every row is 40 high, whatever its widget would ask for.
            item->setSizeHint(QSize(0, 40));
            list->setItemWidget(item, widget);
        }
        // No gap follows the last order. The gap has no flags, so it cannot be selected or used.
        if (s + 1 < orders.size()) {
            auto* gap = new QListWidgetItem(list);
            gap->setFlags(Qt::NoItemFlags);
            gap->setSizeHint(QSize(0, 12));
        }
    }
    // An unreadable list says nothing about what is waiting.
    m_view->emptyNote->setVisible(orders.isEmpty() && !m_listUnreadable);
    // With no orders the list makes room for the note; if the orders could not be read, both are
    // hidden.
    list->setVisible(!orders.isEmpty());
    emit pendingListReloaded();
}

// The entry point of the Sync button and of the automatic prompt. It decides between an alert, a
// plain reload and an upload followed by a reload.
void SyncViewController_iPad::executeSyncingProcess()
{
    if (m_busy)
        return; // one synchronisation at a time
    report.loadErrorMsg.clear();
    updateSyncUIWithDeepReachability();
    if (!got_internet) {
        auto alert =
            AlertController::create(localized(u"No internet connection"_s),
                                    localized(u"Internet connection is required to sync orders"_s));
        QPointer<SyncViewController_iPad> self(this);
        // Closing the alert checks again, so the toolbar shows a connection that has returned in
        // the meantime.
        alert->addAction(localized(u"OK"_s), AlertController::Action::Style::Destructive, [self] {
            if (self)
                self->updateSyncUIWithDeepReachability();
        });
        AlertPresenter::instance().present(alert);
        return;
    }
    // Orders that could not be read might be waiting: no reload goes over them.
    const std::optional<int> pending = readPendingOrders();
    // noteListRead has the job of reporting a failed fetch, so nothing more is shown here.
    if (!pending)
        return;
    if (*pending == 0) {
        // m_busy must still be false here, because manualReload returns at once when it is set.
        manualReload();
        return;
    }
    // The orders waiting on this device go first; the full reload follows the upload.
    runUpload();
}

// Marks the screen busy, puts up the overlay and hands the upload a set of callbacks. The work
// itself runs under the overlay, after this method has returned.
void SyncViewController_iPad::runUpload()
{
    AppDelegate* app = AppDelegate::shared();
    m_busy = true;
    app->isInSyncingProcess = kYes;
    // Emptied so that references accepted by an earlier upload are not taken for this one's.
    syncOrdersToRemove.clear();
    auto* overlay = new ProgressOverlay(m_view->synctopview);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->setLabelText(localized(u"Connecting"_s));
    // The overlay removes itself when it hides, so HUD has to be tested before each later use.
    HUD = overlay;
    QPointer<SyncViewController_iPad> self(this);
    // Everything the upload asks of this screen runs on the main thread.
    PendingUpload::Host host;
    host.screen = this;
    host.overlay = overlay;
    host.deepReachable = [self] {
        // A screen that has gone answers "not reachable", so the upload gets no go-ahead from it.
        if (!self)
            return false;
        self->updateSyncUIWithDeepReachability();
        return bool(self->got_internet);
    };
    host.lastSyncStamped = [self](const QString&) {
        if (!self)
            return;
        self->report.tot_time = 0;
        self->showStamps();
    };
    // The upload starts the load itself, before its own end (the badge and the last pause).
    host.startReload = [self](const QStringList& accepted) {
        if (!self)
            return;
        // Stored for RemoveEntities. The load is then started directly, since m_busy is already
        // set and manualReload would refuse.
        self->syncOrdersToRemove = accepted;
        // The reload brings the server's copies of the accepted orders back.
        self->startLoad(localized(u"Updating"_s));
    };
    host.updateSyncBadge = [self] {
        if (self)
            self->updateSyncBadge();
    };
    auto upload = std::make_shared<PendingUpload>(std::move(host));
    // The closure shares ownership of the upload, which keeps it alive while it runs even though
    // this method's own pointer is gone.
    overlay->showWhileExecuting([upload] { upload->syncOrderFileSingleThread(); }, true);
}

// Goes straight to the load after a connection check. Unlike the Sync button, it does not look at
// the pending orders.
void SyncViewController_iPad::btnLoadHCPsClick()
{
    if (m_busy)
        return;
    report.loadErrorMsg.clear();
    updateSyncUIWithDeepReachability();
    if (!got_internet) {
        ScreenRoutines::basicMessage(this, u"Connection Required"_s,
                                     u"Internet connection is required to use this app!"_s,
                                     localized(u"OK"_s));
        return;
    }
    startLoad(u"Connecting..."_s);
}

// The reload without an upload. The process-wide flag is raised before the work starts, and the
// load's last step lowers it.
void SyncViewController_iPad::manualReload()
{
    if (m_busy)
        return;
    if (AppDelegate* app = AppDelegate::shared())
        app->isInSyncingProcess = kYes;
    startLoad(u"Connecting..."_s);
}

// Prepares the inputs, starts the worker under a new overlay and stamps the time. It does not test
// m_busy: the upload calls it with the flag already set, and the other callers test it themselves.
void SyncViewController_iPad::startLoad(const QString& overlayTitle)
{
    m_busy = true;
    // Every load starts with no messages, whatever started it.
    report.loadErrorMsg.clear();
    // The load still holds what the last run handed back, so its inputs are set anew before they
    // are copied into the run.
    load.baseurl = textOrEmpty(globalBaseUrl);
    load.url = QUrl();
    load.urlsvc = u"TBD"_s;
    load.passPhrase = textOrEmpty(storagePivot);
    load.encipheredClientId = textOrEmpty(globalClientId);
    // An option that is not set compares unequal and so counts as no.
    load.canDisburse = globalClientOptionCanDisburse == kYes;

    auto* overlay = new ProgressOverlay(m_view->synctopview);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->setLabelText(overlayTitle);
    HUD = overlay;
    auto run = std::make_shared<LoadRun>();
    run->load = load;
    run->online = got_internet.load();
    run->screen = this;
    run->overlay = overlay;
    // Gives the screen a way to reach the worker: connection changes go in through it, and the
    // destructor cancels through it.
    m_loadRun = run;
    // The closure holds the run and not the screen, so closing the screen does not pull data from
    // under the worker.
    overlay->showWhileExecuting([run] { grabDataFileSemaphore(run); }, true);

    report.tot_time = 0;
    const QString stamp =
        Clock::now().toTimeZone(Clock::timeZone()).toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // Written before showStamps, which reads the date back from the user default.
    UserDefaultKeys::lastSyncDate.write(stamp);
    showStamps();
}

// The body of the load's worker. It wires the hooks, runs the load, then hands the result back and
// ends the run on the main thread. It works from the run alone, as the screen may vanish at any
// point.
void SyncViewController_iPad::grabDataFileSemaphore(const std::shared_ptr<LoadRun>& run)
{
    ReferenceDataLoad::Hooks hooks;
    hooks.deepToolbarUpdate = [run] {
        bool online = false;
        // The local can be captured by reference because onScreen waits for the block to finish.
        // If the screen has gone the block is skipped and the answer stays false.
        run->onScreen([&online](SyncViewController_iPad& screen) {
            screen.updateSyncUIWithDeepReachability();
            online = screen.got_internet;
        });
        return online;
    };
    // Reads the atomic copy, so the load can ask often without waiting for the main thread.
    hooks.isOnline = [run] { return run->online.load(); };
    hooks.cancelled = [run] { return run->cancelled.load(); };
    hooks.showProgress = [run](const QString& title, const QString& detail) {
        // Queued without waiting, so the worker goes on while the text is being updated.
        MainQueue::async(run->overlay, [title, detail](ProgressOverlay& overlay) {
            overlay.setLabelText(title);
            overlay.setDetailsLabelText(detail);
        });
    };
    hooks.importAll = [run] {
        // The import uses the main thread's context, so the worker waits for it there. The result
        // is false once the screen has gone.
        return run->onScreen([](SyncViewController_iPad& screen) { screen.importStep(); });
    };
    run->load.run(hooks);
    run->onScreen([&run](SyncViewController_iPad& screen) {
        // Must come before endStep, which reads the stop flags and the elapsed time from the
        // screen's load.
        screen.load = run->load; // the flags stay as the load left them
        screen.endStep();
    });
    // Queued behind endStep. The flags are lowered before the signal, so a listener that starts
    // another load on loadFinished is not turned away.
    MainQueue::async(run->screen, [](SyncViewController_iPad& screen) {
        if (AppDelegate* app = AppDelegate::shared())
            app->isInSyncingProcess.reset();
        screen.endBusy();
        emit screen.loadFinished();
    });
}

void SyncViewController_iPad::endBusy()
{
    m_busy = false;
    // Drops only the screen's share of the run; the worker's closure may hold it a little longer.
    m_loadRun.reset();
}

// Runs on the main thread on behalf of the worker, with the pass phrase and the disburse option
// set by startLoad.
void SyncViewController_iPad::importStep()
{
    ManagedObjectContext* context = managedObjectContext();
    if (context == nullptr)
        return;
    ReferenceDataImport::importAll(*context, load.passPhrase, load.canDisburse, report);
    // Errors do not end the step: they are gathered during the import and shown in one alert, one
    // message per line.
    if (!report.loadErrorMsg.isEmpty()) {
        auto alert = AlertController::create(
            localized(u"Error"_s),
            u"An error has ocurred: %1"_s.arg(report.loadErrorMsg.join(u'\n')));
        alert->addAction(localized(u"OK"_s), AlertController::Action::Style::Default);
        AlertPresenter::instance().present(alert);
    }
}

// Shows how the load ended. A stopped load gets an error text and an alert; a finished one gets
// its duration. It relies on the worker's copy having been handed back first.
void SyncViewController_iPad::endStep()
{
    if (load.stopped()) {
        updateSyncBadge();
        if (HUD) {
            HUD->setLabelText(localized(u"ERROR"_s));
            HUD->setDetailsLabelText(localized(u"INTERRUPTED CONNECTION"_s));
        }
        // An ended session has its own alert, because trying again over the same connection would
        // not help.
        if (load.sessionEnded())
            showEndedSessionAlert();
        else
            showInterruptedConnectionAlert();
        return;
    }
    // The conversion drops the fraction: 12.7 seconds are reported as 12, while the overlay is
    // given the full value.
    report.tot_time = qint64(load.elapsedSeconds);
    if (HUD) {
        HUD->setLabelText(u"Reload Initiated"_s);
        HUD->setDetailsLabelText(ValueText::doubleText(load.elapsedSeconds) + u" sec"_s);
    }
    updateSyncBadge();
}

void SyncViewController_iPad::showInterruptedConnectionAlert()
{
    updateSyncBadge();
    auto alert =
        AlertController::create(localized(u"INTERRUPTED CONNECTION"_s),
                                localized(u"Data sync could not complete - Please try again"_s));
    QPointer<SyncViewController_iPad> self(this);
    // OK runs a new check, so the toolbar shows the connection as it is when the alert closes.
    alert->addAction(localized(u"OK"_s), AlertController::Action::Style::Destructive, [self] {
        if (self)
            self->updateSyncUIWithDeepReachability();
    });
    AlertPresenter::instance().present(alert);
}

void SyncViewController_iPad::showEndedSessionAlert()
{
    ScreenRoutines::showEndedSessionAlert(this);
}

// Acts on the key "sync_orders" only and ignores others. It removes the orders noted when the last
// upload started its reload.
void SyncViewController_iPad::RemoveEntities(const QString& key)
{
    ManagedObjectContext* context = managedObjectContext();
    if (key != u"sync_orders"_s || context == nullptr)
        return;
    PendingUpload::removeAccepted(*context, syncOrdersToRemove);
}

// Gathers the three texts before the allocations are rebuilt at the end, so the overlay describes
// the store as it was when the button was pressed.
void SyncViewController_iPad::dspProfile()
{
    ManagedObjectContext* context = managedObjectContext();
    AppDelegate* app = AppDelegate::shared();
    if (context == nullptr || app == nullptr)
        return;
    const QString settings = DataLoadReport::settingsText(*app, textOrEmpty(globalBaseUrl));
    text = DataLoadReport::profileText(*context);
    const QString records = DataLoadReport::recordsText(*context);
    // Falls back to the application's main window when this screen is not in one. With no window
    // at all the overlay is skipped, but the rebuild still runs.
    Window* window = viewWindow() != nullptr ? viewWindow() : app->window.data();
    if (window != nullptr) {
        auto* overlay = new ProfileOverlay(window);
        overlay->setText(settings + u' ' + text + u' ' + records);
        // Nothing under it takes input (pointer, keys, a screen reader) until it closes.
        window->addModalOverlay(overlay);
        transparentView = overlay;
    }
    // Showing the overlay rebuilds the allocations from the ALLOC data file.
    AllocationImporter::popAllocDetailData(*context, textOrEmpty(storagePivot), report);
}

void SyncViewController_iPad::showAlert()
{
    QString message = DataLoadReport::message(report);
    // Only a report with 0 in both counters is stamped and recorded; a 1 in either just shows the
    // message.
    if (report.noHcpFound == 0 && report.noAllocationFound == 0) {
        // The C locale gives English month names whatever the device's language. The text lasts
        // until the next showStamps.
        if (m_view != nullptr)
            m_view->_data_stamp->setText(QLocale::c().toString(
                Clock::now().toTimeZone(Clock::timeZone()), u"MMM dd, yyyy HH:mm"_s));
        if (ManagedObjectContext* context = managedObjectContext())
            DataLoadReport::record(*context, report, Clock::now());
    }
    basicMessage(u"Data Load Complete"_s, message, u"OK"_s);
}

void SyncViewController_iPad::showAlertMessage()
{
    basicMessage(u"Error Contacting Server"_s, u"Please Check Connection And Retry"_s, u"OK"_s);
}

// Queued on the main thread, so it may be called from within another step; the badge changes after
// that step has finished.
void SyncViewController_iPad::updateSyncBadge()
{
    QPointer<SyncViewController_iPad> self(this);
    MainQueue::async([self] {
        if (self)
            ScreenRoutines::updateSyncBadge(self);
    });
}

// The screen's usual alert, which also asks for the badge to be refreshed. btnLoadHCPsClick calls
// the shared routine directly and so goes without that.
void SyncViewController_iPad::basicMessage(const QString& title, const QString& message,
                                           const QString& button)
{
    ScreenRoutines::basicMessage(this, title, message, button,
                                 ScreenRoutines::BasicMessageOption::RefreshSyncBadge);
}

// The substitute handed on is a single space, not an empty text, so callers should not test the
// result with isEmpty.
QVariant SyncViewController_iPad::stringOrEmptyString(const QVariant& value)
{
    return ScreenRoutines::stringOrEmptyString(value, QVariant(u" "_s));
}
