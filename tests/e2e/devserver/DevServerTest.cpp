/*
 * Runs a development server as a separate process and checks over real HTTPS that it answers the
 * way the application expects, both normally and with faults switched on. Requests go through
 * call(), which blocks until the reply ends and hands back an Exchange; a second route, the
 * control methods of DevServerProcess, sets faults, expires sessions and reads the journal. Most
 * tests share one server, and init() resets it before each test function or data row, so tests can
 * rely on an empty journal and no faults. Tests that need other start options or a second start
 * create their own DevServerProcess and pass it to call().
 */
#include "support/DevServerProcess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// What a call brought back, kept apart as the application keeps it.
struct Exchange
{
    // Read together with status: a 503 reply gives an error and status 503, while a refused
    // handshake gives an error and status 0.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0; // 0: no HTTP answer
    // The raw header, parameters included, so text types are compared with startsWith and not for
    // equality.
    QByteArray contentType;
    // One element per Set-Cookie header in the order received; empty when the reply sets none.
    QList<QByteArray> setCookies;
    QByteArray body;
    // Copied from the finished reply, so it holds the negotiated protocol and the peer
    // certificate, not just what was asked for.
    QSslConfiguration tls;
};

// The defaults describe an ordinary service call; a test changes the one or two fields it is about
// and leaves the rest.
struct CallOptions
{
    // Replaces the host of the server's base URL, while scheme and port stay. The certificate has
    // to cover whichever name is put here.
    QString host = u"127.0.0.1"_s;
    bool trustDevelopmentCa = true;
    // Limits how long the transfer may stand still. The "no answer" fault lowers it to 1000,
    // otherwise that row would wait the full 30 seconds.
    int transferTimeoutMs = 30000;
    QByteArray method = "POST";
};

const Headers kJson{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
const Headers kUpload{{"Content-Type", "text/html; charset=utf-8"},
                      {"Accept", "text/html; charset=utf-8"}};

// Takes the list by value, so shared constants such as kJson stay unchanged. An empty cookie still
// adds a Cookie entry, with an empty value.
Headers withCookie(Headers headers, const QByteArray& cookie)
{
    headers.append({"Cookie", cookie});
    return headers;
}

// The cookie text the application builds from the sign-in's Set-Cookie values: the platform joins
// them with ", ", the application splits at ";" and keeps the session part, "; Culture=en-CA; "
// and the authentication part without " HttpOnly,".
QByteArray applicationCookie(const QList<QByteArray>& setCookies)
{
    QByteArray joined;
    // Worked through with "ASP.NET_SessionId=ab; path=/; HttpOnly" and ".ASPXAUTH=0F; path=/;
    // HttpOnly": the joined text splits into "ASP.NET_SessionId=ab", " path=/", " HttpOnly,
    // .ASPXAUTH=0F", " path=/" and " HttpOnly". The end of the first value and the start of the
    // second share one part, because no ";" stands between them.
    for (const QByteArray& value : setCookies)
        joined += (joined.isEmpty() ? "" : ", ") + value;
    const QList<QByteArray> parts = joined.split(';');
    QByteArray session;
    QByteArray auth;
    for (const QByteArray& part : parts) {
        // The first match is kept, and letter case is folded before searching, so the attribute
        // parts in between are passed over.
        if (session.isEmpty() && part.toLower().contains("asp.net_sessionid"))
            session = part;
        if (auth.isEmpty() && part.toUpper().contains("ASPXAUTH="))
            auth = part;
    }
    // Removing " HttpOnly," from " HttpOnly, .ASPXAUTH=0F" leaves " .ASPXAUTH=0F" with its own
    // leading blank, hence two blanks after the last ";". With no Set-Cookie values the result is
    // still "; Culture=en-CA; ", so an empty result cannot be used to detect a failed sign-in.
    return session + "; Culture=en-CA; " + QByteArray(auth).replace(" HttpOnly,", "");
}

// Recognises the sign-in page by content, since it arrives with status 200 just like a real
// answer. All four conditions must hold, so a JSON body or an arbitrary HTML page does not pass.
bool isLoginPage(const Exchange& e)
{
    return e.status == 200 && e.contentType.startsWith("text/html") &&
           e.body.startsWith("<!DOCTYPE html>") && e.body.contains("action=\"/Account/SignIn\"");
}

// Sets *ok on each call, whatever it held before, and ok must not be null. On a parse error the
// returned document is null, so array() and object() on it give empty values instead of failing.
QJsonDocument parsed(const QByteArray& body, bool* ok)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    *ok = error.error == QJsonParseError::NoError;
    return document;
}

// clientConfiguration() checks that each of these keys is present; a key listed here may hold any
// value, null included.
const QStringList kConfigurationKeys{
    u"Id"_s,
    u"Name"_s,
    u"Configuration_Mobile"_s,
    u"Options_OrderType_AllowsBackOrder"_s,
    u"Options_OrderType_AllowsAllocationBackOrder"_s,
    u"login_msg_display"_s,
    u"login_msg_en"_s,
    u"login_msg_fr"_s,
    u"disclaimer_msg_display"_s,
    u"legal_disclaimer_en"_s,
    u"legal_disclaimer_fr"_s,
    u"legal_disclaimer_en2"_s,
    u"legal_disclaimer_fr2"_s,
    u"MaxIdleTime"_s,
    u"EstimatedDeliveryHour"_s,
    u"EstimatedDeliveryDaysToAddAfter"_s,
    u"EstimatedDeliveryDaysToAddBefore"_s,
    u"GlobalClientAutoSync"_s,
    u"ClientOptionOfflineModeAllowed"_s,
    u"ClientOptionDontRememberPwd"_s,
    u"ClientOptionRememberUsername"_s,
    u"Options_FulfillmentType_CanDoDisbursement"_s,
    u"ClientOptionShowDisbProdctsOnDashboard"_s,
    u"ClientOptionShowPolOrders"_s,
    u"ClientOptionShowFullSigntOptsOnOrders"_s,
    u"ClientOptionShowFullSigntOptsOnDisbursements"_s,
    u"ClientOptionShipAcknowlegement"_s,
    u"ClientOptionShowPhoneToSendSMS"_s,
    u"ClientOptionCanScheduleOrders"_s,
};

// The text form the application gives a configuration value ("1" for the number 1).
QString textForm(const QJsonValue& value)
{
    // The string "1", the number 1 and the value true all come out as "1", so a test need not care
    // which JSON type the server picked. Null, missing, array and object values give an empty
    // string.
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    if (value.isBool())
        return value.toBool() ? u"1"_s : u"0"_s;
    return {};
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row. Names
// and signatures therefore matter when a slot is renamed or added.
class DevServerTest : public QObject
{
    Q_OBJECT

private:
    Exchange call(const DevServerProcess& server, const QString& path, const QByteArray& body,
                  const Headers& headers, const CallOptions& options = {});
    // Shortcut for the shared server; tests with a server of their own use the overload above.
    Exchange call(const QString& path, const QByteArray& body, const Headers& headers,
                  const CallOptions& options = {})
    {
        return call(m_server, path, body, headers, options);
    }
    // Shares its name with the test slot signIn(). It is declared outside the private slots and
    // takes arguments, so Qt Test does not run it as a test.
    QList<QByteArray> signIn(const QString& user, const QString& password);

    // Started once and kept for the whole run. Anything a test leaves in it lasts until the next
    // reset in init().
    DevServerProcess m_server;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void tls_data();
    void tls();
    void certificatesAreKeptInTheStateFolder();

    void signIn_data();
    void signIn();
    void sessionCookie_data();
    void sessionCookie();

    void clientConfiguration_data();
    void clientConfiguration();
    void forgotPassword_data();
    void forgotPassword();

    void routing_data();
    void routing();

    void faults_data();
    void faults();
    void ownFaultOverridesTheOneForEveryService();
    void givenAnswer_data();
    void givenAnswer();
    void faultsFromTheCommandLine();
    void hcpServices();
    void sizeScalesTheRepresentatives();

    void control_data();
    void control();
    void journalShowsWhatWasSent();
    void resetForgetsSessionsAndJournal();
    void logHoldsNoSecrets();
};

// Makes an asynchronous Qt request look synchronous by running a local event loop until the reply
// finishes. It asserts nothing itself: failures come back in the Exchange, because many tests
// expect them.
Exchange DevServerTest::call(const DevServerProcess& server, const QString& path,
                             const QByteArray& body, const Headers& headers,
                             const CallOptions& options)
{
    // A new manager per call means a new connection and a new TLS handshake. With a shared one, a
    // kept-alive connection could hide the handshake fault or a change of trusted certificates.
    QNetworkAccessManager manager;
    // Without a cookie jar, cookies travel just where a test puts them in the headers. A jar would
    // also store what the server sets and so blur the session tests.
    manager.setCookieJar(nullptr);
    QUrl url = server.baseUrl();
    url.setHost(options.host);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setTransferTimeout(options.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    // Replaces the whole list of trusted authorities rather than adding to it. With the empty list
    // the server's certificate has no trusted issuer, which is what the "without the CA" row
    // needs.
    tls.setCaCertificates(options.trustDevelopmentCa ? server.caCertificates()
                                                     : QList<QSslCertificate>{});
    request.setSslConfiguration(tls);
    // Setting the same header name twice keeps the later value, so a duplicate in the list
    // overrides the earlier one.
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    // Sending by method name lets one code path serve both the POST calls and the GET rows of the
    // routing table.
    QNetworkReply* reply = manager.sendCustomRequest(request, options.method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If the reply had already finished, its signal would have gone by and the loop would have
    // nothing left to end it.
    if (!reply->isFinished())
        loop.exec();

    Exchange e;
    e.error = reply->error();
    // Without an HTTP answer the attribute is an invalid QVariant, and toInt() turns that into the
    // 0 the tests compare with.
    e.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    e.contentType = reply->rawHeader("Content-Type");
    // Qt folds repeated Set-Cookie headers into one raw value separated by line feeds, so
    // splitting at the line feed restores one element per header. The empty check is needed
    // because splitting an empty array would give one empty element, and tests ask whether the
    // list is empty.
    const QByteArray cookies = reply->rawHeader("Set-Cookie");
    if (!cookies.isEmpty())
        e.setCookies = cookies.split('\n');
    // A reply that failed early may not be open for reading, in which case the body stays empty.
    // Error statuses such as 404 can still carry a body, so this does not depend on the error
    // code.
    if (reply->isOpen())
        e.body = reply->readAll();
    e.tls = reply->sslConfiguration();
    // Everything needed has been copied by now, the TLS details included; the reply must not be
    // touched after this.
    delete reply;
    return e;
}

// Signs in on the shared server and returns the Set-Cookie values, or an empty list when the body
// is anything but exactly "OK". A success opens a live session and adds a journal entry, which
// tests that count either must allow for.
QList<QByteArray> DevServerTest::signIn(const QString& user, const QString& password)
{
    const QByteArray body = QJsonDocument(QJsonObject{{u"UserName"_s, user},
                                                      {u"Password"_s, password},
                                                      {u"returnUrl"_s, u"Mobile"_s}})
                                .toJson(QJsonDocument::Compact);
    const Exchange e = call(u"/Account/SignIn"_s, body, kJson);
    return e.body == "OK" ? e.setCookies : QList<QByteArray>{};
}

// Runs once before all tests. If the start fails, Qt Test skips the test functions, and the
// message carries the server's own reason.
void DevServerTest::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

// Runs before each test function and, for data-driven tests, before each row. A failed check
// leaves a test early, past its own clean-up, so this reset is what keeps a leftover fault from
// reaching the next one.
void DevServerTest::init()
{
    QVERIFY(m_server.reset());
}

void DevServerTest::cleanupTestCase()
{
    // Taken before the stop, so that a failed stop can be reported with what the server had
    // written until then.
    const QByteArray log = m_server.log();
    QVERIFY2(m_server.stop(), log.constData());
}

// Both host names are listed because Qt checks the name in the URL against the certificate:
// trusting the CA is not enough if a name is absent from it.
void DevServerTest::tls_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("trustCa");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("127.0.0.1, trusting the CA") << u"127.0.0.1"_s << true << true;
    QTest::newRow("localhost, trusting the CA") << u"localhost"_s << true << true;
    QTest::newRow("without the CA") << u"127.0.0.1"_s << false << false;
}

// An accepted row needs a verified handshake, an answer, and a peer certificate equal to the DER
// file; a refused row must fail before any HTTP is exchanged.
void DevServerTest::tls()
{
    QFETCH(QString, host);
    QFETCH(bool, trustCa);
    QFETCH(bool, accepted);

    CallOptions options;
    options.host = host;
    options.trustDevelopmentCa = trustCa;
    const Exchange e =
        call(u"/Services/GetClientById"_s, R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"})",
             kJson, options);
    // The handshake comes before the request, so a refusal leaves no status at all. An HTTP error
    // here would mean the certificate had been accepted.
    if (!accepted) {
        QCOMPARE(e.error, QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(e.status, 0);
        return;
    }
    QCOMPARE(e.error, QNetworkReply::NoError);
    QCOMPARE(e.status, 200);
    // The request sets TLS 1.2 as the minimum, and this reads which version the two sides actually
    // agreed on.
    QVERIFY(e.tls.sessionProtocol() == QSsl::TlsV1_2 || e.tls.sessionProtocol() == QSsl::TlsV1_3);

    // The DER file is the leaf the server presents: what a pinned certificate compares with.
    QFile der(m_server.certificateFile());
    QVERIFY(der.open(QIODevice::ReadOnly));
    QCOMPARE(e.tls.peerCertificate().toDer(), der.readAll());
}

// Starts a second server on the state folder of the first, which is still running, and compares
// the certificate files before and after. It then checks the permissions of the two private keys.
void DevServerTest::certificatesAreKeptInTheStateFolder()
{
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Both files are read into memory before the second start, since that start works on the same
    // paths and could overwrite them.
    const QByteArray ca = read(m_server.caFile());
    const QByteArray der = read(m_server.certificateFile());
    // The reader returns an empty array when a file cannot be opened, so without this check two
    // unreadable CA files would compare as equal.
    QVERIFY(!ca.isEmpty());

    // A second start on the same folder reuses both, so the application's settings stay valid.
    DevServerProcess again({}, m_server.stateDirectory());
    QVERIFY2(again.start(), qPrintable(again.errorString()));
    QCOMPARE(read(again.caFile()), ca);
    QCOMPARE(read(again.certificateFile()), der);
    QCOMPARE(call(again, u"/Services/GetClientById"_s,
                  R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1002"})", kJson)
                 .status,
             200);

    for (const char* key : {"ca-key.pem", "server-key.pem"}) {
        const QString path = QDir(m_server.stateDirectory()).filePath(QString::fromLatin1(key));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The owner must be able to read and write the key; testFlags() demands both bits.
        QVERIFY(
            QFile::permissions(path).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // Masking leaves just the group and other bits, and none may be set: mode 0600 passes,
        // while 0640 would leave ReadGroup and fail.
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    }
}

// Failed sign-ins are expected with status 200, like good ones, and the last row shows that a body
// that is not JSON gets 400. The body and the cookies, not the status, tell a sign-in from a
// refusal.
void DevServerTest::signIn_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("signedIn");

    QTest::newRow("first demo representative of client 1001")
        << QByteArray(R"({"UserName":"repa1","Password":"Demo-repa1","returnUrl":"Mobile"})") << 200
        << true;
    QTest::newRow("second demo representative of client 1002")
        << QByteArray(R"({"UserName":"repb2","Password":"Demo-repb2","returnUrl":"Mobile"})") << 200
        << true;
    // This password belongs to repa2, another existing account, so the row proves that the
    // password is checked against the named user and not merely found somewhere.
    QTest::newRow("wrong password")
        << QByteArray(R"({"UserName":"repa1","Password":"Demo-repa2","returnUrl":"Mobile"})") << 200
        << false;
    QTest::newRow("user name in other letter case")
        << QByteArray(R"({"UserName":"REPA1","Password":"Demo-repa1","returnUrl":"Mobile"})") << 200
        << false;
    QTest::newRow("unknown user")
        << QByteArray(R"({"UserName":"nobody","Password":"x","returnUrl":"Mobile"})") << 200
        << false;
    QTest::newRow("empty fields") << QByteArray(R"({"UserName":"","Password":""})") << 200 << false;
    QTest::newRow("not JSON") << QByteArray("UserName=repa1") << 400 << false;
}

// Sends each body as it stands and checks the reply from the application's side: either exactly
// "OK" with two cookies, or no cookies and no text that could be taken for success.
void DevServerTest::signIn()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, signedIn);

    const Exchange e = call(u"/Account/SignIn"_s, body, kJson);
    QCOMPARE(e.status, status);
    if (!signedIn) {
        QVERIFY(e.setCookies.isEmpty());
        // The application counts any reply holding "ok" as success.
        QVERIFY2(!e.body.toLower().contains("ok"), e.body.constData());
        return;
    }
    QCOMPARE(e.body, QByteArray("OK"));
    // Number and order both count: the session cookie comes first and the authentication cookie
    // second. applicationCookie() depends on the exact attributes too, since it cuts at ";" and
    // strips " HttpOnly,".
    QCOMPARE(e.setCookies.size(), 2);
    QVERIFY2(QRegularExpression(u"^ASP\\.NET_SessionId=[a-z0-5]{24}; path=/; HttpOnly$"_s)
                 .match(QString::fromLatin1(e.setCookies.at(0)))
                 .hasMatch(),
             e.setCookies.at(0).constData());
    QVERIFY2(QRegularExpression(u"^\\.ASPXAUTH=[0-9A-F]{128}; path=/; HttpOnly$"_s)
                 .match(QString::fromLatin1(e.setCookies.at(1)))
                 .hasMatch(),
             e.setCookies.at(1).constData());
    // Joined as the platform joins them, the two values give the cookie text with two blanks
    // before the authentication part.
    QVERIFY(applicationCookie(e.setCookies).contains("; Culture=en-CA;  .ASPXAUTH="));
}

// The states a cookie can be in when a service is called. The data table stores them as int, and
// sessionCookie() casts them back.
enum class CookieCase { None, Application, SessionPartOnly, AlteredTicket, Expired, LoggedOff };

void DevServerTest::sessionCookie_data()
{
    QTest::addColumn<int>("cookieCase");
    QTest::addColumn<bool>("answered");

    QTest::newRow("no cookie") << int(CookieCase::None) << false;
    QTest::newRow("the application's cookie text") << int(CookieCase::Application) << true;
    QTest::newRow("session part only") << int(CookieCase::SessionPartOnly) << false;
    QTest::newRow("altered authentication ticket") << int(CookieCase::AlteredTicket) << false;
    QTest::newRow("expired through the control port") << int(CookieCase::Expired) << false;
    QTest::newRow("after log-off") << int(CookieCase::LoggedOff) << false;
}

// Builds the application's cookie, spoils it in the way the row names, then calls a service that
// needs a session. Apart from the row without a cookie, each one starts from a real sign-in, so a
// refusal comes from the change made and not from a cookie that was bad to begin with.
void DevServerTest::sessionCookie()
{
    QFETCH(int, cookieCase);
    QFETCH(bool, answered);
    const auto which = CookieCase(cookieCase);

    QByteArray cookie;
    if (which != CookieCase::None) {
        const QList<QByteArray> setCookies = signIn(u"repa2"_s, u"Demo-repa2"_s);
        // If the sign-in failed unnoticed, the rows that expect the login page would pass for the
        // wrong reason.
        QCOMPARE(setCookies.size(), 2);
        cookie = applicationCookie(setCookies);
    }
    // Cutting at the first ";" drops the culture and the authentication part and leaves
    // "ASP.NET_SessionId=..." alone.
    if (which == CookieCase::SessionPartOnly)
        cookie = cookie.left(cookie.indexOf(';'));
    if (which == CookieCase::AlteredTicket) {
        // The cookie text ends with the last hexadecimal digit of the ticket. It is swapped for a
        // different valid digit, '0' to '1' and any other to '0', so length and alphabet stay
        // right and the value alone is wrong.
        const char last = cookie.back();
        cookie.back() = last == '0' ? '1' : '0';
    }
    // Expiry has to come after the sign-in, so that the cookie was valid once and is now refused.
    if (which == CookieCase::Expired)
        QVERIFY(m_server.expireSessions());
    // Log-off must receive the same cookie, because that names the session to end.
    if (which == CookieCase::LoggedOff)
        QCOMPARE(call(u"/Account/LogOff"_s, {}, withCookie(kJson, cookie)).status, 200);

    const Exchange e = call(u"/Services/GetOrdersByRepId"_s, {}, withCookie(kJson, cookie));
    QCOMPARE(e.error, QNetworkReply::NoError);
    // Status 200 is expected with and without a session, so the body below decides: a JSON array,
    // or the login page.
    QCOMPARE(e.status, 200);
    if (answered) {
        bool ok = false;
        QVERIFY(parsed(e.body, &ok).isArray());
        QVERIFY(ok);
    } else {
        QVERIFY2(isLoginPage(e), e.body.constData());
    }
}

// An empty id marks the rows where no configuration exists and the body must be "null". The
// remaining columns are not looked at for them.
void DevServerTest::clientConfiguration_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("withExpiredCookie");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("canDisburse");
    QTest::addColumn<QString>("offlineMode");

    QTest::newRow("1001 without session")
        << QByteArray(R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"})") << false
        << u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"_s << u"1"_s << u"YES"_s;
    QTest::newRow("1002 without session")
        << QByteArray(R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1002"})") << false
        << u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1002"_s << u"0"_s << u"NO"_s;
    QTest::newRow("1001 with an expired cookie")
        << QByteArray(R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"})") << true
        << u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"_s << u"1"_s << u"YES"_s;
    QTest::newRow("unknown client")
        << QByteArray(R"({"clientId":"9999"})") << false << QString() << QString() << QString();
    QTest::newRow("no client identifier")
        << QByteArray("{}") << false << QString() << QString() << QString();
}

// Shows that the configuration is given without a valid session: the cookie is either empty or
// expired, and the answer must be the same full object. The two clients differ in the values
// compared, so an answer for the wrong client is noticed.
void DevServerTest::clientConfiguration()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, withExpiredCookie);
    QFETCH(QString, id);
    QFETCH(QString, canDisburse);
    QFETCH(QString, offlineMode);

    // Sends a Cookie header with an empty value, not a request without the header.
    Headers headers = withCookie(kJson, QByteArray());
    if (withExpiredCookie) {
        headers = withCookie(kJson, applicationCookie(signIn(u"repa1"_s, u"Demo-repa1"_s)));
        QVERIFY(m_server.expireSessions());
    }
    const Exchange e = call(u"/Services/GetClientById"_s, body, headers);
    QCOMPARE(e.status, 200);
    if (id.isEmpty()) {
        QCOMPARE(e.body, QByteArray("null"));
        return;
    }
    bool ok = false;
    const QJsonDocument document = parsed(e.body, &ok);
    QVERIFY2(ok, e.body.constData());
    const QJsonObject configuration = document.object();
    for (const QString& key : kConfigurationKeys)
        QVERIFY2(configuration.contains(key), qPrintable(key));
    QCOMPARE(configuration.value("Id"_L1).toString(), id);
    // Goes through textForm(), so the number 1 and the string "1" both match; the offline setting
    // below is read with toString() and must be a JSON string.
    QCOMPARE(textForm(configuration.value("Options_FulfillmentType_CanDoDisbursement"_L1)),
             canDisburse);
    QCOMPARE(configuration.value("ClientOptionOfflineModeAllowed"_L1).toString(), offlineMode);
}

// The phrase is given in lower case because the test lowers the reply before searching it. The
// rows show that names and address must belong to the same representative: a real address with
// someone else's name is not found.
void DevServerTest::forgotPassword_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("phrase");

    QTest::newRow("known representative") << u"Anna"_s << u"Lefebvre"_s << u"repa1@example.com"_s
                                          << QByteArray("an email has been sent");
    QTest::newRow("letter case ignored") << u"julie"_s << u"TREMBLAY"_s << u"RepB1@Example.com"_s
                                         << QByteArray("an email has been sent");
    QTest::newRow("names of another representative")
        << u"Marc"_s << u"Dubois"_s << u"repa1@example.com"_s << QByteArray("could not be found");
    QTest::newRow("unknown address")
        << u"Anna"_s << u"Lefebvre"_s << u"anna@example.org"_s << QByteArray("could not be found");
}

void DevServerTest::forgotPassword()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, email);
    QFETCH(QByteArray, phrase);

    const QByteArray body =
        QJsonDocument(
            QJsonObject{{u"FirstName"_s, first}, {u"LastName"_s, last}, {u"EmailAddress"_s, email}})
            .toJson(QJsonDocument::Compact);
    const Exchange e = call(u"/Account/ForgotPassword"_s, body, kJson);
    // Found and not found both come with status 200, so the wording is all that separates them.
    QCOMPARE(e.status, 200);
    QVERIFY2(e.body.toLower().contains(phrase), e.body.constData());
    // The recovery screen tests "could not be found" first; a success must not contain it.
    if (phrase != "could not be found")
        QVERIFY(!e.body.toLower().contains("could not be found"));
}

// The kind of body a route should give. It is checked for status 200 alone, so the value in rows
// with another status has no effect.
enum class Shape { Array, Object, Text, Png, LoginPage };

// Each row names a request and the status and kind of body it should get. The content type is used
// for both Content-Type and Accept, and that label decides between 200 and 415 on some routes.
void DevServerTest::routing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("shape");

    const QByteArray json = "application/json";
    const QByteArray upload = "text/html; charset=utf-8";
    // These services share one expectation, a JSON array for a signed-in user, so the loop gives
    // each its own named row. One failing service then shows up by name while the others still
    // run.
    for (const char* service :
         {"GetActiveHcpsInARepsReach", "GetOrdersByRepId", "GetProductByUserId",
          "GetTerritoriesByUserId", "GetFSAByUserId", "GetDisbursementsByRepId",
          "GetRepInventoryByRepId", "GetOrdersByTerritoryId", "GetLastPhysiciansOnlineOrders",
          "GetUsageReportData", "GetTeamReport", "OrderDetailsByProductReport"}) {
        const QString path = u"/Services/"_s + QLatin1String(service);
        QTest::addRow("%s", service)
            << path << QByteArray("POST") << json << true << 200 << int(Shape::Array);
    }
    QTest::newRow("GetUserById") << u"/Services/GetUserById"_s << QByteArray("POST") << json << true
                                 << 200 << int(Shape::Object);
    QTest::newRow("GetAllocationByRepId")
        << u"/Services/GetAllocationByRepId"_s << QByteArray("POST") << json << true << 200
        << int(Shape::Object);
    QTest::newRow("GetAllocationByRepAndHcpId")
        << u"/Services/GetAllocationByRepAndHcpId"_s << QByteArray("POST") << json << true << 200
        << int(Shape::Object);
    QTest::newRow("CreateOrder, live") << u"/Services/CreateOrder"_s << QByteArray("POST") << json
                                       << true << 200 << int(Shape::Text);
    // CreateOrder takes both labels, JSON in the row above and the upload type here. The 415 rows
    // further down show that other routes insist on one of them.
    QTest::newRow("CreateOrder, re-send") << u"/Services/CreateOrder"_s << QByteArray("POST")
                                          << upload << true << 200 << int(Shape::Text);
    QTest::newRow("CreateDisbursement") << u"/Services/CreateDisbursement"_s << QByteArray("POST")
                                        << upload << true << 200 << int(Shape::Text);
    QTest::newRow("CreateCallReport") << u"/CreateCallReport"_s << QByteArray("POST") << upload
                                      << true << 200 << int(Shape::Text);
    QTest::newRow("CreateCallReport without session")
        << u"/CreateCallReport"_s << QByteArray("POST") << upload << false << 200
        << int(Shape::LoginPage);
    // Fetched without a session and with POST, and still expected to be an image and not the login
    // page.
    QTest::newRow("probe image") << u"/Content/Images/Kestrova.png"_s << QByteArray("POST")
                                 << upload << false << 200 << int(Shape::Png);
    QTest::newRow("LogOff without cookie")
        << u"/Account/LogOff"_s << QByteArray("POST") << json << false << 200 << int(Shape::Text);
    QTest::newRow("GET on a service") << u"/Services/GetOrdersByRepId"_s << QByteArray("GET")
                                      << json << true << 405 << int(Shape::Text);
    QTest::newRow("JSON label on the call-report upload")
        << u"/CreateCallReport"_s << QByteArray("POST") << json << true << 415 << int(Shape::Text);
    QTest::newRow("upload label on a JSON service")
        << u"/Services/GetOrdersByRepId"_s << QByteArray("POST") << upload << true << 415
        << int(Shape::Text);
    QTest::newRow("unknown path") << u"/Services/GetNothing"_s << QByteArray("POST") << json << true
                                  << 404 << int(Shape::Text);
}

// Sends one request per row with a body suited to the path, then checks the status and, for a 200,
// the kind of content. Services without a branch below get an empty body.
void DevServerTest::routing()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(int, shape);

    Headers headers{{"Content-Type", contentType}, {"Accept", contentType}};
    if (signedIn)
        headers = withCookie(headers, applicationCookie(signIn(u"repa1"_s, u"Demo-repa1"_s)));
    CallOptions options;
    options.method = method;
    // The submissions and the allocation by HCP read their body: the smallest one each accepts.
    QByteArray body;
    // The order of the branches matters: "CreateCallReport" also contains "Create", so it must be
    // tested before the general order body.
    if (path.endsWith("GetAllocationByRepAndHcpId"_L1))
        body = R"({"hcpId":"unknown"})";
    else if (path.endsWith("CreateCallReport"_L1))
        body = "<CallReport/>";
    else if (path.contains("Create"_L1))
        body = "<NewMobileOrderModel><OrderLineItems><NewMobileOrderLineItem><ProductId>1"
               "</ProductId><QuantityOrdered>1</QuantityOrdered><LotCode>L1</LotCode>"
               "</NewMobileOrderLineItem></OrderLineItems></NewMobileOrderModel>";
    const Exchange e = call(path, body, headers, options);
    QCOMPARE(e.status, status);
    if (status != 200)
        return;
    // Starts as false, so a branch has to establish success itself before the final check below.
    bool ok = false;
    switch (Shape(shape)) {
    case Shape::Array:
        // Two things are checked apart: that the top level is an array here, and through ok at the
        // end that the parse had no error.
        QVERIFY(parsed(e.body, &ok).isArray());
        break;
    case Shape::Object:
        QVERIFY(parsed(e.body, &ok).isObject());
        break;
    case Shape::Text:
        QVERIFY(e.contentType.startsWith("text/plain"));
        ok = !e.body.isEmpty();
        // Submissions must answer with a colon and a pair of square brackets and without "error".
        // "Order received [SR:1]", for instance, would pass. Other text replies, such as the
        // log-off, just have to be non-empty.
        if (path.contains("Create"_L1))
            ok = e.body.contains(':') && e.body.contains('[') && e.body.contains(']') &&
                 !e.body.contains("error");
        break;
    case Shape::Png:
        // The first bytes of the PNG signature are compared as well, so a text page labelled
        // image/png fails.
        ok = e.contentType == "image/png" && e.body.startsWith("\x89PNG\r\n");
        break;
    case Shape::LoginPage:
        ok = isLoginPage(e);
        break;
    }
    QVERIFY2(ok, e.body.constData());
}

// How faults() judges the answer while a fault is on. Each value has a branch in the switch there,
// and several faults may share one, as the status rows do. A new value needs its own branch,
// otherwise just the status is compared.
enum class Expect {
    Normal,
    Status,
    LoginPage,
    Exactly,
    TruncatedNormal,
    NoAnswer,
    Refused,
    LongText,
    Nested,
    OtherTypes,
    Dropped
};

// The service column says where the fault is set and the path column what is called; they are
// apart because "*" covers every service. The body column matters for Expect::Exactly alone, and
// status 0 stands for a call that gets no HTTP answer.
void DevServerTest::faults_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expect");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    const QString client = u"Services/GetClientById"_s;
    const QString clientPath = u"/Services/GetClientById"_s;
    // The 300 ms must match the lower limit in the Expect::Normal branch of faults().
    QTest::newRow("delay") << client << u"delay:300"_s << clientPath << int(Expect::Normal) << 200
                           << QByteArray();
    QTest::newRow("status 500") << client << u"status:500"_s << clientPath << int(Expect::Status)
                                << 500 << QByteArray();
    QTest::newRow("status 404 after a delay") << client << u"delay:100,status:404"_s << clientPath
                                              << int(Expect::Status) << 404 << QByteArray();
    QTest::newRow("HTML at 200") << client << u"html"_s << clientPath << int(Expect::LoginPage)
                                 << 200 << QByteArray();
    QTest::newRow("empty array") << client << u"empty-array"_s << clientPath << int(Expect::Exactly)
                                 << 200 << QByteArray("[]");
    QTest::newRow("empty object") << client << u"empty-object"_s << clientPath
                                  << int(Expect::Exactly) << 200 << QByteArray("{}");
    QTest::newRow("null") << client << u"null"_s << clientPath << int(Expect::Exactly) << 200
                          << QByteArray("null");
    QTest::newRow("truncated JSON") << client << u"truncated"_s << clientPath
                                    << int(Expect::TruncatedNormal) << 200 << QByteArray();
    QTest::newRow("no answer") << client << u"hang"_s << clientPath << int(Expect::NoAnswer) << 0
                               << QByteArray();
    // The handshake takes place before the server can see a path, so this fault is set for "*".
    // control_data() has the counterpart, where naming a single service is rejected.
    QTest::newRow("refused handshake")
        << u"*"_s << u"handshake"_s << clientPath << int(Expect::Refused) << 0 << QByteArray();
    QTest::newRow("every service: sign-in gets HTML")
        << u"*"_s << u"html"_s << u"/Account/SignIn"_s << int(Expect::LoginPage) << 200
        << QByteArray();
    QTest::newRow("a 10 MB text") << client << u"long-text"_s << clientPath << int(Expect::LongText)
                                  << 200 << QByteArray();
    QTest::newRow("1,000 levels of nesting")
        << client << u"deep"_s << clientPath << int(Expect::Nested) << 200 << QByteArray();
    QTest::newRow("values of other types") << client << u"wrong-types"_s << clientPath
                                           << int(Expect::OtherTypes) << 200 << QByteArray();
    QTest::newRow("handled, then the connection dropped")
        << client << u"drop"_s << clientPath << int(Expect::Dropped) << 0 << QByteArray();
    QTest::newRow("leading slash as the account paths write it")
        << u"/Account/SignIn"_s << u"status:503"_s << u"/Account/SignIn"_s << int(Expect::Status)
        << 503 << QByteArray();
}

// Makes the same request up to three times: without a fault as a baseline, with the fault, and
// after clearing it. The middle answer is judged against the baseline, so no copy of the
// configuration text has to be kept here.
void DevServerTest::faults()
{
    QFETCH(QString, service);
    QFETCH(QString, spec);
    QFETCH(QString, path);
    QFETCH(int, expect);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    const QByteArray request =
        path.contains("SignIn"_L1)
            ? QByteArray(R"({"UserName":"repa1","Password":"Demo-repa1"})")
            : QByteArray(R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"})");
    // Must come before the fault is set; several branches below compare with this body.
    const Exchange normal = call(path, request, kJson);
    QCOMPARE(normal.status, 200);

    QVERIFY(m_server.setFault(service, spec));
    CallOptions options;
    if (Expect(expect) == Expect::NoAnswer)
        options.transferTimeoutMs = 1000;
    // Started right before the call, so the elapsed time includes the whole wait on the server.
    QElapsedTimer clock;
    clock.start();
    const Exchange e = call(path, request, kJson, options);
    QCOMPARE(e.status, status);

    switch (Expect(expect)) {
    case Expect::Normal:
        QCOMPARE(e.body, normal.body);
        // Just a lower limit: a loaded machine may take longer, but an answer before 300 ms means
        // the delay was not applied.
        QVERIFY(clock.elapsed() >= 300);
        break;
    case Expect::Status:
        // Qt reports 4xx and 5xx replies as errors even though an HTTP answer arrived, so status
        // and error are both set.
        QVERIFY(e.error != QNetworkReply::NoError);
        break;
    case Expect::LoginPage:
        QVERIFY(isLoginPage(e));
        // Matters for the sign-in row: a reply replaced by HTML must not hand out a session.
        QVERIFY(e.setCookies.isEmpty());
        break;
    case Expect::Exactly:
        QCOMPARE(e.body, body);
        break;
    case Expect::TruncatedNormal: {
        QVERIFY(!e.body.isEmpty());
        // Strictly shorter, non-empty and a prefix of the normal body: together these mean the
        // text was cut and not replaced.
        QVERIFY(e.body.size() < normal.body.size());
        QVERIFY(normal.body.startsWith(e.body));
        // Starts as true so that the check below passes only if the parser really reports an
        // error.
        bool ok = true;
        parsed(e.body, &ok);
        QVERIFY(!ok);
        break;
    }
    case Expect::NoAnswer:
        // Either code counts as running into the transfer timeout; the value is printed when it is
        // something else.
        QVERIFY2(e.error == QNetworkReply::OperationCanceledError ||
                     e.error == QNetworkReply::TimeoutError,
                 qPrintable(QString::number(e.error)));
        break;
    case Expect::Refused:
        QCOMPARE(e.error, QNetworkReply::SslHandshakeFailedError);
        break;
    case Expect::LongText: {
        bool ok = false;
        const QJsonDocument document = parsed(e.body, &ok);
        QVERIFY(ok && document.isObject());
        // Values that are not strings give an empty text and length 0, so they cannot win the
        // comparison.
        qsizetype longest = 0;
        for (const QJsonValue& value : document.object())
            longest = qMax(longest, value.toString().size());
        QVERIFY(longest >= 10 * 1000 * 1000);
        break;
    }
    case Expect::Nested: {
        // The expected text is 1,000 "[" followed by the normal body, and the end mirrors it with
        // 1,000 "]".
        QVERIFY(e.body.startsWith(QByteArray(QByteArray(1000, '[') + normal.body)));
        QVERIFY(e.body.endsWith(QByteArray(normal.body + QByteArray(1000, ']'))));
        bool ok = false;
        QJsonValue value = parsed(e.body, &ok).array();
        QVERIFY(ok);
        // The outermost array counts as level 1, and each step goes into a sole element that is
        // itself an array. For "[[{}]]" the loop runs once and stops at the object with depth 2.
        int depth = 1;
        while (value.toArray().size() == 1 && value.toArray().at(0).isArray()) {
            value = value.toArray().at(0);
            ++depth;
        }
        QCOMPARE(depth, 1000);
        break;
    }
    case Expect::OtherTypes: {
        bool ok = false;
        const QJsonObject before = parsed(normal.body, &ok).object();
        const QJsonObject after = parsed(e.body, &ok).object();
        QVERIFY(ok);
        // Compared first, so the type check below looks at the same set of keys on both sides.
        QCOMPARE(after.keys(), before.keys());
        for (const QString& key : before.keys())
            QVERIFY2(after.value(key).type() != before.value(key).type(), qPrintable(key));
        break;
    }
    case Expect::Dropped: {
        QVERIFY2(e.error == QNetworkReply::RemoteHostClosedError,
                 qPrintable(QString::number(e.error)));
        // The service did handle it: the journal has the call with its status.
        const QJsonArray journal = m_server.requests();
        QVERIFY(!journal.isEmpty());
        // The journal is read before the restoring call below, so its last entry is the faulted
        // one. It shows 200 while the client saw status 0.
        QCOMPARE(journal.last().toObject().value("status"_L1).toInt(), 200);
        break;
    }
    }

    // Clearing the fault restores the normal answer.
    QVERIFY(m_server.clearFaults(service));
    QCOMPARE(call(path, request, kJson).status, 200);
}

// The fault text is a comma-separated list, except that body: takes all that follows, commas
// included, and so stands last. Without status: the answer is 200, and without type: it is
// application/json, as the first row shows.
void DevServerTest::givenAnswer_data()
{
    QTest::addColumn<QString>("faultText");
    QTest::addColumn<QByteArray>("file"); // written to the file the fault text names as @FILE
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");

    const QByteArray json = "application/json";
    QTest::newRow("a body with commas, as it stands")
        << uR"(body:{"Territories":[{"AvailableOrderItems":[{"ProductId":7}],"Allocations":[1,"x"]}]})"_s
        << QByteArray() << 200 << json
        << QByteArray(
               R"({"Territories":[{"AvailableOrderItems":[{"ProductId":7}],"Allocations":[1,"x"]}]})");
    QTest::newRow("status and type first")
        << u"status:503,type:text/html; charset=utf-8,body:<p>Down, again</p>"_s << QByteArray()
        << 503 << QByteArray("text/html; charset=utf-8") << QByteArray("<p>Down, again</p>");
    QTest::newRow("an empty body") << u"type:text/plain,body:"_s << QByteArray() << 200
                                   << QByteArray("text/plain") << QByteArray();
    QTest::newRow("after a delay")
        << u"delay:50,body:null"_s << QByteArray() << 200 << json << QByteArray("null");
    QTest::newRow("a file's bytes")
        << u"status:200,type:text/plain,file:@FILE"_s << QByteArray("Order received [SR:1]\r\n")
        << 200 << QByteArray("text/plain") << QByteArray("Order received [SR:1]\r\n");
    // The fault can be set although the file does not exist; the failure shows up as a 500 when
    // the service is called.
    QTest::newRow("a file that is not there") << u"file:/nonexistent/reply.json"_s << QByteArray()
                                              << 500 << QByteArray("text/plain") << QByteArray();
}

void DevServerTest::givenAnswer()
{
    QFETCH(QString, faultText);
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);

    // Deletes its directory when it goes out of scope, so it is declared here and not inside the
    // block below: the file has to exist until the answer has come back.
    QTemporaryDir folder;
    if (faultText.contains(u"@FILE"_s)) {
        const QString path = folder.filePath(u"reply.bin"_s);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        // Closing writes out buffered bytes, so the server process finds the whole file.
        out.close();
        faultText.replace(u"@FILE"_s, path);
    }
    const QString service = u"Services/GetClientById"_s;
    QVERIFY(m_server.setFault(service, faultText));
    const Exchange e = call(u"/Services/GetClientById"_s,
                            R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"})", kJson);
    QCOMPARE(e.status, status);
    QVERIFY2(e.contentType.startsWith(contentType), e.contentType.constData());
    // The text of the 500 reply is left open; every other row must return its body byte for byte.
    if (status != 500)
        QCOMPARE(e.body, body);
    QVERIFY(m_server.clearFaults(service));
}

// Sets both kinds of fault at once: the named service gets "{}" from its own, while a service
// without one falls back to the 503 set for "*".
void DevServerTest::ownFaultOverridesTheOneForEveryService()
{
    QVERIFY(m_server.setFault(u"*"_s, u"status:503"_s));
    QVERIFY(m_server.setFault(u"Services/GetClientById"_s, u"empty-object"_s));
    QCOMPARE(call(u"/Services/GetClientById"_s,
                  R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"})", kJson)
                 .body,
             QByteArray("{}"));
    QCOMPARE(call(u"/Account/ForgotPassword"_s, "{}", kJson).status, 503);
    // Unknown paths are not services: no fault, just "not found".
    QCOMPARE(call(u"/Services/Unknown"_s, "{}", kJson).status, 404);
}

// Uses a server of its own, since these faults are start options. The calls then follow them
// through single clearing, reset and full clearing, where each step depends on the state the one
// before left.
void DevServerTest::faultsFromTheCommandLine()
{
    DevServerProcess faulty({u"--fault"_s, u"Services/GetClientById=null"_s, u"--fault"_s,
                             u"/Account/SignIn=status:500"_s});
    QVERIFY2(faulty.start(), qPrintable(faulty.errorString()));
    // Repeated after each change: "null" means the fault is on, and a body starting with "{" is
    // the normal configuration.
    const auto clientCall = [&] {
        return call(faulty, u"/Services/GetClientById"_s,
                    R"({"clientId":"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"})", kJson);
    };
    QCOMPARE(clientCall().body, QByteArray("null"));
    QCOMPARE(call(faulty, u"/Account/SignIn"_s, "{}", kJson).status, 500);

    // A reset goes back to the start, the command line's faults included; clearing removes them.
    QVERIFY(faulty.clearFaults(u"Services/GetClientById"_s));
    QVERIFY(clientCall().body.startsWith("{"));
    QVERIFY(faulty.reset());
    QCOMPARE(clientCall().body, QByteArray("null"));
    QVERIFY(faulty.clearFaults());
    QVERIFY(clientCall().body.startsWith("{"));
    // An empty sign-in object is refused in the body but with status 200, so this shows that the
    // 500 fault is gone without needing valid credentials.
    QVERIFY(call(faulty, u"/Account/SignIn"_s, "{}", kJson).status == 200);
    QVERIFY(faulty.stop());

    // A bad fault on the command line stops the start with a reason.
    DevServerProcess wrong({u"--fault"_s, u"Services/GetClientById=handshake"_s});
    QVERIFY(!wrong.start());
    QVERIFY(wrong.errorString().contains("every service"_L1));
}

// Checks that the answers about one HCP agree with each other. The generated data is not known in
// advance, so the test first looks for an HCP with enough orders and then derives its expectations
// from the server's own answers.
void DevServerTest::hcpServices()
{
    const Headers headers =
        withCookie(kJson, applicationCookie(signIn(u"repa1"_s, u"Demo-repa1"_s)));
    // Drops the parse result on purpose of brevity at the call sites: a reply that is not JSON,
    // such as the login page, gives an empty document, and the size and content checks below then
    // fail.
    const auto post = [this, &headers](const QString& path, const QJsonObject& body) {
        bool ok = false;
        const Exchange e = call(u"/Services/"_s + path,
                                QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
        return parsed(e.body, &ok);
    };
    // The HCP with the most orders.
    QString hcpId;
    QString addressId;
    QString postal;
    qsizetype most = 0;
    // Asks for the orders of each HCP in turn. The comparison is strict, so on a tie the first one
    // found is kept.
    for (const QJsonValue& value : post(u"GetActiveHcpsInARepsReach"_s, {}).array()) {
        const QString id = value.toObject().value("Id"_L1).toString();
        const qsizetype count =
            post(u"GetOrdersByTerritoryId"_s, {{u"hcpId"_s, id}}).array().size();
        if (count > most) {
            most = count;
            hcpId = id;
            addressId = value.toObject().value("AddressId"_L1).toString();
            postal = value.toObject().value("PostalCode"_L1).toString();
        }
    }
    // Two orders are the least the checks below can work with: they read the order at index 1, and
    // half of one order would round down to none.
    QVERIFY(most >= 2);

    const QJsonArray all = post(u"GetOrdersByTerritoryId"_s, {{u"hcpId"_s, hcpId}}).array();
    const QRegularExpression pattern(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"_s);
    // Dates in this pattern sort as text in time order, and "9999" sorts after a value such as
    // "2024-03-01T08:00:00", so the first comparison passes. Equal times are allowed.
    QString previous = u"9999"_s;
    for (const QJsonValue& value : all) {
        const QString created = value.toObject().value("datecreated"_L1).toString();
        // Whole seconds, newest first.
        QVERIFY2(pattern.match(created).hasMatch(), qPrintable(created));
        QVERIFY(created <= previous);
        previous = created;
        QVERIFY(value.toObject().value("orderLineItems"_L1).isArray());
    }
    // The limit is sent as text, not as a number. Since the list is newest first, a limit of 1
    // must give the newest order.
    QCOMPARE(post(u"GetOrdersByTerritoryId"_s, {{u"hcpId"_s, hcpId}, {u"limit"_s, u"1"_s}}).array(),
             QJsonArray{all.first()});
    QCOMPARE(post(u"GetOrdersByTerritoryId"_s, {{u"hcpId"_s, u"nobody"_s}}).array(), QJsonArray());

    const QJsonArray online =
        post(u"GetLastPhysiciansOnlineOrders"_s, {{u"hcpId"_s, hcpId}}).array();
    // Half the orders, rounded down, so 5 give 2; the first of them is the second newest order of
    // the full list.
    QCOMPARE(online.size(), all.size() / 2);
    QCOMPARE(online.first().toObject().value("refprefix"_L1).toString(), u"POL"_s);
    QCOMPARE(online.first().toObject().value("reference"_L1),
             all.at(1).toObject().value("reference"_L1));

    // The allocations of the territory of the address's postal area, and none for another.
    QString territory;
    // An area is matched by the first three characters of the postal code, whatever their letter
    // case. No match leaves the territory empty, which is caught right after the loop.
    for (const QJsonValue& area : post(u"GetFSAByUserId"_s, {}).array()) {
        if (area.toObject().value("FSA"_L1).toString().compare(postal.left(3),
                                                               Qt::CaseInsensitive) == 0)
            territory = area.toObject().value("TerritoryId"_L1).toString();
    }
    QVERIFY(!territory.isEmpty());
    // This service expects the address identifier under the name hcpId, unlike the order services
    // above, which take the HCP's own Id.
    const QJsonArray territories = post(u"GetAllocationByRepAndHcpId"_s, {{u"hcpId"_s, addressId}})
                                       .object()
                                       .value("Territories"_L1)
                                       .toArray();
    QCOMPARE(territories.size(), 1);
    QCOMPARE(territories.first().toObject().value("TerritoryId"_L1).toString(), territory);
    QVERIFY(!territories.first().toObject().value("Allocations"_L1).toArray().isEmpty());
    QCOMPARE(post(u"GetAllocationByRepAndHcpId"_s, {{u"hcpId"_s, u"nowhere"_s}})
                 .object()
                 .value("Territories"_L1)
                 .toArray(),
             QJsonArray());

    // Dates in another pattern, as a fault.
    QVERIFY(m_server.setFault(u"Services/GetOrdersByTerritoryId"_s, u"other-dates"_s));
    // The answer keeps its structure under this fault and the date alone changes form, to slashes
    // and a time without seconds, which the usual pattern would reject.
    const QString other = post(u"GetOrdersByTerritoryId"_s, {{u"hcpId"_s, hcpId}})
                              .array()
                              .first()
                              .toObject()
                              .value("datecreated"_L1)
                              .toString();
    QVERIFY2(QRegularExpression(u"^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"_s).match(other).hasMatch(),
             qPrintable(other));
    QVERIFY(m_server.clearFaults());
}

// Starts its own server with size 2 and probes the edges of the account range: numbers 1 and 4
// must sign in for both name groups, and repa5 must not.
void DevServerTest::sizeScalesTheRepresentatives()
{
    DevServerProcess larger({u"--size"_s, u"2"_s, u"--seed"_s, u"7"_s});
    QVERIFY2(larger.start(), qPrintable(larger.errorString()));
    const auto signsIn = [&](const QString& user) {
        // Demo passwords are "Demo-" followed by the user name, so the account under test decides
        // both fields.
        const QByteArray body =
            QJsonDocument(
                QJsonObject{{u"UserName"_s, user}, {u"Password"_s, QString(u"Demo-"_s + user)}})
                .toJson(QJsonDocument::Compact);
        return call(larger, u"/Account/SignIn"_s, body, kJson).body == "OK";
    };
    for (const QString& user : {u"repa1"_s, u"repa4"_s, u"repb1"_s, u"repb4"_s})
        QVERIFY2(signsIn(user), qPrintable(user));
    QVERIFY(!signsIn(u"repa5"_s));
    QCOMPARE(larger.status().value("size"_L1).toInt(), 2);
    QCOMPARE(larger.status().value("seed"_L1).toInt(), 7);
    // The demo accounts keep their profile whatever the seed.
    const Exchange recovery = call(
        larger, u"/Account/ForgotPassword"_s,
        R"({"FirstName":"Anna","LastName":"Lefebvre","EmailAddress":"repa1@example.com"})", kJson);
    QVERIFY(recovery.body.toLower().contains("an email has been sent"));
    QVERIFY(larger.stop());
}

// Rows with 400 are fault texts or services the control port must reject. An empty service means
// that no query is sent, as for the reset and the unknown path.
void DevServerTest::control_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("status");

    QTest::newRow("set a fault") << QByteArray("POST") << u"/faults"_s
                                 << u"Services/GetOrdersByRepId"_s << u"html"_s << 200;
    QTest::newRow("unknown fault word")
        << QByteArray("POST") << u"/faults"_s << u"Services/GetClientById"_s << u"slow"_s << 400;
    QTest::newRow("two answer faults") << QByteArray("POST") << u"/faults"_s
                                       << u"Services/GetClientById"_s << u"html,null"_s << 400;
    QTest::newRow("status out of range") << QByteArray("POST") << u"/faults"_s
                                         << u"Services/GetClientById"_s << u"status:99"_s << 400;
    QTest::newRow("another fault with a given body")
        << QByteArray("POST") << u"/faults"_s << u"Services/GetClientById"_s << u"html,body:{}"_s
        << 400;
    QTest::newRow("a file without a path")
        << QByteArray("POST") << u"/faults"_s << u"Services/GetClientById"_s << u"file:"_s << 400;
    QTest::newRow("unknown service")
        << QByteArray("POST") << u"/faults"_s << u"Services/Nope"_s << u"html"_s << 400;
    QTest::newRow("handshake for one service")
        << QByteArray("POST") << u"/faults"_s << u"Account/SignIn"_s << u"handshake"_s << 400;
    QTest::newRow("reset needs POST")
        << QByteArray("GET") << u"/reset"_s << QString() << QString() << 405;
    QTest::newRow("unknown control path")
        << QByteArray("POST") << u"/shutdown"_s << QString() << QString() << 404;
}

// Checks the reply and also the resulting state: an accepted fault must be listed as written, and
// a rejected request must leave the list empty. The second part relies on init() having cleared
// all faults.
void DevServerTest::control()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, service);
    QFETCH(QString, spec);
    QFETCH(int, status);

    QList<QPair<QString, QString>> query;
    if (!service.isEmpty())
        query = {{u"service"_s, service}, {u"spec"_s, spec}};
    const DevServerProcess::ControlReply reply = m_server.control(method, path, query);
    QCOMPARE(reply.status, status);
    // Asked for in a separate request, so it shows what the server stored and not what it replied
    // to the change.
    const QJsonObject faults =
        QJsonDocument::fromJson(m_server.control("GET", u"/faults"_s).body).object();
    if (status == 200)
        QCOMPARE(faults.value(service).toString(), spec);
    else
        QVERIFY2(faults.isEmpty(), reply.body.constData());
}

// Compares the journal with what was sent and received on the client side, for one sign-in
// followed by one service call.
void DevServerTest::journalShowsWhatWasSent()
{
    const QList<QByteArray> setCookies = signIn(u"repb1"_s, u"Demo-repb1"_s);
    const QByteArray cookie = applicationCookie(setCookies);
    QCOMPARE(call(u"/Services/GetUserById"_s, {}, withCookie(kJson, cookie)).status, 200);

    const QJsonArray journal = m_server.requests();
    // Exactly the two calls above: the journal was emptied by init(), and the control requests
    // must not appear in it.
    QCOMPARE(journal.size(), 2);
    const QJsonObject signInEntry = journal.at(0).toObject();
    QCOMPARE(signInEntry.value("path"_L1).toString(), u"/Account/SignIn"_s);
    QCOMPARE(signInEntry.value("method"_L1).toString(), u"POST"_s);
    QCOMPARE(signInEntry.value("status"_L1).toInt(), 200);
    QCOMPARE(signInEntry.value("setCookies"_L1).toArray().size(), 2);
    QCOMPARE(signInEntry.value("setCookies"_L1).toArray().at(0).toString().toLatin1(),
             setCookies.at(0));
    // The journal keeps the request body as text, so it is parsed a second time here.
    const QJsonObject sent =
        QJsonDocument::fromJson(signInEntry.value("body"_L1).toString().toUtf8()).object();
    QCOMPARE(sent.value("UserName"_L1).toString(), u"repb1"_s);

    const QJsonObject serviceEntry = journal.at(1).toObject();
    QByteArray receivedCookie;
    // Each header is stored as an array of name and value. The name is compared without regard to
    // letter case, as HTTP header names do not depend on it.
    for (const QJsonValue& header : serviceEntry.value("headers"_L1).toArray()) {
        if (header.toArray().at(0).toString().compare("cookie"_L1, Qt::CaseInsensitive) == 0)
            receivedCookie = header.toArray().at(1).toString().toLatin1();
    }
    // The whole cookie text must arrive unchanged, the two blanks before the authentication part
    // included.
    QCOMPARE(receivedCookie, cookie);
}

// Creates a session, a fault and journal entries, resets, and checks that all three are gone while
// the port and the CA file stay as they were.
void DevServerTest::resetForgetsSessionsAndJournal()
{
    const QByteArray cookie = applicationCookie(signIn(u"repa1"_s, u"Demo-repa1"_s));
    QCOMPARE(m_server.status().value("liveSessions"_L1).toInt(), 1);
    QVERIFY(m_server.setFault(u"Services/GetTeamReport"_s, u"null"_s));
    QVERIFY(m_server.reset());

    const QJsonObject status = m_server.status();
    QCOMPARE(status.value("liveSessions"_L1).toInt(), 0);
    QVERIFY(status.value("faults"_L1).toObject().isEmpty());
    QCOMPARE(status.value("port"_L1).toInt(), int(m_server.port()));
    QCOMPARE(status.value("caFile"_L1).toString(), m_server.caFile());
    QVERIFY(m_server.requests().isEmpty());
    // One call proves two things: the old cookie no longer counts, and the "null" fault on this
    // service is gone, since it would have given another body.
    QVERIFY(isLoginPage(call(u"/Services/GetTeamReport"_s, {}, withCookie(kJson, cookie))));
}

// Makes calls that carry a password, an e-mail address, a name and session cookies, then searches
// the log for each of them.
void DevServerTest::logHoldsNoSecrets()
{
    const QList<QByteArray> setCookies = signIn(u"repa2"_s, u"Demo-repa2"_s);
    QCOMPARE(setCookies.size(), 2);
    const QByteArray cookie = applicationCookie(setCookies);
    // The answers of these two calls are not needed; they are made for the log lines they cause.
    call(u"/Services/GetUserById"_s, {}, withCookie(kJson, cookie));
    call(u"/Account/ForgotPassword"_s,
         R"({"FirstName":"Marc","LastName":"Dubois","EmailAddress":"repa2@example.com"})", kJson);

    const QByteArray log = m_server.log();
    // Checked first, because an empty log would pass the search below without proving anything.
    QVERIFY(log.contains("POST /Account/SignIn -> 200"));
    QVERIFY(log.contains("POST /Services/GetUserById -> 200"));
    // The last two entries are the bare cookie values: "ASP.NET_SessionId=ab; path=/; HttpOnly" is
    // cut at ";" and then at "=" to give "ab". The size check above makes sure that both elements
    // exist.
    for (const QByteArray& secret :
         {QByteArray("Demo-repa2"), QByteArray("repa2@example.com"), QByteArray("Dubois"),
          setCookies.at(0).split(';').at(0).split('=').at(1),
          setCookies.at(1).split(';').at(0).split('=').at(1)})
        QVERIFY2(!log.contains(secret), secret.constData());
}

// Creates a QCoreApplication, which the event loop in call() needs, without requiring a display.
// The .moc include that follows is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(DevServerTest)
#include "DevServerTest.moc"
