/*
 * Exercises the blocking network call, the request builders and the reply judge end to end against
 * a TLS server on loopback, so headers, time-outs, redirects, dropped connections and compressed
 * bodies are checked on real sockets. The certificates and the server are set up once for the run,
 * while the sandbox, the settings that point the app at the server and the cookie provider are set
 * up again for each data row. A test typically registers a canned reply under a path, sends a
 * request through NetworkSession, then compares the result and what the server recorded. Numbers
 * of requests and handshakes are compared with a value taken just before the call, not with fixed
 * numbers.
 */
#include "LoopbackTlsServer.h"
#include "TestCertificates.h"

#include "app/ServiceAddress.h"
#include "app/UserDefaultKeys.h"
#include "net/JsonReply.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "support/TestSandbox.h"

#include <QJsonObject>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

#include <zlib.h>

using namespace std::chrono_literals;

// Qt Test keeps the cells of a data table by meta-type, so a type has to be declared here before
// it can be a column and be read back with QFETCH.
Q_DECLARE_METATYPE(LoopbackTlsServer::Reply)
Q_DECLARE_METATYPE(ServiceRequest::Variant)
Q_DECLARE_METATYPE(JsonReply::Outcome)
Q_DECLARE_METATYPE(TransportError)

namespace {

// Shared by the provider that init() installs and by the rows that expect a cookie. It holds two
// pairs in one value, which must reach the server as a single unchanged Cookie header.
const QByteArray cookieText = QByteArrayLiteral("ASP.NET_SessionId=abc123; .ASPXAUTH=0F1E2D3C");

// Headers the network layer itself adds to every request.
const QSet<QByteArray> transportHeaders = {"host",       "content-length",  "connection",
                                           "user-agent", "accept-encoding", "accept-language"};

// Sets Content-Type as the sole header, so callers append Location, Set-Cookie or Content-Encoding
// afterwards. Fields not set here, such as silent, drop and declaredLength, keep the defaults of
// Reply.
LoopbackTlsServer::Reply answer(int status, const QByteArray& body,
                                const QByteArray& type = QByteArrayLiteral("application/json"))
{
    LoopbackTlsServer::Reply reply;
    reply.status = status;
    reply.headers = {{QByteArrayLiteral("Content-Type"), type}};
    reply.body = body;
    return reply;
}

// The bytes compressed as a gzip member (windowBits 16 + 15) or a zlib stream (15).
QByteArray compressed(const QByteArray& plain, int windowBits)
{
    // Zeroing the struct leaves the allocator callbacks null, which makes zlib use its own
    // allocation functions.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 so that it counts the header and trailer of the
    // chosen format. The buffer is then large enough for one deflate call with Z_FINISH to
    // complete the stream, with no output loop.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))), Qt::Uninitialized);
    // zlib declares next_in as non-const by default, hence the cast; deflate only reads through
    // it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from its upper bound down to the bytes really written; without this the body
    // would end in uninitialised bytes. total_out has to be read before deflateEnd releases the
    // stream.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Only labels the body and compresses nothing. The caller passes bytes that are already encoded,
// which lets a row pair a label with bytes that do not match it.
LoopbackTlsServer::Reply encoded(const QByteArray& coding, const QByteArray& body)
{
    LoopbackTlsServer::Reply reply = answer(200, body);
    reply.headers.append({QByteArrayLiteral("Content-Encoding"), coding});
    return reply;
}

// Leaves the client waiting, so a call that gets this reply ends through its own time-out or when
// the connection is closed.
LoopbackTlsServer::Reply silence()
{
    LoopbackTlsServer::Reply reply;
    reply.silent = true;
    return reply;
}

} // namespace

// The blocking web call and the request recipes against a real TLS server on loopback.
class WebCallTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds its tests among the private slots. initTestCase() runs once, init() and
    // cleanup() run around each data row, and a slot ending in _data fills the table for the slot
    // of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void variantCarriesExactlyItsHeaders_data();
    void variantCarriesExactlyItsHeaders();
    void jsonReplyOutcome_data();
    void jsonReplyOutcome();
    void everySetCookieValueKeptApart();
    void headerValueWithLineBreakIsNeverSent_data();
    void headerValueWithLineBreakIsNeverSent();
    void silentPeerEndsTheWaitAtItsTimeout_data();
    void silentPeerEndsTheWaitAtItsTimeout();
    void hangingCallLeavesOtherCallsFree();
    void droppedConnectionIsNeverResent_data();
    void droppedConnectionIsNeverResent();
    void waitRunsNoQueuedWork();
    void startedTaskCompletesOnTheNetworkThread();
    void callFromAWorkerThread();
    void compressedReplies_data();
    void compressedReplies();

private:
    // These helpers are not slots, so Qt Test does not run them as tests.
    NetworkRequest jsonRequest(const QString& path) const;
    void expectWorkingCall();

    // Members are destroyed in reverse order, so the server goes before the certificates it was
    // started from. The certificates are kept after start-up because init() asks them for the CA
    // file for each row.
    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<LoopbackTlsServer> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
};

// A failed check here makes Qt Test skip the test functions, so they can rely on valid
// certificates and a listening server.
void WebCallTest::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
    m_server = std::make_unique<LoopbackTlsServer>(
        m_certificates->certificateFile(QStringLiteral("loopback")),
        m_certificates->keyFile(QStringLiteral("loopback")));
    QVERIFY(m_server->isListening());
}

// The sandbox has to exist before the settings are written, since cleanup() drops it again after
// the row. The server's address goes into both the installation settings and the user defaults,
// because jsonRequest() passes a path and no host.
void WebCallTest::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(QLatin1String(NetworkSession::caCertificatesKey),
                      m_certificates->trustedCaFile());
    settings.setValue(QLatin1String(ServiceAddress::productionBaseUrlKey), m_server->baseUrl());
    settings.setValue(QStringLiteral("bundle/PXREnvironment"), QStringLiteral("qa"));
    UserDefaultKeys::globalBaseUrl.write(m_server->baseUrl());
    // Installed anew for each row because some tests replace the provider or remove it.
    ServiceRequest::setCookieProvider([] { return QString::fromUtf8(cookieText); });
    // A non-empty array, which the judge reports as Data. expectWorkingCall() and the redirect
    // rows of jsonReplyOutcome() depend on this path giving that outcome.
    m_server->setReply("/Services/Working", answer(200, R"([{"ProductId":"7"}])"));
}

// Runs after failed rows too. Closing the connections first ends those a silent reply has left
// open, so they do not reach into the next row.
void WebCallTest::cleanup()
{
    m_server->closeConnections();
    ServiceRequest::setCookieProvider(nullptr);
    m_sandbox.reset();
}

NetworkRequest WebCallTest::jsonRequest(const QString& path) const
{
    return ServiceRequest::jsonServiceRequestWithPath(path);
}

// Shows that the session still serves a normal call, for use during or after a disturbed one. A
// failed QCOMPARE marks the test as failed but returns from this helper alone, so the calling test
// carries on with its next line.
void WebCallTest::expectWorkingCall()
{
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(
        jsonRequest(QStringLiteral("Services/Working")));
    QCOMPARE(result.transportError, TransportError::None);
    QCOMPARE(JsonReply::judge(result).outcome(), JsonReply::Outcome::Data);
}

// The cookie has two columns because an empty Cookie header and an absent one are different
// results: before the first sign-in the header is expected with an empty value, while account and
// probe requests must not have it.
void WebCallTest::variantCarriesExactlyItsHeaders_data()
{
    QTest::addColumn<ServiceRequest::Variant>("variant");
    QTest::addColumn<bool>("cookieKnown");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<bool>("sendsCookie");
    QTest::addColumn<QByteArray>("cookie");

    const QByteArray json = QByteArrayLiteral("application/json");
    const QByteArray html = QByteArrayLiteral("text/html; charset=utf-8");
    QTest::newRow("JSON with the stored cookie")
        << ServiceRequest::Variant::Json << true << QStringLiteral("Services/GetClientById")
        << QByteArrayLiteral(R"({"clientId":"42"})") << json << true << cookieText;
    QTest::newRow("JSON before the first sign-in: empty cookie")
        << ServiceRequest::Variant::Json << false << QStringLiteral("Services/GetTeamReport")
        << QByteArray() << json << true << QByteArray();
    QTest::newRow("account: no cookie")
        << ServiceRequest::Variant::Account << true << QStringLiteral("/Account/SignIn")
        << QByteArrayLiteral(R"({"Password":"p","UserName":"u","returnUrl":"Mobile"})") << json
        << false << QByteArray();
    QTest::newRow("upload with the stored cookie")
        << ServiceRequest::Variant::Upload << true << QStringLiteral("Services/CreateOrder")
        << QByteArrayLiteral("<NewMobileOrderModel></NewMobileOrderModel>") << html << true
        << cookieText;
    // probeRequest() takes no arguments, so the path and the empty body here are expectations and
    // not input.
    QTest::newRow("probe: no cookie")
        << ServiceRequest::Variant::Probe << true << QString::fromLatin1(ServiceAddress::probePath)
        << QByteArray() << html << false << QByteArray();
}

void WebCallTest::variantCarriesExactlyItsHeaders()
{
    QFETCH(ServiceRequest::Variant, variant);
    QFETCH(bool, cookieKnown);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(bool, sendsCookie);
    QFETCH(QByteArray, cookie);

    if (!cookieKnown)
        ServiceRequest::setCookieProvider(nullptr);
    // Recipes accept a path with or without a leading slash, but the server sees an absolute
    // target: "Services/GetClientById" becomes "/Services/GetClientById", and "/Account/SignIn"
    // stays as it is.
    const QByteArray serverPath =
        (path.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")).toUtf8() +
        path.toUtf8();
    m_server->setReply(serverPath, answer(200, "{}"));
    const NetworkRequest request =
        variant == ServiceRequest::Variant::Probe
            ? ServiceRequest::probeRequest()
            : ServiceRequest::request(variant, m_server->baseUrl(), path, body);
    // Taken just before the call, so that before + 1 proves exactly one request went out whatever
    // earlier rows have left in the list.
    const qsizetype before = m_server->requests().size();

    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);

    QCOMPARE(result.transportError, TransportError::None);
    QCOMPARE(result.httpStatus, 200);
    const QList<LoopbackTlsServer::Request> requests = m_server->requests();
    QCOMPARE(requests.size(), before + 1);
    const LoopbackTlsServer::Request& received = requests.last();
    QCOMPARE(received.method, QByteArrayLiteral("POST"));
    QCOMPARE(received.target, serverPath);
    QCOMPARE(received.body, body);
    QCOMPARE(received.header("Content-Type"), contentType);
    QCOMPARE(received.header("Accept"), contentType);
    QCOMPARE(received.hasHeader("Cookie"), sendsCookie);
    if (sendsCookie)
        QCOMPARE(received.header("Cookie"), cookie);

    // Comparing whole sets catches a header too many as well as one missing. For a JSON row, what
    // remains after removing the transport's own headers must be exactly content-type, accept and
    // cookie. Names are lowered first because HTTP header names ignore case.
    QSet<QByteArray> expected = {"content-type", "accept"};
    if (sendsCookie)
        expected.insert("cookie");
    QSet<QByteArray> own;
    for (const LoopbackTlsServer::Header& header : received.headers) {
        const QByteArray name = header.first.toLower();
        if (!transportHeaders.contains(name))
            own.insert(name);
    }
    QCOMPARE(own, expected);
}

// Pairs each reply with three separate expectations: the transport error, the HTTP status and the
// judged outcome. An HTTP error such as 404 is no transport error, yet its outcome is NoReply just
// as for a broken connection.
void WebCallTest::jsonReplyOutcome_data()
{
    QTest::addColumn<LoopbackTlsServer::Reply>("reply");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<JsonReply::Outcome>("outcome");
    QTest::addColumn<TransportError>("transportError");
    QTest::addColumn<int>("status"); // 0: absent

    using O = JsonReply::Outcome;
    const TransportError none = TransportError::None;
    QTest::newRow("rows") << answer(200, R"([{"ProductId":"7","Quantity":"2"}])") << 10000
                          << O::Data << none << 200;
    QTest::newRow("object") << answer(200, R"({"Territories":[{"Id":"1"}]})") << 10000 << O::Data
                            << none << 200;
    QTest::newRow("empty array") << answer(200, "[]") << 10000 << O::Empty << none << 200;
    QTest::newRow("empty object") << answer(200, "{}") << 10000 << O::Empty << none << 200;
    QTest::newRow("HTML page at 200")
        << answer(200, "<!DOCTYPE html><html><body>Log in</body></html>", "text/html") << 10000
        << O::EndedSession << none << 200;
    // Valid JSON, but neither an object nor an array, so it counts as an ended session and not as
    // Empty.
    QTest::newRow("null at 200") << answer(200, "null") << 10000 << O::EndedSession << none << 200;
    QTest::newRow("truncated JSON at 200")
        << answer(200, R"([{"ProductId":"7","Quan)") << 10000 << O::EndedSession << none << 200;
    QTest::newRow("empty body at 200")
        << answer(200, "") << 10000 << O::EndedSession << none << 200;
    // This body would be Data at status 200; the row shows that the status decides before the
    // content does.
    QTest::newRow("500 with a JSON body")
        << answer(500, R"([{"a":"b"}])") << 10000 << O::NoReply << none << 500;
    QTest::newRow("404") << answer(404, "missing", "text/plain") << 10000 << O::NoReply << none
                         << 404;
    // The body is 18 bytes but 400 are announced, so the client is still waiting for 382 when the
    // connection closes. The status line had arrived, yet the result is expected to carry no
    // status.
    LoopbackTlsServer::Reply cut = answer(200, R"([{"ProductId":"7"})");
    cut.declaredLength = 400;
    QTest::newRow("connection closed inside the body")
        << cut << 10000 << O::NoReply << TransportError::ConnectionClosed << 0;
    // The wait is 400 ms instead of the usual 10 s because this row always uses up its time-out.
    QTest::newRow("no answer until the time-out")
        << silence() << 400 << O::NoReply << TransportError::TimedOut << 0;
    // The expected status is 200, that of the final reply from /Services/Working, and not the 302
    // that led there.
    LoopbackTlsServer::Reply redirect = answer(302, "");
    redirect.headers.append(LoopbackTlsServer::Header("Location", "/Services/Working"));
    QTest::newRow("redirect followed") << redirect << 10000 << O::Data << none << 200;
    // A 307 requires the client to repeat the same method and body at the new address. Just the
    // final reply is compared here; droppedConnectionIsNeverResent() checks that the body survives
    // such a redirect.
    LoopbackTlsServer::Reply keepMethod = answer(307, "");
    keepMethod.headers.append(LoopbackTlsServer::Header("Location", "/Services/Working"));
    QTest::newRow("redirect keeping the method") << keepMethod << 10000 << O::Data << none << 200;
}

void WebCallTest::jsonReplyOutcome()
{
    QFETCH(LoopbackTlsServer::Reply, reply);
    QFETCH(int, timeoutMs);
    QFETCH(JsonReply::Outcome, outcome);
    QFETCH(TransportError, transportError);
    QFETCH(int, status);

    m_server->setReply("/Services/Outcome", reply);
    NetworkRequest request = jsonRequest(QStringLiteral("Services/Outcome"));
    request.setTimeout(std::chrono::milliseconds(timeoutMs));

    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);

    QCOMPARE(result.transportError, transportError);
    // An absent status becomes 0, which matches the convention of the status column.
    QCOMPARE(result.httpStatus.value_or(0), status);
    QCOMPARE(JsonReply::judge(result).outcome(), outcome);
    // The redirect rows are left out by their status of 302 or 307, since their final body comes
    // from /Services/Working and not from the registered reply.
    if (!result.hasTransportError() && reply.status == 200)
        QCOMPARE(result.body, reply.body);
}

// Joining repeated values with commas would be ambiguous here, as the expires date contains a
// comma itself. X-Trace stands between the two cookies so that values that are not neighbours must
// be collected too, in the order sent. The lookups use another letter case than the server did for
// some names.
void WebCallTest::everySetCookieValueKeptApart()
{
    LoopbackTlsServer::Reply reply = answer(200, "Success");
    reply.headers.append(
        LoopbackTlsServer::Header("Set-Cookie", "ASP.NET_SessionId=abc; path=/; HttpOnly"));
    reply.headers.append(LoopbackTlsServer::Header("X-Trace", "one"));
    reply.headers.append(LoopbackTlsServer::Header(
        "Set-Cookie", ".ASPXAUTH=D3F0; expires=Fri, 01-Jan-2038 00:00:00 GMT; "
                      "path=/; HttpOnly"));
    m_server->setReply("/Account/SignIn", reply);

    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(
        ServiceRequest::request(ServiceRequest::Variant::Account, m_server->baseUrl(),
                                QStringLiteral("/Account/SignIn"), "{}"));

    QCOMPARE(result.httpStatus, 200);
    QCOMPARE(result.headerValues("set-cookie"),
             (QList<QByteArray>{"ASP.NET_SessionId=abc; path=/; HttpOnly",
                                ".ASPXAUTH=D3F0; expires=Fri, 01-Jan-2038 00:00:00 GMT; path=/; "
                                "HttpOnly"}));
    QCOMPARE(result.header("x-trace"), QByteArrayLiteral("one"));
    QCOMPARE(result.header("Content-Type"), QByteArrayLiteral("application/json"));
    QCOMPARE(result.body, QByteArrayLiteral("Success"));
}

// Written out as it stands, the first value would end the Cookie line and begin a header called
// X-Injected. The other rows show that a lone line feed or carriage return is refused as well.
void WebCallTest::headerValueWithLineBreakIsNeverSent_data()
{
    QTest::addColumn<QString>("cookie");
    QTest::newRow("CR LF and a second header") << QStringLiteral("a=1\r\nX-Injected: 1");
    QTest::newRow("line feed") << QStringLiteral("a=1\nb=2");
    QTest::newRow("carriage return") << QStringLiteral("a=1\rb=2");
}

void WebCallTest::headerValueWithLineBreakIsNeverSent()
{
    QFETCH(QString, cookie);
    ServiceRequest::setCookieProvider([cookie] { return cookie; });
    // If this count is unchanged after the call, the request was refused before a new TLS
    // connection was completed.
    const int handshakes = m_server->completedHandshakes();

    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(
        jsonRequest(QStringLiteral("Services/Working")));

    QCOMPARE(result.transportError, TransportError::InvalidRequest);
    QVERIFY(!result.httpStatus);
    QCOMPARE(m_server->completedHandshakes(), handshakes);
}

void WebCallTest::silentPeerEndsTheWaitAtItsTimeout_data()
{
    QTest::addColumn<bool>("beforeHandshake");
    QTest::newRow("accepts, reads the request, never answers") << false;
    QTest::newRow("accepts the connection, never starts TLS") << true;
}

// Covers two places where a peer can fall silent. With the mute server the TCP connection succeeds
// but the TLS handshake gets no answer, so the time-out has to cover the handshake and not just
// the wait for a reply.
void WebCallTest::silentPeerEndsTheWaitAtItsTimeout()
{
    QFETCH(bool, beforeHandshake);
    // The kernel accepts connections to a listening socket even while this thread is blocked.
    QTcpServer mute;
    // Port 0 lets the system choose a free port, which serverPort() then reports.
    QVERIFY(mute.listen(QHostAddress::LocalHost, 0));
    m_server->setReply("/Services/Silent", silence());
    const QString base =
        beforeHandshake ? QStringLiteral("https://127.0.0.1:") + QString::number(mute.serverPort())
                        : m_server->baseUrl();
    NetworkRequest request = ServiceRequest::request(ServiceRequest::Variant::Json, base,
                                                     QStringLiteral("Services/Silent"));
    request.setTimeout(300ms);

    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);

    QCOMPARE(result.transportError, TransportError::TimedOut);
    QVERIFY(!result.httpStatus);
    // A call that timed out must not leave the session unable to serve the next one.
    expectWorkingCall();
}

// Holds one call open on a worker thread while this thread makes another, which must complete in
// the meantime.
void WebCallTest::hangingCallLeavesOtherCallsFree()
{
    m_server->setReply("/Services/Silent", silence());
    NetworkRequest hanging = jsonRequest(QStringLiteral("Services/Silent"));
    // Far longer than the waits in this test, so the hanging call cannot end through its own
    // time-out while the test observes it.
    hanging.setTimeout(120s);
    std::atomic<bool> ended = false;
    // Not atomic, so it may be read only after wait() has confirmed that the worker finished.
    NetworkResult hangingResult;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        hangingResult = NetworkSession::sendSynchronousDataTaskWithRequest(hanging);
        ended = true;
    }));
    worker->start();
    const auto silentArrived = [this] {
        const QList<LoopbackTlsServer::Request> requests = m_server->requests();
        return !requests.isEmpty() && requests.last().target == "/Services/Silent";
    };
    // Without this wait the second call could run before the hanging one had reached the server,
    // and the test would prove nothing about calls in parallel.
    QTRY_VERIFY_WITH_TIMEOUT(silentArrived(), 10000);

    expectWorkingCall();
    QVERIFY(!ended);

    // Closing the connection is what frees the worker. The 20 s allowed below are well under the
    // 120 s time-out, and the error must be ConnectionClosed and not TimedOut.
    m_server->closeConnections();
    QVERIFY(worker->wait(20000));
    QVERIFY(ended);
    QCOMPARE(hangingResult.transportError, TransportError::ConnectionClosed);
}

void WebCallTest::droppedConnectionIsNeverResent_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("order body") << QByteArray("/Services/CreateOrder")
                                << QByteArray("<NewMobileOrderModel></NewMobileOrderModel>");
    QTest::newRow("no body") << QByteArray("/Services/CreateOrder") << QByteArray();
    // Here the drop comes on the second hop: /Services/Moved sends the call on to
    // /Services/CreateOrder, where the connection is lost.
    QTest::newRow("after a redirect keeping the method")
        << QByteArray("/Services/Moved")
        << QByteArray("<NewMobileOrderModel></NewMobileOrderModel>");
}

void WebCallTest::droppedConnectionIsNeverResent()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    LoopbackTlsServer::Reply drop;
    drop.drop = true;
    m_server->setReply("/Services/CreateOrder", drop);
    LoopbackTlsServer::Reply moved = answer(307, "");
    moved.headers.append(LoopbackTlsServer::Header("Location", "/Services/CreateOrder"));
    m_server->setReply("/Services/Moved", moved);
    // Counts by target, so the first hop to /Services/Moved does not add to the number. In the
    // redirect row two requests are sent but only one arrival is counted.
    const auto arrivals = [this] {
        int count = 0;
        const QList<LoopbackTlsServer::Request> requests = m_server->requests();
        for (const LoopbackTlsServer::Request& request : requests)
            count += request.target == "/Services/CreateOrder" ? 1 : 0;
        return count;
    };
    const int before = arrivals();

    // The path is handed over without its leading slash, so "/Services/Moved" is passed as
    // "Services/Moved".
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(
        ServiceRequest::request(ServiceRequest::Variant::Json, m_server->baseUrl(),
                                QString::fromLatin1(path.mid(1)), body));

    QCOMPARE(result.transportError, TransportError::ConnectionClosed);
    QVERIFY(!result.httpStatus);
    // A second arrival would mean the order had been posted twice, since the server had already
    // received it in full when the connection dropped.
    QCOMPARE(arrivals(), before + 1);
    QCOMPARE(m_server->requests().last().body, body);
}

// Both pieces of work are due before the call starts, so a wait that ran a nested event loop on
// this thread would execute them.
void WebCallTest::waitRunsNoQueuedWork()
{
    bool timerRan = false;
    bool queuedRan = false;
    QTimer::singleShot(0, this, [&] { timerRan = true; });
    MainQueue::async([&] { queuedRan = true; });

    expectWorkingCall();

    // These checks must come before QTRY_VERIFY, which runs the event loop itself. That last step
    // proves the work was really queued, and lets both lambdas finish while the locals they refer
    // to still exist.
    QVERIFY(!timerRan);
    QVERIFY(!queuedRan);
    QTRY_VERIFY(timerRan && queuedRan);
}

void WebCallTest::startedTaskCompletesOnTheNetworkThread()
{
    // Publishes the two plain variables below: the callback writes them before its release store,
    // and this thread reads them after an acquire load has seen true.
    std::atomic<bool> done = false;
    NetworkResult result;
    QThread* completedOn = nullptr;
    NetworkSession::startDataTask(jsonRequest(QStringLiteral("Services/Working")),
                                  [&](NetworkResult value) {
                                      result = std::move(value);
                                      completedOn = QThread::currentThread();
                                      done.store(true, std::memory_order_release);
                                  });
    // Polled as the connectivity probe does, without running this thread's event loop.
    for (int i = 0; i < 2000 && !done.load(std::memory_order_acquire); ++i)
        QThread::msleep(10);
    // The loop gives up after 2000 steps of 10 ms, about 20 s, so a completion that never comes
    // fails here instead of hanging the run.
    QVERIFY(done.load(std::memory_order_acquire));
    QVERIFY(completedOn != QThread::currentThread());
    QCOMPARE(JsonReply::judge(result).outcome(), JsonReply::Outcome::Data);
}

// A thread made by QThread::create runs just the given function and no event loop, so the blocking
// call must not depend on one in its caller. The result is read after wait() has returned, when
// the worker no longer writes it.
void WebCallTest::callFromAWorkerThread()
{
    NetworkResult result;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        result = NetworkSession::sendSynchronousDataTaskWithRequest(
            jsonRequest(QStringLiteral("Services/Working")));
    }));
    worker->start();
    QVERIFY(worker->wait(20000));
    QCOMPARE(result.transportError, TransportError::None);
    QCOMPARE(JsonReply::judge(result).outcome(), JsonReply::Outcome::Data);
}

void WebCallTest::compressedReplies_data()
{
    QTest::addColumn<LoopbackTlsServer::Reply>("reply");
    QTest::addColumn<TransportError>("error");
    QTest::addColumn<QByteArray>("body"); // what the caller gets when the call works

    const QByteArray json = R"([{"ProductId":"7","Quantity":"2"}])";
    const int gzip = 16 + 15;
    const TransportError fails = TransportError::Protocol;
    // The limit below is 1 MB: a small body may inflate far past it.
    const QByteArray atLimit(1000 * 1000, 'x');
    // One byte more than the limit, 1000001 against 1000000, so the two rows fix the boundary as
    // inclusive. A run of one letter compresses to a tiny fraction of its size, which means the
    // decoded length is what gets measured, not the length on the wire.
    const QByteArray pastLimit(1000 * 1000 + 1, 'x');

    QTest::newRow("not compressed") << answer(200, json) << TransportError::None << json;
    QTest::newRow("gzip all the same: decoded")
        << encoded("gzip", compressed(json, gzip)) << TransportError::None << json;
    QTest::newRow("deflate: decoded")
        << encoded("deflate", compressed(json, 15)) << TransportError::None << json;
    QTest::newRow("gzip up to the limit")
        << encoded("gzip", compressed(atLimit, gzip)) << TransportError::None << atLimit;
    QTest::newRow("labelled gzip, not gzip") << encoded("gzip", json) << fails << QByteArray();
    // A gzip member ends in eight bytes of checksum and length. Removing six leaves the compressed
    // data whole but the trailer incomplete, and that must already count as an error.
    QTest::newRow("gzip cut short")
        << encoded("gzip", compressed(json, gzip).chopped(6)) << fails << QByteArray();
    QTest::newRow("gzip past the limit")
        << encoded("gzip", compressed(pastLimit, gzip)) << fails << QByteArray();
    // The body is plain JSON, but a label the client does not decode is refused instead of being
    // passed through as if it were readable.
    QTest::newRow("a coding nobody asked for") << encoded("br", json) << fails << QByteArray();
}

void WebCallTest::compressedReplies()
{
    QFETCH(LoopbackTlsServer::Reply, reply);
    QFETCH(TransportError, error);
    QFETCH(QByteArray, body);
    m_server->setReply("/Services/Compressed", reply);
    NetworkRequest request = jsonRequest(QStringLiteral("Services/Compressed"));
    // Set on this request alone and matched to the two large bodies of the data table.
    request.decodedBodyLimit = 1000 * 1000;
    const qsizetype before = m_server->requests().size();

    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);

    // Every call asks for the body as it is.
    const QList<LoopbackTlsServer::Request> requests = m_server->requests();
    QCOMPARE(requests.size(), before + 1);
    QCOMPARE(requests.last().header("Accept-Encoding"), QByteArrayLiteral("identity"));
    QCOMPARE(result.transportError, error);
    // The body is compared only for calls that work; for the failing rows the table holds an empty
    // placeholder that is not checked.
    if (error == TransportError::None) {
        QCOMPARE(result.httpStatus, 200);
        QCOMPARE(result.body, body);
    } else {
        // A caller judging the reply sees no reply, never an ended session.
        QCOMPARE(JsonReply::judge(result).outcome(), JsonReply::Outcome::NoReply);
    }
}

// Provides main(), which creates the application object and runs the slots. The generated moc file
// is included below because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(WebCallTest)
#include "tst_WebCall.moc"
