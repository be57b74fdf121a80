#pragma once

#include "platform/net/NetworkResult.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <optional>

// The connectivity gate every screen asks before a web call: the reachability of the
// production host, the user's choice to work offline where the client allows it, and, on
// request, a short probe of the production site that proves the connection.
class CheckingInternet
{
public:
    // 0 not reachable, 1 mobile data, 2 Wi-Fi (callers only tell 0 from the others).
    static int doDeepCheckingInternetService(bool deepCheck);
    // Runs the probe and records its outcome in the process-wide flags.
    static void executeChekingRequest();
    // The probe's reply body, or none; result receives the whole outcome.
    std::optional<QByteArray> sendSynchronousRequest(NetworkResult* result);
    static void dismiss();

    // The main thread waits for the probe in sleeps of this length, at most maxTries of them:
    // about 6 s in all (the probe's own 5 s time-outs end it before).
    static constexpr std::chrono::milliseconds pollInterval{1000};
    static constexpr int maxTries = 6;
    static constexpr std::chrono::milliseconds dismissDelay{400};

    // Tests replace the sleep to count the waits.
    using Sleeper = std::function<void(std::chrono::milliseconds)>;
    static void setSleeper(Sleeper sleeper);
};
