#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/ui/ViewController.h"
#include "sync/LoadReport.h"
#include "sync/ReferenceDataLoad.h"

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AlertController;
class FetchedResultsController;
class ManagedObjectContext;
class OrientationFollower;
class ProgressOverlay;
class ReachabilityMonitor;
class SyncView;

// The Sync tab: whether the server can be reached, when reference data was last loaded, the
// orders waiting for upload, and the synchronisation (upload, then a full reload) from the
// toolbar's Sync item or the automatic prompt, the full reload alone from "Reload", the
// settings and profile overlay and the data-load report. The rules live in ReferenceDataLoad,
// ReferenceDataImport, the importers, PendingOrderList and DataLoadReport; this screen holds the
// state they share and shows the outcome.
class SyncViewController_iPad : public ViewController
{
    Q_OBJECT
public:
    explicit SyncViewController_iPad(QWidget* parent = nullptr);
    ~SyncViewController_iPad() override;

    SyncView* view() const { return m_view; }

    // State (the names the other routines use).
    std::atomic<bool> got_internet{false};
    OptionalText globalBaseUrl;
    OptionalText globalClientId;
    OptionalText globalClientOptionCanDisburse;
    OptionalText storagePivot;
    QPointer<ReachabilityMonitor> hostReachability;
    QPointer<ProgressOverlay> HUD;
    QStringList syncOrdersToRemove;
    LoadReport report;      // loadErrorMsg and the tot_* counters
    ReferenceDataLoad load; // run flags, baseurl, urlsvc, url
    QString text;
    QPointer<QWidget> transparentView;

    ManagedObjectContext* managedObjectContext() const;
    FetchedResultsController* fetchedResultsController();

    // Connectivity and the toolbar.
    void reachabilityChanged(ReachabilityMonitor* monitor);
    void updateSyncUIWithReachability(bool deep);
    void updateSyncUIWithDeepReachability() { updateSyncUIWithReachability(true); }
    void updateSyncUIWithNormalReachability() { updateSyncUIWithReachability(false); }
    // A turn of the window, followed while the screen is in view and caught up on as it comes
    // into view: the automatic prompt before (the appearance's own check, run again), the Sync
    // item as wide as the screen after.
    void willRotateToInterfaceOrientation();
    void didRotateFromInterfaceOrientation();

    // Synchronisation and reload. A load or an upload belongs to its run, not to this screen:
    // the screen going stops the run at its next step, and nothing of the run comes back here.
    void executeSyncingProcess();
    void btnLoadHCPsClick();
    void manualReload();
    void showInterruptedConnectionAlert();
    void showEndedSessionAlert();
    // One load or upload at a time: while busy a second start is refused and no prompt shows.
    bool isBusy() const { return m_busy; }

    // The orders the server accepted during an upload ("sync_orders") are deleted.
    void RemoveEntities(const QString& key);

    // Reports.
    void dspProfile();
    void showAlert();
    void showAlertMessage();
    void RmvOrdersClick() {}
    void onClick_SyncButton() {}
    void sendXMLtoS3(const QByteArray& body) { Q_UNUSED(body) }
    void sendBADRESPONSEtoS3(const QByteArray& reply) { Q_UNUSED(reply) }

    void updateSyncBadge();
    void basicMessage(const QString& title, const QString& message, const QString& button);
    static QVariant stringOrEmptyString(const QVariant& value);

    // The number of orders in the pending list.
    int pendingOrderCount();
    // The current automatic prompt, if one shows.
    AlertController* autoSyncPrompt() const { return m_prompt.lock().get(); }

signals:
    // A load ended (complete or stopped), after its end step.
    void loadFinished();
    void pendingListReloaded();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    // One load as its worker sees it (see the source).
    struct LoadRun;
    // The load's driver: downloads, imports, the end step; on the load overlay's worker.
    static void grabDataFileSemaphore(const std::shared_ptr<LoadRun>& run);

    void takeCopies();
    void startLoad(const QString& overlayTitle);
    void runUpload();
    void endStep();
    void importStep();
    void showStamps();
    void reloadPendingList();
    // Reports a pending list that has just become unreadable.
    void noteListRead();
    // The number of pending orders, read again when the last read failed; absent (and the
    // user told) when they cannot be read.
    std::optional<int> readPendingOrders();
    void presentAutoSyncPrompt();
    void endBusy();
    QString documentsPath() const;

    SyncView* m_view = nullptr;
    FetchedResultsController* m_fetchedResultsController = nullptr;
    bool m_busy = false;
    bool m_observing = false;
    bool m_listUnreadable = false;
    OrientationFollower* m_orientationFollower;
    std::weak_ptr<AlertController> m_prompt;
    std::shared_ptr<LoadRun> m_loadRun; // the load running now
};
