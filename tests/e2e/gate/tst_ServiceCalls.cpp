/*
 * Signs in to the development server, keeps the cookie in a keychain item and then makes real web
 * calls, judging both what was sent and what came back. What was sent is read from the server's
 * journal of requests; what came back is checked as transport error, HTTP status and the outcome
 * of JsonReply::judge. The order within a test matters: sign in and store the cookie first, then
 * script a fault or expire the sessions, then make the call under test. The last journal entry for
 * a path is taken as that call, since the preparation may have used the same path.
 */
#include "net/JsonReply.h"
#include "net/ServiceRequest.h"
#include "platform/net/NetworkSession.h"
#include "platform/security/KeychainKeys.h"
#include "security/KeychainItemWrapper.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/TestSandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(JsonReply::Outcome)
Q_DECLARE_METATYPE(TransportError)

namespace {

// Every value a request carried under a header name (case-insensitive), from a journal entry.
QStringList headerValues(const QJsonObject& entry, const QString& name)
{
    // A list keeps two cases apart that a single text would merge: a missing header gives an empty
    // list, a header sent without a value gives a list with one empty text.
    QStringList values;
    for (const QJsonValue& header : entry.value("headers"_L1).toArray()) {
        // The journal holds each header as a pair of name and value. An entry that is too short
        // yields empty texts, as QJsonArray::at() gives an undefined value past the end.
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            values.append(pair.at(1).toString());
    }
    return values;
}

// The journal entries of one path, oldest first.
QList<QJsonObject> entriesFor(const QJsonArray& journal, const QString& path)
{
    // The match is exact and includes the leading slash. Account paths already have one, while the
    // tests put it before Services paths.
    QList<QJsonObject> entries;
    for (const QJsonValue& value : journal) {
        if (value.toObject().value("path"_L1).toString() == path)
            entries.append(value.toObject());
    }
    return entries;
}

void storeCookie(const QByteArray& cookie)
{
    // The cookie is kept as raw bytes in the comment attribute of the item. Storing again replaces
    // it, which the "signed in again" row depends on.
    KeychainItemWrapper item{QLatin1String(KeychainItemWrapper::utilitiesIdentifier)};
    item.setObject(cookie, kSecAttrComment);
}

} // namespace

// The web calls of the application against the development back end over real TLS: the cookie
// of the keychain item on every Services call, none on the account calls, and how each kind of
// reply is judged.
class ServiceCallsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void jsonCallCarriesTheStoredCookie_data();
    void jsonCallCarriesTheStoredCookie();
    void accountCallCarriesNoCookie_data();
    void accountCallCarriesNoCookie();
    void jsonReplyOutcome_data();
    void jsonReplyOutcome();

private:
    // Signs in through the account recipe and gives the cookie text a signed-in application
    // keeps: the session and authentication parts, with the culture between them.
    QByteArray signIn(const QString& user, const QString& password);
    // The default of 60 s leaves room for delayed replies; the row for a server that never answers
    // passes one second instead.
    NetworkResult call(const QString& path, std::chrono::milliseconds timeout = 60s);

    DevServerProcess m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
};

void ServiceCallsTest::initTestCase()
{
    // When this fails, QTest runs none of the test functions, so they need not check the server
    // again.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void ServiceCallsTest::init()
{
    // Drops the journal and faults of the test before, since the server process runs on for the
    // whole class.
    QVERIFY(m_server.reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(m_server);
}

void ServiceCallsTest::cleanup()
{
    m_sandbox.reset();
}

QByteArray ServiceCallsTest::signIn(const QString& user, const QString& password)
{
    const QJsonObject body{
        {u"UserName"_s, user}, {u"Password"_s, password}, {u"returnUrl"_s, u"Mobile"_s}};
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(
        ServiceRequest::request(ServiceRequest::Variant::Account, ServiceRequest::globalBaseUrl(),
                                u"/Account/SignIn"_s, ServiceRequest::jsonBody(body)));
    // Each cookie comes in its own Set-Cookie header, with attributes after the first semicolon.
    // For example, "ASP.NET_SessionId=abc; path=/" is cut to "ASP.NET_SessionId=abc".
    QByteArray session;
    QByteArray auth;
    for (const QByteArray& value : result.headerValues("Set-Cookie")) {
        const QByteArray pair = value.left(value.indexOf(';'));
        if (pair.startsWith("ASP.NET_SessionId="))
            session = pair;
        if (pair.startsWith(".ASPXAUTH="))
            auth = pair;
    }
    // Both cookies or nothing. A refused sign-in or a failed call also ends here, so callers only
    // need to test for an empty result.
    if (session.isEmpty() || auth.isEmpty())
        return {};
    // The spacing is part of the text, as the tests compare the sent header with it in full. With
    // abc and def as values it reads "ASP.NET_SessionId=abc; Culture=en-CA;  .ASPXAUTH=def".
    return session + "; Culture=en-CA;  " + auth;
}

NetworkResult ServiceCallsTest::call(const QString& path, std::chrono::milliseconds timeout)
{
    // No cookie is passed in: the one found in the journal can only come from what storeCookie()
    // put in the keychain item.
    NetworkRequest request = ServiceRequest::jsonServiceRequestWithPath(path);
    request.setTimeout(timeout);
    return NetworkSession::sendSynchronousDataTaskWithRequest(request);
}

// What the keychain item holds at the call under test: one sign-in, nothing, or a second sign-in
// stored over the first.
enum class CookieCase { SignedIn, NothingStored, SignedInAgain };

void ServiceCallsTest::jsonCallCarriesTheStoredCookie_data()
{
    QTest::addColumn<int>("cookieCase");
    QTest::addColumn<JsonReply::Outcome>("outcome");

    QTest::newRow("signed in: the comment, byte for byte, opens the session")
        << int(CookieCase::SignedIn) << JsonReply::Outcome::Data;
    QTest::newRow("nothing stored: an empty Cookie header, the login page")
        << int(CookieCase::NothingStored) << JsonReply::Outcome::EndedSession;
    QTest::newRow("signed in again: the next call reads the new comment")
        << int(CookieCase::SignedInAgain) << JsonReply::Outcome::Data;
}

void ServiceCallsTest::jsonCallCarriesTheStoredCookie()
{
    QFETCH(int, cookieCase);
    QFETCH(JsonReply::Outcome, outcome);
    const auto which = CookieCase(cookieCase);
    const QString path = u"Services/GetAllocationByRepId"_s;

    // Stays empty when nothing is stored. The last check then asks for exactly one Cookie header
    // with an empty value, not for a missing header.
    QByteArray expected;
    if (which != CookieCase::NothingStored) {
        expected = signIn(u"repa1"_s, u"Demo-repa1"_s);
        QVERIFY(!expected.isEmpty());
        storeCookie(expected);
    }
    if (which == CookieCase::SignedInAgain) {
        // A call with the first cookie comes before the second sign-in, so a cookie remembered
        // from that call would show up in the next one.
        QCOMPARE(JsonReply::judge(call(path)).outcome(), JsonReply::Outcome::Data);
        expected = signIn(u"repb1"_s, u"Demo-repb1"_s);
        QVERIFY(!expected.isEmpty());
        storeCookie(expected);
    }

    const NetworkResult result = call(path);
    QCOMPARE(result.transportError, TransportError::None);
    QCOMPARE(JsonReply::judge(result).outcome(), outcome);

    const QList<QJsonObject> entries = entriesFor(m_server.requests(), u"/"_s + path);
    QVERIFY(!entries.isEmpty());
    QCOMPARE(headerValues(entries.last(), u"Cookie"_s), QStringList{QString::fromUtf8(expected)});
}

void ServiceCallsTest::accountCallCarriesNoCookie_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");

    QTest::newRow("sign-in") << u"/Account/SignIn"_s
                             << QJsonObject{{u"UserName"_s, u"repa2"_s},
                                            {u"Password"_s, u"Demo-repa2"_s},
                                            {u"returnUrl"_s, u"Mobile"_s}};
    QTest::newRow("log-off") << u"/Account/LogOff"_s << QJsonObject();
    QTest::newRow("password recovery") << u"/Account/ForgotPassword"_s
                                       << QJsonObject{{u"FirstName"_s, u"Anna"_s},
                                                      {u"LastName"_s, u"Lefebvre"_s},
                                                      {u"EmailAddress"_s, u"repa1@example.com"_s}};
}

void ServiceCallsTest::accountCallCarriesNoCookie()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    // A cookie is stored: the account calls must still go without one.
    const QByteArray cookie = signIn(u"repa1"_s, u"Demo-repa1"_s);
    // Without this check a failed sign-in would store an empty cookie, and the test would pass
    // without proving anything.
    QVERIFY(!cookie.isEmpty());
    storeCookie(cookie);

    // Log-off has no fields, so it goes out with an empty body instead of passing through
    // jsonBody().
    const NetworkResult result =
        NetworkSession::sendSynchronousDataTaskWithRequest(ServiceRequest::request(
            ServiceRequest::Variant::Account, ServiceRequest::globalBaseUrl(), path,
            body.isEmpty() ? QByteArray() : ServiceRequest::jsonBody(body)));
    QCOMPARE(result.transportError, TransportError::None);
    QCOMPARE(result.httpStatus, 200);

    // In the sign-in row the journal holds two entries for this path, one from signIn() and one
    // from the call above; the last is the one under test.
    const QList<QJsonObject> entries = entriesFor(m_server.requests(), path);
    QVERIFY(!entries.isEmpty());
    // An empty list means that the header is absent, which is stricter than an empty value.
    QCOMPARE(headerValues(entries.last(), u"Cookie"_s), QStringList());
    QCOMPARE(headerValues(entries.last(), u"Content-Type"_s), QStringList{u"application/json"_s});
}

void ServiceCallsTest::jsonReplyOutcome_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fault"); // empty: none
    QTest::addColumn<bool>("expireSessions");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<JsonReply::Outcome>("outcome");
    QTest::addColumn<TransportError>("transportError");
    QTest::addColumn<int>("status"); // 0: absent

    using O = JsonReply::Outcome;
    // Most rows have no transport error: even the 500 arrives as a complete reply, so only the
    // judged outcome tells the failures apart.
    const TransportError none = TransportError::None;
    const QString allocation = u"Services/GetAllocationByRepId"_s;
    const QString orders = u"Services/GetOrdersByTerritoryId"_s; // still an empty list

    QTest::newRow("data") << allocation << QString() << false << 60000 << O::Data << none << 200;
    QTest::newRow("data after a delay")
        << allocation << u"delay:300"_s << false << 60000 << O::Data << none << 200;
    QTest::newRow("[] from the service")
        << orders << QString() << false << 60000 << O::Empty << none << 200;
    QTest::newRow("[] scripted") << allocation << u"empty-array"_s << false << 60000 << O::Empty
                                 << none << 200;
    QTest::newRow("{} scripted") << allocation << u"empty-object"_s << false << 60000 << O::Empty
                                 << none << 200;
    // The login page also arrives with status 200, so the status cannot show that a session has
    // ended. In this row and the next three, a body that is not a usable JSON object or list
    // counts as an ended session.
    QTest::newRow("HTML at 200: ended session")
        << allocation << u"html"_s << false << 60000 << O::EndedSession << none << 200;
    QTest::newRow("expired session: the login page at 200")
        << allocation << QString() << true << 60000 << O::EndedSession << none << 200;
    QTest::newRow("truncated JSON: ended session")
        << allocation << u"truncated"_s << false << 60000 << O::EndedSession << none << 200;
    QTest::newRow("null: ended session")
        << allocation << u"null"_s << false << 60000 << O::EndedSession << none << 200;
    // The two rows without a reply differ in how they fail: here there is a status and no
    // transport error, in the next a time-out and no status.
    QTest::newRow("500: no reply")
        << allocation << u"status:500"_s << false << 60000 << O::NoReply << none << 500;
    QTest::newRow("no answer: no reply at the call's time-out")
        << allocation << u"hang"_s << false << 1000 << O::NoReply << TransportError::TimedOut << 0;
}

void ServiceCallsTest::jsonReplyOutcome()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(bool, expireSessions);
    QFETCH(int, timeoutMs);
    QFETCH(JsonReply::Outcome, outcome);
    QFETCH(TransportError, transportError);
    QFETCH(int, status);

    // Signing in comes before the fault and the expiry, since a session must exist before it can
    // be expired.
    const QByteArray cookie = signIn(u"repa1"_s, u"Demo-repa1"_s);
    QVERIFY(!cookie.isEmpty());
    storeCookie(cookie);
    if (!fault.isEmpty())
        QVERIFY(m_server.setFault(path, fault));
    // The cookie stays in the keychain item and is still sent, but the server no longer has the
    // session it names.
    if (expireSessions)
        QVERIFY(m_server.expireSessions());

    const NetworkResult result = call(path, std::chrono::milliseconds(timeoutMs));
    QCOMPARE(result.transportError, transportError);
    // The table cannot leave a number out, so 0 is turned into an empty optional; compared
    // directly, it would ask for a status of 0.
    QCOMPARE(result.httpStatus, status == 0 ? std::optional<int>() : std::optional<int>(status));
    const JsonReply reply = JsonReply::judge(result);
    QCOMPARE(reply.outcome(), outcome);
    // The object is read only for Data. The key shows that the reply really is the allocation and
    // not just some valid JSON.
    if (outcome == JsonReply::Outcome::Data)
        QVERIFY(reply.object().contains("Territories"_L1));
}

QTEST_MAIN(ServiceCallsTest)
#include "tst_ServiceCalls.moc"
