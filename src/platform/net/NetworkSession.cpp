/*
 * Turns a request into a call on the network thread and, for blocking callers, waits for its
 * result. A request that passes the checks is queued with its TLS settings to the network thread's
 * context object, where a NetworkCall is created and started. The completion travels in a shared
 * guard, so a queued start that is dropped still reports a result. The blocking form builds on the
 * asynchronous one: its completion stores the result and releases the semaphore on which the
 * caller waits.
 */
#include "platform/net/NetworkSession.h"

#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/TestKillPoint.h"
#include "platform/net/NetworkCall.h"
#include "platform/net/NetworkThread.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>

#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcNetworkSession, "kestrova.net")

namespace {

// Shared by the waiting thread and the network thread; the semaphore orders the result's
// writing before its reading.
struct PendingCall
{
    NetworkResult result;
    QSemaphore done;
    std::atomic<bool> completed{false};

    void complete(NetworkResult value)
    {
        // Only the first completion counts: a later one neither overwrites the result nor releases
        // the semaphore again.
        if (completed.exchange(true))
            return;
        result = std::move(value);
        done.release();
    }
};

// Completes the call as cancelled when its queued start is dropped unrun (the thread stopped).
struct StartGuard
{
    // Emptied by the queued start when it takes the completion over; if still set at destruction,
    // the start never ran.
    NetworkSession::Completion completion;
    StartGuard() = default;
    // A copy would hold the same completion and run it a second time.
    StartGuard(const StartGuard&) = delete;
    StartGuard& operator=(const StartGuard&) = delete;
    ~StartGuard()
    {
        if (completion)
            completion(NetworkResult::failure(TransportError::Cancelled));
    }
};

QMutex g_observerMutex;
NetworkSession::WaitObserver g_waitObserver;

// Accepts ASCII letters, digits and the listed marks whatever the locale: "X-Id" passes, "X Id"
// and an empty name do not.
bool isToken(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && QByteArrayView("!#$%&'*+-.^_`|~").indexOf(c) < 0)
            return false;
    }
    return true;
}

} // namespace

const char* NetworkSession::refusalReason(const NetworkRequest& request)
{
    if (!request.url.isValid() || request.url.scheme() != QLatin1String("https") ||
        request.url.host().isEmpty())
        return "not an https URL";
    for (const NetworkRequest::Header& header : request.headers) {
        if (!isToken(header.first))
            return "a header name that is not a token";
        // A line break in a value would end the header line early, and the rest would be read as
        // another header.
        if (header.second.contains('\r') || header.second.contains('\n') ||
            header.second.contains('\0'))
            return "a header value with CR, LF or NUL";
    }
    if (!isToken(request.method))
        return "a method that is not a token";
    return nullptr;
}

NetworkResult NetworkSession::sendSynchronousDataTaskWithRequest(const NetworkRequest& request)
{
    if (NetworkThread::isCurrentThread()) {
        qCCritical(lcNetworkSession) << "a blocking web call on the network thread would never end";
        return NetworkResult::failure(TransportError::InvalidRequest);
    }
    // Shared, because the completion may still be inside release() on the network thread when the
    // waiting caller has already returned.
    auto pending = std::make_shared<PendingCall>();
    startDataTask(request,
                  [pending](NetworkResult result) { pending->complete(std::move(result)); });
    WaitObserver observer;
    {
        QMutexLocker lock(&g_observerMutex);
        // Copied so that the observer runs without the lock and may itself call setWaitObserver
        // without a deadlock.
        observer = g_waitObserver;
    }
    if (observer)
        observer(request);
    // Does not wait if the call was refused or has already ended, as the semaphore keeps the
    // earlier release.
    pending->done.acquire();
    return std::move(pending->result);
}

void NetworkSession::startDataTask(const NetworkRequest& request, Completion completion)
{
    // Comes before the checks, so refused requests are counted too.
    TestKillPoint::count(TestKillPoint::Counted::Request);
    if (const char* reason = refusalReason(request)) {
        qCWarning(lcNetworkSession) << "web call refused unsent:" << reason;
        completion(NetworkResult::failure(TransportError::InvalidRequest));
        return;
    }
    QObject* context = NetworkThread::context();
    if (context == nullptr) {
        qCWarning(lcNetworkSession) << "web call without a running network thread";
        completion(NetworkResult::failure(TransportError::Cancelled));
        return;
    }
    auto guard = std::make_shared<StartGuard>();
    guard->completion = std::move(completion);
    // Built on the calling thread, which also reads the extra CA file again for each call.
    const QSslConfiguration tls = tlsConfiguration();
    QMetaObject::invokeMethod(
        context,
        [context, request, tls, guard] {
            // Taking the completion out empties the guard, so its destructor does not report a
            // cancellation as well. A plain move would leave the guard's function in an
            // unspecified state.
            Completion call = std::exchange(guard->completion, nullptr);
            if (!call)
                return;
            auto* networkCall = new NetworkCall(request, tls, std::move(call), context);
            networkCall->start();
        },
        Qt::QueuedConnection);
}

void NetworkSession::setWaitObserver(WaitObserver observer)
{
    QMutexLocker lock(&g_observerMutex);
    g_waitObserver = std::move(observer);
}

QSslConfiguration NetworkSession::tlsConfiguration()
{
    // Loading the system's list is slow; it does not change while the application runs.
    static const QList<QSslCertificate> systemCertificates =
        QSslConfiguration::systemCaCertificates();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Depth 0 makes Qt check the whole chain the peer presents.
    tls.setPeerVerifyDepth(0);
    tls.setCaCertificates(systemCertificates + extraCaCertificates());
    return tls;
}

// Without the setting, or with a file that cannot be read or holds no certificate, the list is
// empty and calls go on with the system's certificates alone.
QList<QSslCertificate> NetworkSession::extraCaCertificates()
{
    const QString path = InstallationSettings::instance().text(QLatin1String(caCertificatesKey));
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcNetworkSession)
            << "the CA certificate file of the settings cannot be read:" << path;
        return {};
    }
    const QByteArray bytes = file.readAll();
    // The content decides the format, not the file's name: DER is tried only when PEM finds
    // nothing.
    QList<QSslCertificate> certificates = QSslCertificate::fromData(bytes, QSsl::Pem);
    if (certificates.isEmpty())
        certificates = QSslCertificate::fromData(bytes, QSsl::Der);
    if (certificates.isEmpty())
        qCWarning(lcNetworkSession)
            << "the CA certificate file of the settings holds no certificate:" << path;
    return certificates;
}
