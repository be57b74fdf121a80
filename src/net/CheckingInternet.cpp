/*
 * Decides whether a web call may go ahead, from the cheapest answer to the dearest: the monitor's
 * status, the offline flag, then a blocking probe. The probe runs as an asynchronous task while
 * the caller sleeps and polls a shared state. Its outcome goes into the flags of AppDelegate,
 * where the next call finds it.
 */
#include "net/CheckingInternet.h"

#include "app/AppDelegate.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Localization.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"

#include <QMutex>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {
CheckingInternet::Sleeper& sleeper()
{
    static CheckingInternet::Sleeper instance;
    return instance;
}

void sleepFor(std::chrono::milliseconds interval)
{
    // An empty replacement brings the real sleep back.
    if (sleeper())
        sleeper()(interval);
    else
        QThread::msleep(static_cast<unsigned long>(interval.count()));
}

// Without a monitor the network counts as reachable.
int currentStatus(const AppDelegate& app)
{
    return app.mainReachability != nullptr ? app.mainReachability->currentReachabilityStatus()
                                           : ReachabilityMonitor::ReachableViaWiFi;
}

// What the probe's completion hands to the waiting main thread.
struct ProbeState
{
    // The release store and the acquire load on this flag are what make the plain result field
    // readable from the waiting thread.
    std::atomic<bool> done{false};
    NetworkResult result; // written before done is set, read after it is seen
};
} // namespace

void CheckingInternet::setSleeper(Sleeper replacement)
{
    sleeper() = std::move(replacement);
}

int CheckingInternet::doDeepCheckingInternetService(bool deepCheck)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return ReachabilityMonitor::ReachableViaWiFi;
    const int status = currentStatus(*app);
    if (app->offlineModeAllowed != QStringLiteral("YES"))
        return status;
    // After a failed probe this answers 0 at once, without probing again, until the flag is
    // cleared.
    if (app->workingInOfflineMode)
        return 0;
    if (status == 0 || !deepCheck)
        return status;

    StatusOverlay::showWithStatus(localized(QStringLiteral("Updating network status")));
    // The main thread blocks next: paint the overlay now, without running the event loop.
    if (Window* window = Window::keyWindow())
        window->repaint();
    executeChekingRequest();
    // The timer fires only once the caller is back in the event loop.
    QTimer::singleShot(dismissDelay, [] { dismiss(); });
    return app->networkStatus;
}

void CheckingInternet::executeChekingRequest()
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return;
    // The baseline for a successful probe, which leaves it as it is; a failed one overwrites it
    // with 0.
    app->networkStatus = currentStatus(*app);
    CheckingInternet gate;
    NetworkResult result;
    const std::optional<QByteArray> body = gate.sendSynchronousRequest(&result);
    if (result.hasTransportError() || !body) {
        app->isInternetReachable = false;
        app->workingInOfflineMode = true;
        app->networkStatus = 0;
    } else {
        // Any reply counts: the status and the content are not examined.
        app->isInternetReachable = true;
        app->workingInOfflineMode = false;
    }
}

std::optional<QByteArray> CheckingInternet::sendSynchronousRequest(NetworkResult* result)
{
    // Shared ownership lets a completion that comes after the wait was given up still write to
    // live memory.
    auto state = std::make_shared<ProbeState>();
    NetworkSession::startDataTask(ServiceRequest::probeRequest(), [state](NetworkResult outcome) {
        state->result = std::move(outcome);
        state->done.store(true, std::memory_order_release);
    });
    // The flag is tested before each sleep and once more after the last. A reply after 1.2 s is
    // noticed at 2 s, when the second sleep ends.
    for (int tries = 0; !state->done.load(std::memory_order_acquire); ++tries) {
        if (tries == maxTries) {
            // Never reached while the probe's own time-outs hold; a bound all the same.
            *result = NetworkResult::failure(TransportError::TimedOut);
            return std::nullopt;
        }
        sleepFor(pollInterval);
    }
    *result = state->result;
    if (result->hasTransportError())
        return std::nullopt;
    return result->body;
}

void CheckingInternet::dismiss()
{
    StatusOverlay::dismiss();
}
