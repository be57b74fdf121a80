#pragma once

#include "platform/net/NetworkRequest.h"
#include "platform/net/NetworkResult.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <functional>

// The request-and-wait step of every web call: the call runs on the network thread and the
// calling thread blocks, without running its own event loop, until the call's completion has
// run there, on every outcome.
class NetworkSession
{
public:
    // Installation setting: a PEM (or DER) file of further CA certificates trusted besides the
    // system's, e.g. the development back end's own CA.
    static constexpr const char* caCertificatesKey = "net/caCertificates";

    using Completion = std::function<void(NetworkResult)>;
    // Sees each blocking call on the calling thread just before that thread starts to wait.
    using WaitObserver = std::function<void(const NetworkRequest&)>;

    // Blocks the calling thread until the call has ended; never call it on the network thread.
    // A request that is not https or carries a header with a line break is refused unsent.
    static NetworkResult sendSynchronousDataTaskWithRequest(const NetworkRequest& request);

    // Starts the call and returns at once. The completion runs exactly once: on the network
    // thread, or on the calling thread before this returns when the request is refused unsent.
    static void startDataTask(const NetworkRequest& request, Completion completion);

    // The TLS settings of every call: TLS 1.2 or later, peer and host name verified against the
    // system's CA certificates and those of the setting.
    static QSslConfiguration tlsConfiguration();
    static QList<QSslCertificate> extraCaCertificates();

    // Why a request would be refused unsent, or nullptr.
    static const char* refusalReason(const NetworkRequest& request);

    // Tests: what the caller's screen shows at the moment its thread begins to wait can only be
    // read then, on that thread. nullptr removes the observer.
    static void setWaitObserver(WaitObserver observer);
};
