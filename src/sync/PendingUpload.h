#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>

class ManagedObjectContext;
class ProgressOverlay;
class ViewController;

// The upload of the records waiting on this device (orders and disbursements saved offline or
// refused, call reports) at the start of a synchronisation: each is sent once, the accepted ones
// are removed, the last-sync stamp is written and the reference-data load is started. Runs on
// the worker thread of the synchronisation screen's progress overlay; every store access and
// every alert is handed to the main thread, the worker waiting for it.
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
        std::function<void()> startReload;                         // start the reference-data load
        std::function<void()> updateSyncBadge;                     // refresh the Sync badge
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

    explicit PendingUpload(Host host);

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

    Host m_host;
    QList<Record> m_records;
    QStringList m_syncOrdersToRemove;
    Report m_report;
};
