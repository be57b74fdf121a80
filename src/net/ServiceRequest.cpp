/*
 * Builds the POST requests the app sends, leaving the sending to others. One function turns a
 * variant into headers, cookie and time-out, and the public helpers choose the variant and
 * address. The cookie comes from a replaceable provider or, without one, from the keychain, and is
 * looked up anew for each request that carries it.
 */
#include "net/ServiceRequest.h"

#include "app/ServiceAddress.h"
#include "app/UserDefaultKeys.h"
#include "net/ServerTrust.h"
#include "security/KeychainItemWrapper.h"

#include <QJsonDocument>
#include <QMutex>

namespace {

QMutex& providerMutex()
{
    static QMutex mutex;
    return mutex;
}

ServiceRequest::CookieProvider& provider()
{
    static ServiceRequest::CookieProvider instance;
    return instance;
}

} // namespace

void ServiceRequest::setCookieProvider(CookieProvider cookieProvider)
{
    QMutexLocker lock(&providerMutex());
    provider() = std::move(cookieProvider);
}

QString ServiceRequest::cookie()
{
    // The provider is copied under the lock and called outside it. The mutex is not recursive, so
    // a provider that called setCookieProvider while it was held would deadlock, and a slow one
    // would hold up other threads.
    CookieProvider current;
    {
        QMutexLocker lock(&providerMutex());
        current = provider();
    }
    if (current)
        return current();
    // The cookie of the last online sign-in, read through a fresh wrapper for every call.
    KeychainItemWrapper item{QLatin1String(KeychainItemWrapper::utilitiesIdentifier)};
    return QString::fromUtf8(item.objectForKey(kSecAttrComment).toByteArray());
}

NetworkRequest ServiceRequest::request(Variant variant, const QString& baseUrl, const QString& path,
                                       const QByteArray& body)
{
    NetworkRequest request;
    request.method = QByteArrayLiteral("POST");
    request.url = ServiceAddress::serviceUrl(baseUrl, path);
    request.body = body;
    const bool json = variant == Variant::Json || variant == Variant::Account;
    const QByteArray contentType = json ? QByteArrayLiteral("application/json")
                                        : QByteArrayLiteral("text/html; charset=utf-8");
    request.setHeader(QByteArrayLiteral("Content-Type"), contentType);
    request.setHeader(QByteArrayLiteral("Accept"), contentType);
    // Account and Probe requests go out without a cookie, so building them does not touch the
    // keychain.
    if (variant == Variant::Json || variant == Variant::Upload)
        request.setHeader(QByteArrayLiteral("Cookie"), cookie().toUtf8());
    request.setTimeout(variant == Variant::Probe ? probeTimeout : callTimeout);
    return request;
}

NetworkRequest ServiceRequest::jsonServiceRequestWithPath(const QString& path,
                                                          const std::optional<QJsonObject>& body)
{
    // No body sends zero bytes, whereas an empty object still sends a pair of braces.
    return request(Variant::Json, globalBaseUrl(), path, body ? jsonBody(*body) : QByteArray());
}

NetworkRequest ServiceRequest::probeRequest()
{
    // Always aimed at production, whatever base address is stored for the user's other calls.
    NetworkRequest probe = request(Variant::Probe, ServiceAddress::productionBaseUrl(),
                                   QLatin1String(ServiceAddress::probePath));
    // request() does not add the trust rule itself, so it is added here.
    ServerTrust::applyTo(probe);
    return probe;
}

QByteArray ServiceRequest::jsonBody(const QJsonObject& body, JsonLayout layout)
{
    return QJsonDocument(body).toJson(layout == JsonLayout::Compact ? QJsonDocument::Compact
                                                                    : QJsonDocument::Indented);
}

QString ServiceRequest::globalBaseUrl()
{
    // An address that was never stored reads as an empty string.
    return UserDefaultKeys::globalBaseUrl.read().value_or(QString());
}
