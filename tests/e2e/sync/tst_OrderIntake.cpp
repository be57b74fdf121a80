#include "login/SignInRules.h"
#include "net/ServiceRequest.h"
#include "platform/net/NetworkSession.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/TestSandbox.h"
#include "sync/OrderRequestBody.h"
#include "sync/UploadAcceptance.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

Q_DECLARE_METATYPE(ServiceRequest::Variant)

namespace {

// A document as the application writes it, for one request identity.
QByteArray orderDocument(const QString& identity, bool disbursement)
{
    OrderRequestBody::Values values;
    values.set(u"UserId"_s, u"0F8E2B7A-3C41-4D59-9A6E-1B2C3D4E5F60"_s);
    values.set(u"iPadOrderId"_s, identity);
    values.set(u"ShippingAddressId"_s, u"SA-1"_s);
    values.set(u"Shipping_FacilityName"_s, u"Clinique & Fils <Nord>"_s);
    QList<OrderRequestBody::LineItem> lines{{u"101"_s, u"3"_s, std::nullopt}};
    if (disbursement)
        lines.first().lotCode = u"LOT-1"_s;
    return OrderRequestBody::orderRequestBodyWithValues(
        values, lines, {{u"ScheduledOrderMonths"_s, 0}, {u"ScheduledOrderTimes"_s, 0}});
}

} // namespace

// The development back end's submission services, spoken to by the application's own body
// writer and request recipes: what it accepts, what it refuses, and that a re-send is answered
// without being recorded twice.
class TestOrderIntake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acceptedOnceAndResentAlike_data();
    void acceptedOnceAndResentAlike();
    void malformedBodyIsRefused_data();
    void malformedBodyIsRefused();
    void callReport();

private:
    NetworkResult post(const QString& path, const QByteArray& body,
                       ServiceRequest::Variant variant = ServiceRequest::Variant::Upload);

    DevServerProcess m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
};

void TestOrderIntake::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestOrderIntake::init()
{
    QVERIFY(m_server.reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(m_server);
    const QByteArray credentials =
        ServiceRequest::jsonBody(QJsonObject{{u"UserName"_s, u"repa1"_s},
                                             {u"Password"_s, u"Demo-repa1"_s},
                                             {u"returnUrl"_s, u"Mobile"_s}});
    const NetworkResult signIn = NetworkSession::sendSynchronousDataTaskWithRequest(
        ServiceRequest::request(ServiceRequest::Variant::Account, m_server.baseUrl().toString(),
                                u"Account/SignIn"_s, credentials));
    const OptionalText cookie = SignInRules::cookieText(signIn.headerValues("Set-Cookie"));
    QVERIFY(cookie);
    ServiceRequest::setCookieProvider([cookie] { return *cookie; });
}

void TestOrderIntake::cleanup()
{
    ServiceRequest::setCookieProvider(nullptr);
    m_sandbox.reset();
}

NetworkResult TestOrderIntake::post(const QString& path, const QByteArray& body,
                                      ServiceRequest::Variant variant)
{
    return NetworkSession::sendSynchronousDataTaskWithRequest(
        ServiceRequest::request(variant, m_server.baseUrl().toString(), path, body));
}

void TestOrderIntake::acceptedOnceAndResentAlike_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("disbursement");
    QTest::addColumn<ServiceRequest::Variant>("variant");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("re-sent order")
        << u"Services/CreateOrder"_s << false << ServiceRequest::Variant::Upload
        << "Order received [SR:1000001]"_ba
        << "Order received [SR:1000002]"_ba;
    QTest::newRow("live order, labelled JSON")
        << u"Services/CreateOrder"_s << false << ServiceRequest::Variant::Json
        << "Order received [SR:1000001]"_ba
        << "Order received [SR:1000002]"_ba;
    QTest::newRow("disbursement") << u"Services/CreateDisbursement"_s << true
                                  << ServiceRequest::Variant::Upload
                                  << "Disbursement received [DB:2000001]"_ba
                                  << "Disbursement received [DB:2000002]"_ba;
}

void TestOrderIntake::acceptedOnceAndResentAlike()
{
    QFETCH(QString, path);
    QFETCH(bool, disbursement);
    QFETCH(ServiceRequest::Variant, variant);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const NetworkResult accepted = post(path, orderDocument(u"ORDER-A"_s, disbursement), variant);
    QCOMPARE(accepted.httpStatus, 200);
    QCOMPARE(accepted.body, first);
    QVERIFY(UploadAcceptance::isAccepted(accepted));

    // The same request again (its answer was lost): the same acceptance, nothing new recorded.
    const NetworkResult again = post(path, orderDocument(u"ORDER-A"_s, disbursement), variant);
    QCOMPARE(again.body, first);
    const NetworkResult next = post(path, orderDocument(u"ORDER-B"_s, disbursement), variant);
    QCOMPARE(next.body, second);
}

void TestOrderIntake::malformedBodyIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    const QString order = u"Services/CreateOrder"_s;
    const QByteArray good = orderDocument(u"X"_s, false);
    QTest::newRow("empty") << order << QByteArray();
    QTest::newRow("not XML") << order << "[SR:1] please accept"_ba;
    QTest::newRow("truncated") << order << good.left(good.size() / 2);
    QTest::newRow("another root") << order << "<Order><OrderLineItems/></Order>"_ba;
    QTest::newRow("no line items") << order << "<NewMobileOrderModel/>"_ba;
    QTest::newRow("a second root after the first") << order << (good + "<NewMobileOrderModel/>");
    QTest::newRow("undeclared prefix")
        << order
        << "<NewMobileOrderModel><IsDraft xsi:nil=\"true\"/><OrderLineItems/>"
           "</NewMobileOrderModel>"_ba;
    QTest::newRow("a header twice")
        << order
        << "<NewMobileOrderModel><iPadOrderId>A</iPadOrderId><iPadOrderId>B"
           "</iPadOrderId><OrderLineItems/></NewMobileOrderModel>"_ba;
    QTest::newRow("line without product")
        << order
        << "<NewMobileOrderModel><OrderLineItems><NewMobileOrderLineItem>"
           "<QuantityOrdered>1</QuantityOrdered></NewMobileOrderLineItem>"
           "</OrderLineItems></NewMobileOrderModel>"_ba;
    QTest::newRow("quantity 0")
        << order
        << "<NewMobileOrderModel><OrderLineItems><NewMobileOrderLineItem><ProductId>1"
           "</ProductId><QuantityOrdered>0</QuantityOrdered></NewMobileOrderLineItem>"
           "</OrderLineItems></NewMobileOrderModel>"_ba;
    QTest::newRow("quantity not a number")
        << order
        << "<NewMobileOrderModel><OrderLineItems><NewMobileOrderLineItem><ProductId>1"
           "</ProductId><QuantityOrdered>two</QuantityOrdered></NewMobileOrderLineItem>"
           "</OrderLineItems></NewMobileOrderModel>"_ba;
    QTest::newRow("disbursement line without lot") << u"Services/CreateDisbursement"_s << good;
}

void TestOrderIntake::malformedBodyIsRefused()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    const NetworkResult refused = post(path, body);
    QCOMPARE(refused.httpStatus, 400);
    QVERIFY(!UploadAcceptance::isAccepted(refused));
    // Nothing was recorded: the next good order gets the first number.
    const NetworkResult next = post(u"Services/CreateOrder"_s, orderDocument(u"Y"_s, false));
    QCOMPARE(next.body, "Order received [SR:1000001]"_ba);
}

void TestOrderIntake::callReport()
{
    const QByteArray report = "<CallReport><Hcp>SA-1</Hcp><Notes>Visit &amp; samples"
                              "</Notes></CallReport>";
    const NetworkResult accepted = post(u"CreateCallReport"_s, report);
    QCOMPARE(accepted.body, "Call report received [CR:3000001]"_ba);
    QCOMPARE(post(u"CreateCallReport"_s, report).body, accepted.body);
    const NetworkResult refused = post(u"CreateCallReport"_s, "<CallReport><Notes>"_ba);
    QCOMPARE(refused.httpStatus, 400);
    QCOMPARE(post(u"CreateCallReport"_s, "<CallReport/>"_ba).body,
             "Call report received [CR:3000002]"_ba);
}

QTEST_GUILESS_MAIN(TestOrderIntake)
#include "tst_OrderIntake.moc"
