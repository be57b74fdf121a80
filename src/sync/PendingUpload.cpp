/*
 * Sends the waiting records one after the other from a worker thread, going to the main thread for
 * whatever touches the store or the screen. The pending list is taken once; each record is read
 * into plain bytes on the main thread, and the network call then blocks only the worker. A reply
 * that UploadAcceptance approves puts the record's reference on m_syncOrdersToRemove, and one
 * deletion after the loop takes those records out together. The stamp, the notice of what stayed,
 * the reload and the badge follow. m_cancelled, set when the overlay is found gone, ends the loop
 * and skips those last steps, but not the deletion.
 */
#include "sync/PendingUpload.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/TestKillPoint.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"
#include "store/Order.h"
#include "store/OrderVocabulary.h"
#include "store/PendingOrders.h"
#include "sync/OrderResend.h"
#include "sync/UploadAcceptance.h"

#include <QThread>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {

// Empty unless a replacement is set, and then pause() really sleeps. Set it before an upload runs,
// as the worker reads it without a lock.
PendingUpload::Sleeper& sleeper()
{
    static PendingUpload::Sleeper instance;
    return instance;
}

void pause(std::chrono::milliseconds interval)
{
    if (sleeper())
        sleeper()(interval);
    else
        QThread::msleep(static_cast<unsigned long>(interval.count()));
}

// In milliseconds; zero leaves the request's own time-out in place. Atomic because it may be set
// on another thread than the worker that reads it.
std::atomic<std::chrono::milliseconds::rep> g_callTimeout{0};

// Blocks the calling thread until the call ends, so it must stay outside the closures handed to
// the main thread.
NetworkResult upload(const QString& path, const QByteArray& body)
{
    NetworkRequest request = ServiceRequest::request(ServiceRequest::Variant::Upload,
                                                     ServiceRequest::globalBaseUrl(), path, body);
    if (const auto timeout = g_callTimeout.load(); timeout > 0)
        request.setTimeout(std::chrono::milliseconds(timeout));
    ServerTrust::applyTo(request);
    return NetworkSession::sendSynchronousDataTaskWithRequest(request);
}

} // namespace

PendingUpload::PendingUpload(Host host)
    : m_host(std::move(host))
    , m_app(AppDelegate::shared())
{}

void PendingUpload::setSleeper(Sleeper replacement)
{
    sleeper() = std::move(replacement);
}

void PendingUpload::setCallTimeout(std::chrono::milliseconds timeout)
{
    g_callTimeout.store(timeout.count());
}

FetchRequest PendingUpload::pendingListRequest()
{
    FetchRequest request = PendingOrders::fetchRequest();
    request.setSortDescriptors({SortDescriptor(u"reference"_s)});
    return request;
}

void PendingUpload::syncOrderFileSingleThread()
{
    // The run sleeps and waits for replies, which on the main thread would freeze the screen.
    Q_ASSERT(!MainQueue::isMainThread());
    // Start from nothing, so that a second run does not carry over references, counts or a
    // cancellation from the first.
    m_syncOrdersToRemove.clear();
    m_report = {};
    m_cancelled = false;
    takePendingList();
    const int n = int(m_records.size());
    for (int k = 1; k <= n && !m_cancelled; ++k) {
        if (m_records.at(k - 1).callReport)
            sendCRtoKT(k - 1);
        else
            sendOrdertoKT(k - 1);
        // Comes after the record has been dealt with: with 3 records the label reads "1 of 3" once
        // the first is done, whether or not it was accepted.
        showOnOverlay(localized(u"Sending Order"_s), u"%1 of %2"_s.arg(k).arg(n));
    }
    if (!m_cancelled)
        showProgress();
    // Test builds can end here: the server has taken the accepted records, the device still
    // holds them.
    TestKillPoint::reach(u"upload:before-removal"_s);
    // The store is the application's, not the screen's: what the server took leaves the device
    // even when the screen has gone. The rows are let go of on the store's thread.
    MainQueue::syncOnMain(m_app, [this](AppDelegate&) {
        // Also sets m_report.removed, which tellWhatStayed subtracts from the pending count, so
        // the removal has to come before the notice.
        removeAcceptedRecords();
        m_records.clear();
    });
    if (m_cancelled)
        return; // nothing of the end is left to show, and no load to start
    // Written even when some records stayed, but not for a cancelled run.
    writeStamp();
    forScreen([this] { tellWhatStayed(); });

    // The closure holds its own copies because it runs later, when this object may be gone. The
    // list names what the server accepted, even if the deletion failed and those records are still
    // in the store.
    if (m_host.startReload)
        MainQueue::async(m_host.overlay,
                         [start = m_host.startReload,
                          accepted = m_syncOrdersToRemove](ProgressOverlay&) { start(accepted); });
    forScreen([this] {
        if (m_host.updateSyncBadge)
            m_host.updateSyncBadge();
        else
            ScreenRoutines::updateSyncBadge(m_host.screen);
    });
    pause(pauseAtEnd);
}

// Because the worker waits, fn may capture the caller's locals by reference. The result says only
// that the overlay was still there, not that fn found what it looked for, which is why callers
// keep flags such as present. After the first failure later calls return false without running fn.
bool PendingUpload::forScreen(const std::function<void()>& fn)
{
    if (!m_cancelled && !MainQueue::syncOnMain(m_host.overlay, [&fn](ProgressOverlay&) { fn(); }))
        m_cancelled = true;
    return !m_cancelled;
}

// Does not wait, and does not notice a missing overlay; the next forScreen call finds that out.
void PendingUpload::showOnOverlay(const QString& title, const QString& detail)
{
    MainQueue::async(m_host.overlay, [title, detail](ProgressOverlay& overlay) {
        overlay.setLabelText(title);
        overlay.setDetailsLabelText(detail);
    });
}

void PendingUpload::takePendingList()
{
    m_records.clear();
    forScreen([this] {
        AppDelegate* app = AppDelegate::shared();
        if (app == nullptr)
            return;
        // The identities of this moment: a record saved during the upload waits for the next.
        const QList<Order> orders = ManagedObject::listAs<Order>(
            app->managedObjectContext()->executeFetchRequest(pendingListRequest()));
        // The kind of each record is settled here, on the store's thread, so the worker's loop can
        // choose the sending method without touching the managed object.
        for (const Order& order : orders)
            m_records.append(Record{order, order.status() == OrderVocabulary::statusCallReport()});
        m_report.pending = int(m_records.size());
    });
}

// Reads the order, checks the connection and sends, in that order. The first two steps run on the
// main thread and leave plain values behind, so the call itself needs no store object.
void PendingUpload::sendOrdertoKT(int index)
{
    pause(pauseBeforeEachRecord);
    QByteArray document;
    QString path;
    QString uniqueReference;
    bool present = false;
    forScreen([&] {
        // The main thread goes on working between records, so this one may have been deleted since
        // the list was taken; it is then passed over. value() gives an empty Record for a position
        // outside the list.
        const Order order(m_records.value(index).order);
        if (order.isNull() || order.isDeleted())
            return;
        present = true;
        // A Context for each document, so two orders of one run do not share an identity or a send
        // time.
        document = OrderResend::document(order, OrderResend::Context::current());
        path = OrderResend::servicePath(order);
        uniqueReference = order.unique_reference();
    });
    if (!present)
        return;
    bool reachable = false;
    if (!forScreen([&] { reachable = deepReachable(); }))
        return;
    if (!reachable) {
        ++m_report.notSent; // stays pending for the next synchronisation
        return;
    }
    // One attempt only. A refused order is not counted separately; it shows up in what
    // tellWhatStayed reports.
    const NetworkResult result = upload(path, document);
    if (UploadAcceptance::isAccepted(result))
        accept(uniqueReference);
}

// Sends the XML stored with the record as it is, with neither a rebuilt document nor the
// connection check that orders go through.
void PendingUpload::sendCRtoKT(int index)
{
    pause(pauseBeforeEachRecord);
    QByteArray body;
    QString uniqueReference;
    bool present = false;
    forScreen([&] {
        const Order order(m_records.value(index).order);
        if (order.isNull() || order.isDeleted())
            return;
        present = true;
        body = order.stored_xml();
        uniqueReference = order.unique_reference();
    });
    if (!present)
        return;
    const NetworkResult result = upload(QLatin1String(callReportPath), body);
    // A transport error is not a server error: it skips this branch and its alert and is left to
    // isAccepted. A status of 200 is not yet an acceptance either, since isAccepted still decides.
    if (!result.hasTransportError() && result.httpStatus != 200) {
        ++m_report.serverErrors;
        forScreen([this] {
            if (m_host.updateSyncBadge)
                m_host.updateSyncBadge();
            else
                ScreenRoutines::updateSyncBadge(m_host.screen);
            auto alert = AlertController::create(localized(u"Error Contacting Server"_s),
                                                 localized(u"Server Error"_s));
            alert->addAction(localized(u"OK"_s), AlertController::Action::Style::Destructive);
            AlertPresenter::instance().present(alert);
        });
        return;
    }
    if (UploadAcceptance::isAccepted(result))
        accept(uniqueReference);
}

void PendingUpload::accept(const QString& uniqueReference)
{
    // Counted before the reference is looked at, so three accepted records of which one has no
    // reference give accepted 3 but only two entries to remove.
    ++m_report.accepted;
    // Test builds can end after the server took this record and before the device knows it.
    TestKillPoint::reach(u"upload:accepted"_s);
    // A record without its own reference cannot be found again: it stays pending.
    if (!uniqueReference.isEmpty())
        m_syncOrdersToRemove.append(uniqueReference);
}

// Call it on the main thread, as sendOrdertoKT does through forScreen; the host's callback is
// promised that thread.
bool PendingUpload::deepReachable()
{
    if (m_host.deepReachable)
        return m_host.deepReachable();
    return CheckingInternet::doDeepCheckingInternetService(true) != 0;
}

void PendingUpload::showProgress()
{
    const QPointer<ProgressOverlay>& overlay = m_host.overlay;
    MainQueue::async(overlay, [](ProgressOverlay& shown) {
        shown.setMode(ProgressOverlay::Mode::Determinate);
        shown.setLabelText(localized(u"Updating Data..."_s));
    });
    // The bar runs on time, not on work done: 101 steps with 10 ms each take about a second.
    // setProgress gets a fraction, so step 25 shows as 0.25.
    for (int step = 0; step <= 100; ++step) {
        MainQueue::async(overlay,
                         [step](ProgressOverlay& shown) { shown.setProgress(step / 100.0); });
        pause(progressStepPause);
    }
    MainQueue::async(overlay, [](ProgressOverlay& shown) {
        shown.setMode(ProgressOverlay::Mode::Indeterminate);
        shown.setLabelText(localized(u"Syncing New Data..."_s));
    });
}

// Without an application object removed stays 0, and each pending record is then reported as
// staying.
void PendingUpload::removeAcceptedRecords()
{
    if (AppDelegate* app = AppDelegate::shared())
        m_report.removed = removeAccepted(*app->managedObjectContext(), m_syncOrdersToRemove);
}

// The result counts the records found and deleted, which need not equal the number of references
// passed in.
int PendingUpload::removeAccepted(ManagedObjectContext& context, const QStringList& references)
{
    if (references.isEmpty())
        return 0;
    QVariantList values;
    for (const QString& reference : references)
        values.append(reference);
    FetchRequest request(Order::entityName());
    // Only records waiting for upload: a draft or a server copy is never an upload's to delete.
    request.setPredicate(Predicate::in(u"unique_reference"_s, values) &&
                         PendingOrders::predicate());
    // Tells a failed fetch from one that found nothing. The conditions below stop at the first
    // failure, so nothing is deleted after a bad read or saved after a bad delete, and each
    // failure ends in the rollback.
    bool read = false;
    const QList<ManagedObject> accepted = context.executeFetchRequest(request, &read);
    if (read && context.deleteObjects(accepted) && context.save())
        return int(accepted.size());
    // The records stay whole and waiting, as the representative is told: no later save may
    // take the removal along (the back end answers their re-send as accepted, once).
    context.rollback();
    return 0;
}

void PendingUpload::writeStamp()
{
    const QString stamp =
        Clock::now().toTimeZone(Clock::timeZone()).toString(u"yyyy-MM-dd' 'HH:mm:ss"_s);
    // Stored before the callback is queued, so a screen that reads the default in its callback
    // finds the new stamp.
    UserDefaultKeys::lastSyncDate.write(stamp);
    UserDefaults::standard().synchronize();
    if (m_host.lastSyncStamped)
        MainQueue::async([callback = m_host.lastSyncStamped, stamp] { callback(stamp); });
}

void PendingUpload::tellWhatStayed()
{
    // Works from what was removed, not from what was accepted. With 5 pending and 4 removed it
    // says "1 of 5"; if the deletion of those 4 fails, removed is 0 and it says "5 of 5".
    const int stayed = m_report.pending - m_report.removed;
    if (stayed <= 0)
        return;
    // The records stay on the device; the representative learns the upload did not complete.
    auto alert = AlertController::create(
        localized(u"Upload Not Complete"_s),
        localized(u"%1 of %2 requests could not be uploaded. They stay on this device and will "
                  u"be sent at the next synchronization."_s)
            .arg(stayed)
            .arg(m_report.pending));
    alert->addAction(localized(u"OK"_s), AlertController::Action::Style::Destructive);
    AlertPresenter::instance().present(alert);
}
