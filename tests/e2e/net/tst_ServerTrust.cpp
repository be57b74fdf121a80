/*
 * Sends a sign-in request to local TLS servers and checks whether the call is accepted, fails in
 * TLS or is refused by the pin rule. Each data row picks a server certificate and the settings or
 * host to use, and the test body starts a server, makes one blocking call through NetworkSession
 * and compares the error. For refused calls the tests also look at the server's side, where no
 * part of the request may have arrived. Certificates are made once for the run, while sandbox and
 * settings are set up anew for each row. Servers too old for LoopbackTlsServer come from the
 * openssl tool.
 */
#include "LoopbackTlsServer.h"
#include "TestCertificates.h"

#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/NetworkSession.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TransportError)

// The server-trust rule over real TLS: chain, host name and protocol checked by the system's
// evaluation on every call, the leaf compared with the pinned certificate where the rule asks.
class ServerTrustTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverIsAcceptedOrRefused_data();
    void serverIsAcceptedOrRefused();
    void serverOfferingOnlyAnOldProtocolIsRefused_data();
    void serverOfferingOnlyAnOldProtocolIsRefused();
    void hostMustBeAnAlternativeName_data();
    void hostMustBeAnAlternativeName();

private:
    NetworkRequest request(const QString& baseUrl, bool trustRule) const;

    // Shared by all rows, because making the set starts openssl many times. The sandbox below is
    // replaced for each row.
    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<TestSandbox> m_sandbox;
};

// A failure here makes Qt Test skip the test functions, so a missing openssl tool is reported
// once, with its message.
void ServerTrustTest::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
}

// Qt Test calls this before every data row. It names "ca" as an additional trusted CA; "otherCa"
// is never added, which is what makes the "untrusted" certificate fail.
void ServerTrustTest::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(NetworkSession::caCertificatesKey),
                                              m_certificates->trustedCaFile());
}

void ServerTrustTest::cleanup()
{
    m_sandbox.reset();
}

// Builds the sign-in call used by all tests here. The body holds a user name and password, so
// bytes arriving at a refused server would mean leaked credentials. With trustRule false the
// request goes out without ServerTrust::applyTo(), which shows what the system's evaluation does
// alone.
NetworkRequest ServerTrustTest::request(const QString& baseUrl, bool trustRule) const
{
    NetworkRequest request = ServiceRequest::request(
        ServiceRequest::Variant::Account, baseUrl, QStringLiteral("/Account/SignIn"),
        QByteArrayLiteral(R"({"Password":"secret","UserName":"rep"})"));
    // Bounds the blocking call, so that a server which never answers fails the row instead of
    // hanging the run.
    request.setTimeout(std::chrono::seconds(20));
    if (trustRule)
        ServerTrust::applyTo(request);
    return request;
}

// Each row gives the server's certificate, the environment setting, the pinned certificate,
// whether the rule applies, and the expected error. TlsFailed stands for a chain, name or date
// that does not pass, ServerTrustRefused for a valid chain whose leaf is not the pinned one.
void ServerTrustTest::serverIsAcceptedOrRefused_data()
{
    QTest::addColumn<QString>("serverCertificate");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("pinned"); // empty: no pinned certificate installed
    QTest::addColumn<bool>("trustRule");
    QTest::addColumn<TransportError>("error");

    // "qa" and "QA" are different environments in these rows: the first accepts another valid
    // leaf, the second insists on the pinned one.
    const QString qa = QStringLiteral("qa");
    const QString loopback = QStringLiteral("loopback");
    const QString other = QStringLiteral("loopback2");
    const QString untrusted = QStringLiteral("untrusted");
    const TransportError accepted = TransportError::None;
    const TransportError tls = TransportError::TlsFailed;
    const TransportError refused = TransportError::ServerTrustRefused;

    QTest::newRow("trusted chain") << loopback << qa << QString() << true << accepted;
    QTest::newRow("chain to no trusted CA") << untrusted << qa << QString() << true << tls;
    QTest::newRow("chain to no trusted CA, call without the rule")
        << untrusted << qa << QString() << false << tls;
    QTest::newRow("certificate for another host name")
        << QStringLiteral("otherHost") << qa << QString() << true << tls;
    // The server shows exactly the pinned certificate and is still expected to fail: a matching
    // pin does not replace a trusted chain.
    QTest::newRow("pinned leaf but untrusted chain")
        << untrusted << QStringLiteral("QA") << untrusted << true << tls;
    // "loopback2" has the same names and CA as "loopback" but another key, so the comparison of
    // leaves is the one check that can refuse it.
    QTest::newRow("QA: valid leaf that is not the pinned one")
        << other << QStringLiteral("QA") << loopback << true << refused;
    QTest::newRow("QA: the pinned leaf")
        << loopback << QStringLiteral("QA") << loopback << true << accepted;
    // A missing pin must refuse the call and not switch the comparison off.
    QTest::newRow("QA: no pinned certificate installed")
        << loopback << QStringLiteral("QA") << QString() << true << refused;
    QTest::newRow("qa: valid leaf that is not the pinned one")
        << other << qa << loopback << true << accepted;
    QTest::newRow("www: valid leaf that is not the pinned one")
        << other << QStringLiteral("www") << loopback << true << accepted;
    // An empty environment is expected to pin like any name other than "qa" and "www".
    QTest::newRow("empty environment: valid leaf that is not the pinned one")
        << other << QString() << loopback << true << refused;
    // Same server, environment and pin as the refused row above; leaving out the rule alone turns
    // the result into accepted.
    QTest::newRow("QA: valid leaf that is not the pinned one, call without the rule")
        << other << QStringLiteral("QA") << loopback << false << accepted;

    // The system's evaluation refuses the same peers on a call without the rule.
    QTest::newRow("trusted chain, call without the rule")
        << loopback << qa << QString() << false << accepted;
    QTest::newRow("certificate for another host name, call without the rule")
        << QStringLiteral("otherHost") << qa << QString() << false << tls;
    // Adds three rows with the rule and the same three without it. The suffix keeps the row names
    // distinct.
    for (const bool rule : {true, false}) {
        const char* call = rule ? "" : ", call without the rule";
        QTest::addRow("expired certificate%s", call)
            << QStringLiteral("expired") << qa << QString() << rule << tls;
        QTest::addRow("self-signed certificate%s", call)
            << QStringLiteral("selfSigned") << qa << QString() << rule << tls;
        // Even the pinned leaf itself is refused when the chain does not pass.
        QTest::addRow("QA: expired pinned leaf%s", call)
            << QStringLiteral("expired") << QStringLiteral("QA") << QStringLiteral("expired")
            << rule << tls;
    }

    // The pin matrix: only "qa" and "www", exactly, accept a valid leaf other than the pinned
    // one; a call without the rule never compares leaves.
    const QStringList environments = {QStringLiteral("www"), qa, QStringLiteral("QA"),
                                      QStringLiteral("other")};
    // Four environments with four rows each give 16 rows. For "QA" pins is true, so another valid
    // leaf is refused; for "www" it is false and the same leaf is accepted. The comparison is
    // case-sensitive, like the rule under test.
    for (const QString& environment : environments) {
        const bool pins = environment != qa && environment != QStringLiteral("www");
        // Kept in a variable because constData() points into it while addRow() formats the row
        // name.
        const QByteArray name = environment.toUtf8();
        QTest::addRow("matrix %s: the pinned leaf", name.constData())
            << loopback << environment << loopback << true << accepted;
        QTest::addRow("matrix %s: the pinned leaf, call without the rule", name.constData())
            << loopback << environment << loopback << false << accepted;
        QTest::addRow("matrix %s: another valid leaf", name.constData())
            << other << environment << loopback << true << (pins ? refused : accepted);
        QTest::addRow("matrix %s: another valid leaf, call without the rule", name.constData())
            << other << environment << loopback << false << accepted;
    }
}

// Here the host in the URL varies along with the certificate. The refused rows use certificates
// whose common name equals the host, so a client that fell back on the common name would accept
// them and fail the test.
void ServerTrustTest::hostMustBeAnAlternativeName_data()
{
    QTest::addColumn<QString>("serverCertificate");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("trustRule");
    QTest::addColumn<TransportError>("error");
    const QString ip = QStringLiteral("127.0.0.1");
    const QString localhost = QStringLiteral("localhost");
    const QString cnIp = QStringLiteral("elsewhereCnIp");
    const QString cnLocalhost = QStringLiteral("elsewhereCnLocalhost");
    const TransportError accepted = TransportError::None;
    const TransportError tls = TransportError::TlsFailed;

    // The common name names the host, the alternative names do not: refused, on every call.
    QTest::newRow("SAN elsewhere.invalid, CN 127.0.0.1") << cnIp << ip << true << tls;
    QTest::newRow("SAN elsewhere.invalid, CN 127.0.0.1, call without the rule")
        << cnIp << ip << false << tls;
    QTest::newRow("SAN elsewhere.invalid, CN localhost") << cnLocalhost << localhost << true << tls;
    QTest::newRow("SAN elsewhere.invalid, CN localhost, call without the rule")
        << cnLocalhost << localhost << false << tls;
    // An IP address matches only an IP entry.
    QTest::newRow("127.0.0.1 written as a DNS name")
        << QStringLiteral("ipAsName") << ip << false << tls;
    // The reverse case: the common name is wrong, but the IP entry fits, and that is enough.
    QTest::newRow("IP entry, CN elsewhere") << QStringLiteral("ipOnly") << ip << false << accepted;
    QTest::newRow("DNS entry localhost")
        << QStringLiteral("loopback") << localhost << false << accepted;
}

void ServerTrustTest::hostMustBeAnAlternativeName()
{
    QFETCH(QString, serverCertificate);
    QFETCH(QString, host);
    QFETCH(bool, trustRule);
    QFETCH(TransportError, error);
    // In "qa" a leaf other than the pinned one is accepted, so the rows with the rule are decided
    // by chain and host name alone.
    InstallationSettings::instance().setValue(QStringLiteral("bundle/PXREnvironment"),
                                              QStringLiteral("qa"));
    LoopbackTlsServer server(m_certificates->certificateFile(serverCertificate),
                             m_certificates->keyFile(serverCertificate), QSsl::TlsV1_2);
    QVERIFY(server.isListening());
    // The path must equal the one in request(); any other path would get the server's 404 and fail
    // the status check below.
    server.setReply("/Account/SignIn",
                    LoopbackTlsServer::Reply{200, {}, "Success", false, false, {}});
    const QString baseUrl = QStringLiteral("https://%1:%2").arg(host).arg(server.port());

    const NetworkResult result =
        NetworkSession::sendSynchronousDataTaskWithRequest(request(baseUrl, trustRule));

    QCOMPARE(result.transportError, error);
    if (error == TransportError::None) {
        QCOMPARE(result.httpStatus, 200);
        return;
    }
    // The password never leaves: not a byte of the request reaches the server.
    QTRY_COMPARE(server.openConnections(), 0);
    QCOMPARE(server.bytesReceived(), 0);
}

// Installs the row's environment and pin, starts a server with the row's certificate, makes one
// call and checks the result from both ends.
void ServerTrustTest::serverIsAcceptedOrRefused()
{
    QFETCH(QString, serverCertificate);
    QFETCH(QString, environment);
    QFETCH(QString, pinned);
    QFETCH(bool, trustRule);
    QFETCH(TransportError, error);

    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(QStringLiteral("bundle/PXREnvironment"), environment);
    // An empty column still writes the setting: it then names none.cer in the sandbox, a file this
    // test does not create.
    settings.setValue(QLatin1String(ServerTrust::pinnedCertificateKey),
                      pinned.isEmpty()
                          ? QDir(m_sandbox->root()).filePath(QStringLiteral("none.cer"))
                          : m_certificates->certificateFile(pinned));
    LoopbackTlsServer server(m_certificates->certificateFile(serverCertificate),
                             m_certificates->keyFile(serverCertificate), QSsl::TlsV1_2);
    QVERIFY(server.isListening());
    server.setReply("/Account/SignIn",
                    LoopbackTlsServer::Reply{200, {}, "Success", false, false, {}});

    const NetworkResult result =
        NetworkSession::sendSynchronousDataTaskWithRequest(request(server.baseUrl(), trustRule));

    QCOMPARE(result.transportError, error);
    if (error == TransportError::None) {
        QCOMPARE(result.httpStatus, 200);
        // An accepted call must arrive exactly once, so a silent second attempt would fail here.
        QCOMPARE(server.requests().size(), 1);
        return;
    }
    // A refused call must carry no HTTP status at all, not even an error status.
    QVERIFY(!result.httpStatus);
    // A refused server never sees a byte of the request (credentials, cookie), even when the
    // handshake itself completed.
    QTRY_COMPARE(server.openConnections(), 0);
    // The leaf is compared after TLS itself has succeeded, so the server has seen one complete
    // handshake. A count of 2 would mean that the client had connected again after the refusal.
    if (error == TransportError::ServerTrustRefused)
        QCOMPARE(server.completedHandshakes(), 1);
    QCOMPARE(server.bytesReceived(), 0);
}

// Two protocols, each with and without the rule, give four rows. The option selects the protocol
// for both openssl processes, and the version is the text looked for in the client's output.
void ServerTrustTest::serverOfferingOnlyAnOldProtocolIsRefused_data()
{
    QTest::addColumn<QString>("protocol"); // the openssl option
    QTest::addColumn<QString>("version");  // as openssl names it
    QTest::addColumn<bool>("trustRule");
    for (const bool rule : {true, false}) {
        const char* call = rule ? "" : ", call without the rule";
        QTest::addRow("TLS 1.0 only%s", call)
            << QStringLiteral("-tls1") << QStringLiteral("TLSv1") << rule;
        QTest::addRow("TLS 1.1 only%s", call)
            << QStringLiteral("-tls1_1") << QStringLiteral("TLSv1.1") << rule;
    }
}

void ServerTrustTest::serverOfferingOnlyAnOldProtocolIsRefused()
{
    QFETCH(QString, protocol);
    QFETCH(QString, version);
    QFETCH(bool, trustRule);
    // Listening on port 0 yields a free port number. The block then destroys the probe, since
    // s_server has to bind the same port itself.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(port);
    // OpenSSL 3 allows TLS 1.0 and 1.1 only at security level 0.
    const QStringList oldProtocol = {protocol, QStringLiteral("-cipher"),
                                     QStringLiteral("DEFAULT@SECLEVEL=0")};
    // Without -www the peer prints whatever application data reaches it.
    QProcess peer;
    // Errors and normal output arrive in one stream, so the checks below search both and a failure
    // message shows both.
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(QStringLiteral("openssl"),
               QStringList{QStringLiteral("s_server"), QStringLiteral("-accept"), address,
                           QStringLiteral("-cert"),
                           m_certificates->certificateFile(QStringLiteral("loopback")),
                           QStringLiteral("-key"),
                           m_certificates->keyFile(QStringLiteral("loopback"))} +
                   oldProtocol);
    QVERIFY(peer.waitForStarted(10000));
    QByteArray output;
    // s_server prints ACCEPT once it is listening. The loop also ends when the process exits or
    // stays quiet for ten seconds, and the next check then fails with whatever was printed.
    while (!output.contains("ACCEPT") && peer.waitForReadyRead(10000))
        output += peer.readAll();
    QVERIFY2(output.contains("ACCEPT"), output.constData());

    // The peer does speak the old protocol to a client that offers it...
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("openssl"),
                 QStringList{QStringLiteral("s_client"), QStringLiteral("-connect"), address,
                             QStringLiteral("-CAfile"), m_certificates->trustedCaFile()} +
                     oldProtocol);
    QVERIFY(client.waitForStarted(10000));
    // End of input makes s_client quit after the handshake, without sending any application data.
    client.closeWriteChannel();
    QVERIFY(client.waitForFinished(20000));
    const QByteArray handshake = client.readAll();
    const QByteArray name = version.toLatin1();
    // The version appears either on a "Protocol  : TLSv1" line or in a summary such as "New,
    // TLSv1, Cipher is". The newline and the comma after the name matter: without them a search
    // for TLSv1 would also accept TLSv1.1. On a skip the QProcess destructor ends the peer.
    if (!handshake.contains(QByteArray("Protocol  : " + name + '\n')) &&
        !handshake.contains(QByteArray(", " + name + ",")))
        QSKIP(qPrintable(QStringLiteral("this machine's OpenSSL cannot serve ") + version));

    // ...and the application refuses it, before a byte of the request leaves.
    const NetworkResult result = NetworkSession::sendSynchronousDataTaskWithRequest(
        request(QStringLiteral("https://") + address, trustRule));

    // Both variants of the call must fail in TLS, so the lower limit on the protocol does not
    // depend on the rule.
    QCOMPARE(result.transportError, TransportError::TlsFailed);
    QVERIFY(!result.httpStatus);
    // Gives late output half a second to arrive. The second read after the kill picks up what was
    // still in the pipe.
    peer.waitForReadyRead(500);
    output += peer.readAll();
    peer.kill();
    QVERIFY(peer.waitForFinished(10000));
    output += peer.readAll();
    // The peer prints the application data it decrypts, so a request that got through would show
    // its path or its method here. The control client sent no data that could be mistaken for it.
    QVERIFY2(!output.contains("SignIn") && !output.contains("POST"), output.constData());
}

QTEST_MAIN(ServerTrustTest)
#include "tst_ServerTrust.moc"
