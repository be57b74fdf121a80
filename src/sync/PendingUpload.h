#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>

class AppDelegate;
class ManagedObjectContext;
class ProgressOverlay;
class ViewController;

// The upload of the records waiting on this device (orders and disbursements saved offline or
// refused, call reports) at the start of a synchronisation: each is sent once, the accepted ones
// are removed, the last-sync stamp is written and the reference-data load is started. Made on
// the main thread, run on the worker thread of the synchronisation screen's progress overlay,
// which the worker's closure keeps it for; every store access and every alert is handed to the
// main thread, the worker waiting for it. The upload belongs to its overlay: once the overlay
// has gone (with its screen), every hand-off for the screen is cancelled, no further record is
// sent, and the upload ends after removing the records the server accepted.
class PendingUpload
{
public:
    // What the synchronisation screen lends the upload. Every callback runs on the main thread.
    struct Host
    {
        QPointer<ViewController> screen;     // alerts and the Sync badge
        QPointer<ProgressOverlay> overlay;   // the overlay whose worker runs the upload
        std::function<bool()> deepReachable; // the deep toolbar update; true when online
        std::function<void(const QString& stamp)> lastSyncStamped; // show the new stamp
        // Start the reference-data load, given the accepted records' unique_reference values.
        std::function<void(const QStringList& accepted)> startReload;
        std::function<void()> updateSyncBadge; // refresh the Sync badge
    };

    // What one upload did, for the screen and the tests.
    struct Report
    {
        int pending = 0;      // records in the list when the upload started
        int accepted = 0;     // records the server accepted
        int removed = 0;      // records removed from the store
        int notSent = 0;      // orders skipped because the connection was gone
        int serverErrors = 0; // call reports answered with a status other than 200
    };

    explicit PendingUpload(Host host); // main thread

    // The whole upload, on the calling worker thread (never the main thread).
    void syncOrderFileSingleThread();
    // Re-sends the order or disbursement at that position of the pending list.
    void sendOrdertoKT(int index);
    // Uploads the call report at that position of the pending list.
    void sendCRtoKT(int index);

    QStringList syncOrdersToRemove() const { return m_syncOrdersToRemove; }
    Report report() const { return m_report; }

    // The pending list: OFFLINE and ERROR orders by reference ascending, so records saved
    // offline ("999999999") go before refused ones ("ERROR").
    static FetchRequest pendingListRequest();
    // Deletes the pending records with one of these unique_reference values and saves; the
    // number removed (0 when the save failed: they stay, and the back end knows a re-send).
    static int removeAccepted(ManagedObjectContext& context, const QStringList& references);

    static constexpr std::chrono::milliseconds pauseBeforeEachRecord{1000};
    static constexpr std::chrono::milliseconds progressStepPause{10};
    static constexpr std::chrono::milliseconds pauseAtEnd{1000};
    static constexpr const char* callReportPath = "CreateCallReport";

    // Tests replace the pauses and shorten the calls' time-out (zero: the usual one).
    using Sleeper = std::function<void(std::chrono::milliseconds)>;
    static void setSleeper(Sleeper sleeper);
    static void setCallTimeout(std::chrono::milliseconds timeout);

private:
    struct Record
    {
        ManagedObject order; // main thread only
        bool callReport = false;
    };

    void takePendingList();
    void accept(const QString& uniqueReference);
    void removeAcceptedRecords();
    void writeStamp();
    void tellWhatStayed();
    void showProgress();
    bool deepReachable();
    // Runs fn on the main thread while the overlay exists, waiting; false (and the upload is
    // cancelled) once it has gone.
    bool forScreen(const std::function<void()>& fn);
    // The overlay's title and detail line, if it still exists then.
    void showOnOverlay(const QString& title, const QString& detail);

    Host m_host;
    QPointer<AppDelegate> m_app; // the store's owner, which the removal needs
    bool m_cancelled = false;    // worker only
    QList<Record> m_records;
    QStringList m_syncOrdersToRemove;
    Report m_report;
};
