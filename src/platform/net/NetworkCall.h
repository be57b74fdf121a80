#pragma once

#include "platform/net/NetworkRequest.h"
#include "platform/net/NetworkResult.h"

#include <QObject>
#include <QPointer>
#include <QSslConfiguration>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class UploadBody;

// One web call on the network thread: its own access manager (fresh cookie jar, no cache), the
// leaf check on the encrypted signal, both time-outs, and exactly one completion on every outcome.
class NetworkCall : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(NetworkResult)>;

    // Lives on the network thread: construct, start and destroy it there.
    NetworkCall(NetworkRequest request, QSslConfiguration tls, Completion completion,
                QObject* parent);
    ~NetworkCall() override;

    void start();
    // Ends the call at once with a cancelled result.
    void cancel();

private:
    void abortWith(TransportError reason);
    void checkLeafCertificate();
    bool followingRedirect() const;
    void restartInactivityTimer();
    void takeBody();
    void finish();
    NetworkResult resultFromReply();
    void complete(NetworkResult result);

    NetworkRequest m_request;
    QSslConfiguration m_tls;
    Completion m_completion;
    QNetworkAccessManager* m_manager = nullptr;
    UploadBody* m_body = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_inactivityTimer = nullptr;
    QTimer* m_totalTimer = nullptr;
    // The reply body as it arrives, taken from the reply at once: the reply then never holds
    // more than what came since, and a large body is not held twice at the end.
    QByteArray m_received;
    std::optional<TransportError> m_abortReason;
    bool m_redirectStatusUsed = false;
    bool m_completed = false;
};
