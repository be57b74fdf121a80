#include "platform/net/NetworkCall.h"

#include "platform/net/CertificateHostName.h"
#include "platform/net/ContentDecoding.h"
#include "platform/net/UploadBody.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcNetworkCall, "kestrova.net")

namespace {

TransportError kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return TransportError::None;
    case QNetworkReply::ConnectionRefusedError:
        return TransportError::ConnectionRefused;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
        return TransportError::ConnectionClosed;
    case QNetworkReply::HostNotFoundError:
        return TransportError::HostNotFound;
    case QNetworkReply::TimeoutError:
        return TransportError::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return TransportError::TlsFailed;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return TransportError::Redirect;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
        return TransportError::Protocol;
    default:
        return TransportError::Network;
    }
}

// Qt reports an HTTP status of 4xx/5xx as an error too; those are responses, not transport errors.
bool isStatusError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::ContentReSendError)
        return false;
    const int code = static_cast<int>(error);
    return (code >= QNetworkReply::ContentAccessDenied &&
            code <= QNetworkReply::UnknownContentError) ||
           (code >= QNetworkReply::InternalServerError &&
            code <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProtocolUnknownError;
}

int milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
        duration.count(), 1, std::numeric_limits<int>::max()));
}

} // namespace

NetworkCall::NetworkCall(NetworkRequest request, QSslConfiguration tls, Completion completion,
                         QObject* parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_tls(std::move(tls))
    , m_completion(std::move(completion))
{}

NetworkCall::~NetworkCall()
{
    if (m_reply)
        m_reply->disconnect(this);
    complete(NetworkResult::failure(TransportError::Cancelled));
}

void NetworkCall::start()
{
    m_manager = new QNetworkAccessManager(this);
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    m_manager->setCache(nullptr);
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkRequest request(m_request.url);
    for (const NetworkRequest::Header& header : std::as_const(m_request.headers)) {
        // A null value would remove the header; an empty one is sent as empty.
        request.setRawHeader(header.first,
                             header.second.isNull() ? QByteArray("", 0) : header.second);
    }
    // Qt would ask for compressed bodies by itself and hand on one that does not decode as if it
    // were the reply; every call asks for the body as it is instead.
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));
    request.setSslConfiguration(m_tls);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // HTTP/2 may start a request before a handler of the encrypted signal can refuse the server;
    // over HTTP/1.1 nothing is sent until that handler has returned.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Time-outs are ours (below), so that they are told apart from other aborts.
    request.setTransferTimeout(0);

    // Qt would write a request again after a dropped connection; a body that cannot rewind
    // (except for a redirect) makes that attempt fail, so nothing is ever sent twice.
    m_body = new UploadBody(m_request.body, this);
    m_body->setRewindCheck([this] { return followingRedirect(); });
    if (m_request.method == "POST")
        m_reply = m_manager->post(request, m_body);
    else
        m_reply = m_manager->sendCustomRequest(request, m_request.method, m_body);

    m_inactivityTimer = new QTimer(this);
    m_inactivityTimer->setSingleShot(true);
    m_inactivityTimer->setInterval(milliseconds(m_request.inactivityTimeout));
    connect(m_inactivityTimer, &QTimer::timeout, this,
            [this] { abortWith(TransportError::TimedOut); });
    m_totalTimer = new QTimer(this);
    m_totalTimer->setSingleShot(true);
    m_totalTimer->setInterval(milliseconds(m_request.totalTimeout));
    connect(m_totalTimer, &QTimer::timeout, this, [this] { abortWith(TransportError::TimedOut); });

    connect(m_reply, &QNetworkReply::encrypted, this, &NetworkCall::checkLeafCertificate);
    connect(m_reply, &QNetworkReply::sslErrors, this, [](const QList<QSslError>& errors) {
        // Never ignored: the handshake fails and the call ends with a TLS error.
        for (const QSslError& error : errors)
            qCWarning(lcNetworkCall) << "certificate refused:" << error.errorString();
    });
    connect(m_reply, &QNetworkReply::uploadProgress, this, &NetworkCall::restartInactivityTimer);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &NetworkCall::restartInactivityTimer);
    connect(m_reply, &QNetworkReply::redirected, this, [this] {
        m_redirectStatusUsed = true;
        m_received.clear();
        restartInactivityTimer();
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkCall::takeBody);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_redirectStatusUsed = false;
        restartInactivityTimer();
    });
    connect(m_reply, &QNetworkReply::finished, this, &NetworkCall::finish);

    m_inactivityTimer->start();
    m_totalTimer->start();
    if (m_reply->isFinished())
        finish();
}

void NetworkCall::cancel()
{
    abortWith(TransportError::Cancelled);
    complete(NetworkResult::failure(TransportError::Cancelled));
}

void NetworkCall::abortWith(TransportError reason)
{
    if (m_completed || m_abortReason)
        return;
    m_abortReason = reason;
    if (m_reply)
        m_reply->abort();
}

void NetworkCall::checkLeafCertificate()
{
    restartInactivityTimer();
    if (!m_reply)
        return;
    // Runs for every call, before any byte of the request is sent: the host must be one the
    // certificate's alternative names list, whatever its common name says.
    const QSslCertificate certificate = m_reply->sslConfiguration().peerCertificate();
    const QString host = m_reply->url().host(QUrl::EncodeUnicode);
    if (!CertificateHostName::matches(certificate, host)) {
        qCWarning(lcNetworkCall) << "server refused: its certificate does not name" << host;
        abortWith(TransportError::TlsFailed);
        return;
    }
    if (!m_request.leafCertificateCheck)
        return;
    const QByteArray leaf = certificate.toDer();
    if (!m_request.leafCertificateCheck(leaf)) {
        qCWarning(lcNetworkCall) << "server refused by the leaf-certificate check:"
                                 << m_request.url.host();
        abortWith(TransportError::ServerTrustRefused);
    }
}

bool NetworkCall::followingRedirect() const
{
    // The status of a redirect stays on the reply while the redirected request runs; once that
    // redirect has been followed, the status no longer allows a rewind.
    if (!m_reply || m_redirectStatusUsed)
        return false;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void NetworkCall::restartInactivityTimer()
{
    if (m_inactivityTimer != nullptr && !m_completed)
        m_inactivityTimer->start();
}

void NetworkCall::takeBody()
{
    if (!m_reply)
        return;
    if (m_received.capacity() == 0) {
        // The announced length is reserved at once (within the limit a body may reach), so the
        // body grows in place instead of being copied as it doubles.
        bool known = false;
        const qint64 announced =
            m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > 0)
            m_received.reserve(qsizetype(std::min(announced, m_request.decodedBodyLimit)));
    }
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    const qsizetype at = m_received.size();
    m_received.resize(at + qsizetype(available));
    const qint64 read = m_reply->read(m_received.data() + at, available);
    m_received.resize(at + qsizetype(std::max<qint64>(read, 0)));
}

void NetworkCall::finish()
{
    if (m_completed || !m_reply)
        return;
    NetworkResult result = resultFromReply();
    if (result.hasTransportError())
        qCWarning(lcNetworkCall) << "web call ended with a transport error:"
                                 << NetworkResult::kindName(result.transportError)
                                 << m_request.url.host();
    complete(std::move(result));
    deleteLater();
}

NetworkResult NetworkCall::resultFromReply()
{
    if (m_abortReason)
        return NetworkResult::failure(*m_abortReason);
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (error != QNetworkReply::NoError && !(status.isValid() && isStatusError(error)))
        return NetworkResult::failure(kindOf(error));
    if (!status.isValid())
        return NetworkResult::failure(TransportError::Protocol);

    NetworkResult result;
    result.httpStatus = status.toInt();
    const QList<QNetworkReply::RawHeaderPair>& pairs = m_reply->rawHeaderPairs();
    for (const QNetworkReply::RawHeaderPair& pair : pairs) {
        // Qt joins repeated Set-Cookie headers with line feeds, which no cookie can contain.
        if (pair.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0) {
            const QList<QByteArray> values = pair.second.split('\n');
            for (const QByteArray& value : values)
                result.headers.append({pair.first, value});
        } else {
            result.headers.append({pair.first, pair.second});
        }
    }
    takeBody();
    const QByteArray body = std::exchange(m_received, QByteArray());
    const QByteArray coding = m_reply->rawHeader(QByteArrayLiteral("Content-Encoding"));
    if (coding.isEmpty()) {
        result.body = body;
        return result;
    }
    // A server may compress all the same: decode it, or count it as no readable reply.
    std::optional<QByteArray> decoded =
        ContentDecoding::decode(coding, body, m_request.decodedBodyLimit);
    if (!decoded) {
        qCWarning(lcNetworkCall) << "reply body in a coding that does not decode or is too large:"
                                 << coding << m_request.url.host();
        return NetworkResult::failure(TransportError::Protocol);
    }
    result.body = std::move(*decoded);
    return result;
}

void NetworkCall::complete(NetworkResult result)
{
    if (m_completed)
        return;
    m_completed = true;
    if (m_inactivityTimer != nullptr)
        m_inactivityTimer->stop();
    if (m_totalTimer != nullptr)
        m_totalTimer->stop();
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(std::move(result));
}
