/*
 * Signs in and fetches the orders with the application's own request code, which works through
 * process-wide settings and a process-wide cookie provider. Both are overwritten and then cleared,
 * so a caller must set its own again afterwards.
 */
#include "support/ServerOrders.h"

#include "login/SignInRules.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/NetworkSession.h"
#include "support/DevServerProcess.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

std::optional<QJsonArray> ServerOrders::download(const DevServerProcess& server,
                                                 const QString& user, const QString& password)
{
    InstallationSettings& settings = InstallationSettings::instance();
    settings.clear();
    settings.setValue(QLatin1String(NetworkSession::caCertificatesKey), server.caFile());
    const QString base = server.baseUrl().toString();
    const NetworkResult signIn =
        NetworkSession::sendSynchronousDataTaskWithRequest(ServiceRequest::request(
            ServiceRequest::Variant::Account, base, u"Account/SignIn"_s,
            ServiceRequest::jsonBody(QJsonObject{
                {u"UserName"_s, user}, {u"Password"_s, password}, {u"returnUrl"_s, u"Mobile"_s}})));
    const OptionalText cookie = SignInRules::cookieText(signIn.headerValues("Set-Cookie"));
    if (!cookie) {
        settings.clear();
        return std::nullopt;
    }
    // The lambda holds its own copy of the cookie. It has to be installed before the order request
    // is built and sent.
    ServiceRequest::setCookieProvider([cookie] { return *cookie; });
    const NetworkResult orders =
        NetworkSession::sendSynchronousDataTaskWithRequest(ServiceRequest::request(
            ServiceRequest::Variant::Json, base, u"Services/GetOrdersByRepId"_s));
    ServiceRequest::setCookieProvider(nullptr);
    settings.clear();
    // A body that is not a JSON array gives an empty array; nullopt is kept for a sign-in without
    // a cookie.
    return QJsonDocument::fromJson(orders.body).array();
}
