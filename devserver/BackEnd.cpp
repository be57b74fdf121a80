/*
 * Answers the application's requests from generated sample data held in memory. The constructor
 * fills a route table once, and handle() then checks each request against it in a fixed order
 * (path, method, content type, session) before it calls the route's handler. Handlers behind a
 * session turn its user name into a representative and pass the work to the reference data, HCP,
 * report or order services. Sessions, submitted orders and generated data live as long as the
 * object, until reset() starts them afresh from the same seed and size.
 */
#include "BackEnd.h"

#include "FaultTable.h"
#include "HcpServices.h"
#include "ReportServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// Entries are compared byte for byte with the result of mediaType(), so they must be in lower case
// and without parameters.
const QList<QByteArray> kJson{"application/json"};
const QList<QByteArray> kJsonOrUpload{"application/json", "text/html"};
const QList<QByteArray> kUpload{"text/html"};

// A 1×1 transparent PNG: the connectivity probe only needs some bytes back.
const QByteArray kProbeImage = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000b49444154789c6360000200000500017a5eab3f0000000049454e44ae426082");

// Reduces the header to its bare type: "Application/JSON; charset=utf-8" becomes
// "application/json". An empty header gives an empty type, which matches none of the lists above.
QByteArray mediaType(const QByteArray& contentType)
{
    return contentType.split(';').value(0).trimmed().toLower();
}

// The request body as a JSON object, or nothing when it is not one.
std::optional<QJsonObject> jsonObjectBody(const ServiceRequest& request)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    // An array is valid JSON but is refused too, and an empty body counts as a parse error. An
    // empty object passes, and its missing fields then read as empty strings in the handlers.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Lets an id arrive as a number or as text: 7 and "7" both give "7". Other types give an empty
// string.
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

} // namespace

// The seed and size are kept as members because reset() needs them to generate the sample data
// again.
BackEnd::BackEnd(quint32 seed, int size, int sessionLifetimeSeconds,
                 const devserver::ReferenceData::Scale& scale)
    : m_seed(seed)
    , m_size(size)
    , m_data(SampleData::generate(seed, size))
    , m_sessions(sessionLifetimeSeconds)
    , m_referenceData(seed, scale)
{
    addRoutes();
}

// Paths are stored as written here but looked up through FaultTable::normalized(), so each must
// already have the form that function returns. A route registered twice keeps only the later
// entry.
void BackEnd::addRoutes()
{
    // Account paths: no session; their own answers.
    addRoute(u"Account/SignIn"_s, kJson, false, &BackEnd::signIn);
    // Needs no session, so logging off still gets its normal answer after the session has expired.
    addRoute(u"Account/LogOff"_s, kJson, false, &BackEnd::logOff);
    addRoute(u"Account/ForgotPassword"_s, kJson, false, &BackEnd::forgotPassword);
    // The client configuration is read before anyone signs in.
    addRoute(u"Services/GetClientById"_s, kJson, false, &BackEnd::clientById);

    // Reference data, histories and reports: the signed-in representative's data sets.
    for (const QString& path : devserver::ReferenceDataServices::servicePaths())
        addRoute(path, kJson, true, &BackEnd::referenceData);
    // The HCP detail screen's histories.
    for (const QString& path : HcpServices::servicePaths())
        addRoute(path, kJson, true, &BackEnd::hcpHistory);
    for (const QString& path : devserver::ReportServices::servicePaths())
        addRoute(path, kJson, true, &BackEnd::report);
    addRoute(u"Services/GetAllocationByRepAndHcpId"_s, kJson, true, &BackEnd::allocationByHcp);

    // Submissions: the live form labels its XML "application/json", the re-send "text/html".
    addRoute(u"Services/CreateOrder"_s, kJsonOrUpload, true, &BackEnd::createOrder);
    addRoute(u"Services/CreateDisbursement"_s, kJsonOrUpload, true, &BackEnd::createDisbursement);
    // This path stands outside Services/ and takes only "text/html": the same request labelled as
    // JSON gets a 415.
    addRoute(u"CreateCallReport"_s, kUpload, true, &BackEnd::createCallReport);

    // The connectivity probe asks for the site's logo; any answer will do.
    addRoute(u"Content/Images/Kestrova.png"_s, {}, false, &BackEnd::probeImage,
             {u"POST"_s, u"GET"_s});
}

// Stores a pointer to a member function, which handle() later calls on this object. The flag is a
// promise to the handler: when it is true, the handler may use the session without checking it.
void BackEnd::addRoute(const QString& path, QList<QByteArray> mediaTypes, bool needsSession,
                       Handler handler, QStringList methods)
{
    m_routes.insert(path, Route{std::move(methods), std::move(mediaTypes), needsSession, handler});
}

// The order of the checks decides the answer when several things are wrong: a request with a bad
// method and no session gets 405, not the login page.
HttpReply BackEnd::handle(const ServiceRequest& request)
{
    const auto route = m_routes.constFind(FaultTable::normalized(request.path));
    if (route == m_routes.cend())
        return HttpReply::html("<!DOCTYPE html><html><body><h1>Not Found</h1></body></html>", 404);
    if (!route->methods.contains(request.method)) {
        HttpReply reply = HttpReply::text("Method not allowed", 405);
        // A 405 reply has to name the permitted methods; for the probe image this gives "POST,
        // GET".
        reply.headers.append({"Allow", route->methods.join(u", "_s).toLatin1()});
        return reply;
    }
    // An empty list switches the check off. The probe image relies on this, since a GET usually
    // carries no content type.
    if (!route->mediaTypes.isEmpty() &&
        !route->mediaTypes.contains(mediaType(request.header("content-type"))))
        return HttpReply::text("Unsupported content type", 415);

    // Looked up for open routes as well, so their handlers may receive an empty session; they
    // leave that parameter unnamed and do not use it.
    const Session session = m_sessions.find(request.header("cookie"));
    // A missing or expired session is answered with the HTML login page and not with a 401, so the
    // client has to recognise it by its content.
    if (route->needsSession && !session)
        return HttpReply::html(loginPage());
    return (this->*(route->handler))(request, session);
}

// Uses the same normalization as handle(), so both agree on which spellings of a path exist.
bool BackEnd::isService(const QString& path) const
{
    return m_routes.contains(FaultTable::normalized(path));
}

QStringList BackEnd::servicePaths() const
{
    QStringList paths = m_routes.keys();
    // Sorted here so that the result does not depend on the order in which the container keeps its
    // keys.
    paths.sort();
    return paths;
}

// Clears everything that requests can change, sessions included, so clients must sign in again.
// The routes stay, as they do not depend on the data.
void BackEnd::reset()
{
    m_data = SampleData::generate(m_seed, m_size);
    m_sessions.clear();
    m_orderServices.reset();
    m_referenceData.reset();
}

// Ends the sessions but leaves data and submitted orders alone, so the next request to a protected
// path gets the login page.
int BackEnd::expireSessions()
{
    return m_sessions.expireAll();
}

QByteArray BackEnd::loginPage()
{
    return "<!DOCTYPE html>\n"
           "<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Log in</title></head>\n"
           "<body><h1>Log in</h1><p>Your session has ended. Please log in again.</p>\n"
           "<form action=\"/Account/SignIn\" method=\"post\">\n"
           "<label>User name <input name=\"UserName\"></label>\n"
           "<label>Password <input name=\"Password\" type=\"password\"></label>\n"
           "<input type=\"hidden\" name=\"returnUrl\" value=\"Mobile\">\n"
           "<button type=\"submit\">Log in</button>\n"
           "</form></body></html>\n";
}

// A wrong password is reported through the text alone, without an error status. Only a body that
// is not a JSON object gets a 400.
HttpReply BackEnd::signIn(const ServiceRequest& request, const Session&)
{
    const std::optional<QJsonObject> body = jsonObjectBody(request);
    if (!body)
        return HttpReply::text("Bad request", 400);
    const std::optional<Representative> rep =
        m_data.signIn(body->value("UserName"_L1).toString(), body->value("Password"_L1).toString());
    // The failure text must not contain the letters the application looks for on success.
    if (!rep)
        return HttpReply::text("Invalid user name or password.");
    // The user name stored here is what later handlers use to find the representative again.
    const SessionStore::Session& session = m_sessions.create(rep->userName, rep->clientId);
    HttpReply reply = HttpReply::text("OK");
    // Each cookie needs a header of its own, because Set-Cookie values cannot be joined into one
    // line.
    for (const QByteArray& value : SessionStore::setCookieValues(session))
        reply.headers.append({"Set-Cookie", value});
    return reply;
}

HttpReply BackEnd::logOff(const ServiceRequest& request, const Session&)
{
    // The answer is the same whether or not the cookie belonged to a session.
    m_sessions.end(request.header("cookie"));
    return HttpReply::text("Logged off.");
}

HttpReply BackEnd::forgotPassword(const ServiceRequest& request, const Session&)
{
    const std::optional<QJsonObject> body = jsonObjectBody(request);
    if (!body)
        return HttpReply::text("Bad request", 400);
    // All three fields go into the search; a missing one is passed as an empty string. The handler
    // itself only reports the outcome and sends no mail.
    const std::optional<Representative> rep = m_data.findForRecovery(
        body->value("FirstName"_L1).toString(), body->value("LastName"_L1).toString(),
        body->value("EmailAddress"_L1).toString());
    if (!rep)
        return HttpReply::text("The user could not be found.");
    return HttpReply::text("An email has been sent to the address on file to complete your "
                           "request.");
}

HttpReply BackEnd::clientById(const ServiceRequest& request, const Session&)
{
    const std::optional<QJsonObject> body = jsonObjectBody(request);
    if (!body)
        return HttpReply::text("Bad request", 400);
    const std::optional<ClientProfile> client = m_data.client(textOf(body->value("clientId"_L1)));
    // An unknown id is not an error here: the reply is valid JSON holding just null, and the
    // caller has to allow for it.
    if (!client)
        return HttpReply::json(QJsonValue(QJsonValue::Null));
    return HttpReply::json(client->configuration());
}

HttpReply BackEnd::emptyList(const ServiceRequest&, const Session&)
{
    return HttpReply::json(QJsonArray());
}

HttpReply BackEnd::hcpHistory(const ServiceRequest& request, const Session& session)
{
    // The session can be used unchecked because the route demands one. Its user name may still
    // have no representative in the sample data, and then the reply is the login page, as for an
    // expired session. The other handlers behind a session follow the same pattern.
    const std::optional<Representative> rep = m_data.representative(session->userName);
    if (!rep)
        return HttpReply::html(loginPage());
    // One handler serves all the history paths; the normalized path tells the service which one is
    // meant. The histories are built from the same data set as the reference data, so the two can
    // agree.
    return HttpReply::jsonText(HcpServices::body(FaultTable::normalized(request.path),
                                                 request.body, m_referenceData.data(*rep)));
}

HttpReply BackEnd::allocationByHcp(const ServiceRequest& request, const Session& session)
{
    const std::optional<Representative> rep = m_data.representative(session->userName);
    if (!rep)
        return HttpReply::html(loginPage());
    // Goes to the order services and not to the reference data, so the object that takes in orders
    // also answers for allocations.
    return m_orderServices.allocationByHcp(request, *rep);
}

HttpReply BackEnd::referenceData(const ServiceRequest& request, const Session& session)
{
    const std::optional<Representative> rep = m_data.representative(session->userName);
    if (!rep)
        return HttpReply::html(loginPage());
    // The reply depends on the path and the representative only; the request body is not looked
    // at.
    HttpReply reply =
        HttpReply::jsonText(m_referenceData.body(FaultTable::normalized(request.path), *rep));
    return reply;
}

HttpReply BackEnd::report(const ServiceRequest& request, const Session& session)
{
    const std::optional<Representative> rep = m_data.representative(session->userName);
    if (!rep)
        return HttpReply::html(loginPage());
    // Unlike the reference data, a report also receives the request body.
    return HttpReply::jsonText(devserver::ReportServices::body(
        FaultTable::normalized(request.path), m_referenceData.data(*rep), request.body));
}

HttpReply BackEnd::createOrder(const ServiceRequest& request, const Session& session)
{
    const std::optional<Representative> rep = m_data.representative(session->userName);
    if (!rep)
        return HttpReply::html(loginPage());
    // The whole request is passed on, not just its body, as this route accepts two content types.
    return m_orderServices.createOrder(request, *rep);
}

HttpReply BackEnd::createDisbursement(const ServiceRequest& request, const Session& session)
{
    const std::optional<Representative> rep = m_data.representative(session->userName);
    if (!rep)
        return HttpReply::html(loginPage());
    return m_orderServices.createDisbursement(request, *rep);
}

HttpReply BackEnd::createCallReport(const ServiceRequest& request, const Session& session)
{
    const std::optional<Representative> rep = m_data.representative(session->userName);
    if (!rep)
        return HttpReply::html(loginPage());
    return m_orderServices.createCallReport(request, *rep);
}

HttpReply BackEnd::probeImage(const ServiceRequest&, const Session&)
{
    // Returns the same bytes for GET and POST, with no look at the request.
    return HttpReply::bytes(kProbeImage, "image/png");
}

} // namespace devserver
