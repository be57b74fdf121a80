/*
 * Checks how service requests are put together and which ones the sender turns away. Addresses
 * come from a base URL, chosen by environment or read from the user defaults, joined with a
 * service path; ServiceRequest adds the time-outs, the body and, for some variants, a cookie.
 * Nearly all tests only inspect the finished NetworkRequest. The last one hands requests to
 * NetworkSession and expects a failure result without an HTTP status. Settings, user defaults and
 * the cookie provider are shared state, so init and cleanup surround every row.
 */
#include "app/ServiceAddress.h"
#include "app/UserDefaultKeys.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "support/TestSandbox.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(ServiceRequest::Variant)
Q_DECLARE_METATYPE(std::optional<QString>)

// The request recipes: URL joining, base URLs by environment, time-outs, the cookie source and
// the requests the sender refuses unsent.
class ServiceRequestTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_sandbox = std::make_unique<TestSandbox>(); }
    void cleanup()
    {
        // The provider is held outside the test object, and one test installs a lambda that refers
        // to its own local counter. Left in place, it would refer to a variable that no longer
        // exists.
        ServiceRequest::setCookieProvider(nullptr);
        m_sandbox.reset();
    }

    void serviceUrlJoinsBaseAndPath_data();
    void serviceUrlJoinsBaseAndPath();
    void baseUrlByEnvironment_data();
    void baseUrlByEnvironment();
    void variantTimeout_data();
    void variantTimeout();
    void jsonRequestUsesTheStoredBaseUrlAndACompactBody();
    void cookieIsAskedForEveryRequest();
    void probeGoesToTheProductionLogo();
    void requestIsRefusedUnsent_data();
    void requestIsRefusedUnsent();

private:
    std::unique_ptr<TestSandbox> m_sandbox;
};

void ServiceRequestTest::serviceUrlJoinsBaseAndPath_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("url");
    const QString base = QStringLiteral("https://qa.kestrova.com");
    // The join adds a slash only where the path does not begin with one, so "Services/..." and
    // "/Account/..." both end up with exactly one.
    QTest::newRow("Services path after a slash")
        << base << QStringLiteral("Services/GetClientById")
        << QStringLiteral("https://qa.kestrova.com/Services/GetClientById");
    QTest::newRow("account path with its own slash")
        << base << QStringLiteral("/Account/SignIn")
        << QStringLiteral("https://qa.kestrova.com/Account/SignIn");
    QTest::newRow("call-report upload after a slash")
        << base << QStringLiteral("CreateCallReport")
        << QStringLiteral("https://qa.kestrova.com/CreateCallReport");
    QTest::newRow("base with a port")
        << QStringLiteral("https://127.0.0.1:8443") << QStringLiteral("Services/GetTeamReport")
        << QStringLiteral("https://127.0.0.1:8443/Services/GetTeamReport");
}

void ServiceRequestTest::serviceUrlJoinsBaseAndPath()
{
    QFETCH(QString, base);
    QFETCH(QString, path);
    QFETCH(QString, url);
    QCOMPARE(ServiceAddress::serviceUrl(base, path).toString(), url);
}

void ServiceRequestTest::baseUrlByEnvironment_data()
{
    QTest::addColumn<QString>("environment");
    // Kept apart from the environment so that a row can leave the built-in address in force.
    QTest::addColumn<QString>("qaSetting"); // empty: not set
    QTest::addColumn<std::optional<QString>>("baseUrl");
    const std::optional<QString> production =
        QString::fromLatin1(ServiceAddress::defaultProductionBaseUrl);
    const std::optional<QString> qa = QString::fromLatin1(ServiceAddress::defaultQaBaseUrl);
    QTest::newRow("www") << QStringLiteral("www") << QString() << production;
    // The environment is compared without regard to case here, so "WWW" still finds the production
    // address.
    QTest::newRow("WWW, compared lower-cased") << QStringLiteral("WWW") << QString() << production;
    QTest::newRow("qa") << QStringLiteral("qa") << QString() << qa;
    QTest::newRow("Qa, compared lower-cased") << QStringLiteral("Qa") << QString() << qa;
    // The setting replaces the built-in address. Its final slash is removed because joining a path
    // adds one, and two would otherwise meet.
    QTest::newRow("qa from the setting, trailing slash dropped")
        << QStringLiteral("qa") << QStringLiteral("https://127.0.0.1:9443/")
        << std::optional<QString>(QStringLiteral("https://127.0.0.1:9443"));
    // An unlisted environment gets no address at all; there is no fallback to production.
    QTest::newRow("other value: none")
        << QStringLiteral("staging") << QString() << std::optional<QString>();
    QTest::newRow("empty: none") << QString() << QString() << std::optional<QString>();
}

void ServiceRequestTest::baseUrlByEnvironment()
{
    QFETCH(QString, environment);
    QFETCH(QString, qaSetting);
    QFETCH(std::optional<QString>, baseUrl);
    // The setting is written only for rows that give one, as an absent setting and an empty one
    // are different cases.
    if (!qaSetting.isEmpty())
        InstallationSettings::instance().setValue(QLatin1String(ServiceAddress::qaBaseUrlKey),
                                                  qaSetting);
    QCOMPARE(ServiceAddress::baseUrlForEnvironment(environment), baseUrl);
}

void ServiceRequestTest::variantTimeout_data()
{
    QTest::addColumn<ServiceRequest::Variant>("variant");
    QTest::addColumn<int>("seconds");
    QTest::newRow("JSON") << ServiceRequest::Variant::Json << 60;
    QTest::newRow("account") << ServiceRequest::Variant::Account << 60;
    QTest::newRow("upload") << ServiceRequest::Variant::Upload << 60;
    // The probe only has to find out whether the server answers, so it gives up after 5 seconds
    // instead of 60.
    QTest::newRow("probe") << ServiceRequest::Variant::Probe << 5;
}

void ServiceRequestTest::variantTimeout()
{
    QFETCH(ServiceRequest::Variant, variant);
    QFETCH(int, seconds);
    const NetworkRequest request = ServiceRequest::request(
        variant, QStringLiteral("https://qa.kestrova.com"), QStringLiteral("Services/X"));
    // Both limits are equal: the request may neither stay silent nor last in total longer than the
    // given time.
    QCOMPARE(request.inactivityTimeout, std::chrono::milliseconds(std::chrono::seconds(seconds)));
    QCOMPARE(request.totalTimeout, std::chrono::milliseconds(std::chrono::seconds(seconds)));
}

void ServiceRequestTest::jsonRequestUsesTheStoredBaseUrlAndACompactBody()
{
    // Has to come before the request is built, because jsonServiceRequestWithPath takes no base
    // URL and reads the stored one.
    UserDefaultKeys::globalBaseUrl.write(QStringLiteral("https://qa.kestrova.com"));
    const NetworkRequest request = ServiceRequest::jsonServiceRequestWithPath(
        QStringLiteral("Services/GetOrdersByTerritoryId"),
        QJsonObject{{QStringLiteral("hcpId"), QStringLiteral("H 1")},
                    {QStringLiteral("limit"), QStringLiteral("5")}});
    QCOMPARE(request.method, QByteArrayLiteral("POST"));
    QCOMPARE(request.url.toString(),
             QStringLiteral("https://qa.kestrova.com/Services/GetOrdersByTerritoryId"));
    // The body is compared byte for byte: no blanks between the parts, and the members in key
    // order, which is how QJsonObject keeps them. The blank inside "H 1" belongs to the value.
    QCOMPARE(request.body, QByteArrayLiteral(R"({"hcpId":"H 1","limit":"5"})"));
    QCOMPARE(request.totalTimeout, std::chrono::milliseconds(60s));
    // The leaf certificate check is an optional hook; a JSON request leaves it unset, while the
    // probe below carries one.
    QVERIFY(!request.leafCertificateCheck);
}

void ServiceRequestTest::cookieIsAskedForEveryRequest()
{
    int asked = 0;
    // Each call returns a new value, "session=1" and then "session=2", so a cookie kept from an
    // earlier request would show up at once.
    ServiceRequest::setCookieProvider([&asked] {
        ++asked;
        return QStringLiteral("session=%1").arg(asked);
    });
    const QString base = QStringLiteral("https://qa.kestrova.com");
    const NetworkRequest first =
        ServiceRequest::request(ServiceRequest::Variant::Json, base, QStringLiteral("Services/A"));
    const NetworkRequest second = ServiceRequest::request(ServiceRequest::Variant::Upload, base,
                                                          QStringLiteral("Services/B"));
    // Account requests carry no session cookie and do not even ask for one, which is why the count
    // stays at 2 after three requests.
    const NetworkRequest account = ServiceRequest::request(ServiceRequest::Variant::Account, base,
                                                           QStringLiteral("/Account/LogOff"));
    QCOMPARE(first.header("Cookie"), QByteArrayLiteral("session=1"));
    QCOMPARE(second.header("Cookie"), QByteArrayLiteral("session=2"));
    QVERIFY(!account.hasHeader("Cookie"));
    QCOMPARE(asked, 2);
}

void ServiceRequestTest::probeGoesToTheProductionLogo()
{
    // Redirecting the production address shows that the probe follows this setting and not the
    // stored base URL of the signed-in environment.
    InstallationSettings::instance().setValue(QLatin1String(ServiceAddress::productionBaseUrlKey),
                                              QStringLiteral("https://www.example.test"));
    const NetworkRequest probe = ServiceRequest::probeRequest();
    QCOMPARE(probe.url.toString(),
             QStringLiteral("https://www.example.test/Content/Images/Kestrova.png"));
    // The probe merely fetches an image, so it has no body. It does carry the leaf certificate
    // check.
    QVERIFY(probe.body.isEmpty());
    QVERIFY(probe.leafCertificateCheck);
    // The host is derived from the same setting, with the scheme left off.
    QCOMPARE(ServiceAddress::productionHost(), QStringLiteral("www.example.test"));
}

void ServiceRequestTest::requestIsRefusedUnsent_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    const QString https = QStringLiteral("https://127.0.0.1:1/Services/X");
    // The address is complete and the header harmless, so the scheme is the only reason for the
    // refusal.
    QTest::newRow("plain http") << QStringLiteral("http://127.0.0.1:1/Services/X")
                                << QByteArray("Accept") << QByteArray("a");
    // Without a base URL only the path remains, which has neither scheme nor host.
    QTest::newRow("no base URL yet")
        << QStringLiteral("/Services/X") << QByteArray("Accept") << QByteArray("a");
    QTest::newRow("value with CR LF") << https << QByteArray("Cookie") << QByteArray("a\r\nB: c");
    // The length is given explicitly because a QByteArray built from a plain C string would stop
    // at the NUL and hold just "a".
    QTest::newRow("value with NUL") << https << QByteArray("Cookie") << QByteArray("a\0b", 3);
    // A header name has to be a single token; a colon would end it early and a space is not
    // allowed in it.
    QTest::newRow("name with a colon") << https << QByteArray("X:Y") << QByteArray("a");
    QTest::newRow("name with a space") << https << QByteArray("X Y") << QByteArray("a");
}

void ServiceRequestTest::requestIsRefusedUnsent()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    NetworkRequest request;
    request.url = QUrl(url);
    // Setting the header does not reject anything in this test; the refusal is expected from the
    // sender.
    request.setHeader(name, value);
    // Keeps a failing test short: if a request were sent after all, it would end after a tenth of
    // a second.
    request.setTimeout(100ms);
    // Registered before the call, and required: every refusal must log a warning containing
    // "refused unsent".
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused unsent")));
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(request);
    QCOMPARE(result.transportError, TransportError::InvalidRequest);
    // No status may be present, since nothing was exchanged. InvalidRequest tells this case apart
    // from a network failure such as a time-out.
    QVERIFY(!result.httpStatus);
}

QTEST_MAIN(ServiceRequestTest)
#include "tst_ServiceRequest.moc"
