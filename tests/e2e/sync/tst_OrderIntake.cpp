/*
 * Signs in to a development back end as a representative, submits orders, disbursements and call
 * reports, and reads the recorded copies and the lowered stock back through the same services. One
 * server process serves all the tests, and init() resets it before each test and data row, which
 * is why the expected receipt numbers can be written out in full. init() also installs the session
 * cookie that later requests rely on, and cleanup() takes it away. post() sends everything after
 * the sign-in; fetch() parses its JSON replies, and choose() uses fetch() to find an address and
 * product that an order can really use.
 */
#include "login/SignInRules.h"
#include "net/ServiceRequest.h"
#include "platform/net/NetworkSession.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/TestSandbox.h"
#include "sync/OrderRequestBody.h"
#include "sync/UploadAcceptance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Qt Test keeps the cells of a data table as QVariant, so the enumeration must be a known metatype
// before addColumn() and QFETCH can use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ServiceRequest::Variant)

namespace {

// A document as the application writes it, for one request identity.
QByteArray orderDocument(const QString& identity, bool disbursement)
{
    OrderRequestBody::Values values;
    values.set(u"UserId"_s, u"0F8E2B7A-3C41-4D59-9A6E-1B2C3D4E5F60"_s);
    values.set(u"iPadOrderId"_s, identity);
    values.set(u"ShippingAddressId"_s, u"SA-1"_s);
    // The ampersand and angle brackets make the body writer escape its text. Written raw, they
    // would break the XML and the acceptance tests would fail.
    values.set(u"Shipping_FacilityName"_s, u"Clinique & Fils <Nord>"_s);
    // The third member is the lot code. It stays absent for an order, and the row "disbursement
    // line without lot" depends on that.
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
    void recordedOrderComesBackAndLowersItsAllocation();
    void recordedDisbursementLowersItsLot();
    void recordedOrderKeepsWhatItsRequestSent();
    void allocationByHcp_data();
    void allocationByHcp();

private:
    QJsonValue fetch(const QString& path, const QByteArray& body = {});
    // An HCP address of the representative, the territory of its postal area, and an orderable
    // allocated product of that territory with its allocation entry.
    struct Choice
    {
        // Empty when choose() found nothing; callers check this member before using the others.
        QString addressId;
        QString territoryId;
        // The entry as the server sent it before any order of the test, so its numbers serve as
        // the starting values.
        QJsonObject allocation;
    };
    Choice choose();
    QJsonObject allocationEntry(const QString& territoryId, const QString& productId);
    NetworkResult post(const QString& path, const QByteArray& body,
                       ServiceRequest::Variant variant = ServiceRequest::Variant::Upload);

    // Started once for the whole class. Its records last until the next reset(), so a test sees
    // only what it has submitted itself on top of the initial data.
    DevServerProcess m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
};

void TestOrderIntake::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestOrderIntake::init()
{
    // Puts the receipt counters back to their start: the first order of each test or row is
    // 1000001, whatever ran before it.
    QVERIFY(m_server.reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(m_server);
    const QByteArray credentials =
        ServiceRequest::jsonBody(QJsonObject{{u"UserName"_s, u"repa1"_s},
                                             {u"Password"_s, u"Demo-repa1"_s},
                                             {u"returnUrl"_s, u"Mobile"_s}});
    // Sent directly and not through post(), because the reply's headers are needed here and the
    // Account variant goes with the sign-in.
    const NetworkResult signIn = NetworkSession::sendSynchronousDataTaskWithRequest(
        ServiceRequest::request(ServiceRequest::Variant::Account, m_server.baseUrl().toString(),
                                u"Account/SignIn"_s, credentials));
    const OptionalText cookie = SignInRules::cookieText(signIn.headerValues("Set-Cookie"));
    // Must come before the dereference below: a refused sign-in leaves no cookie text, and the
    // check then ends init() so that the test itself does not run.
    QVERIFY(cookie);
    // The lambda holds its own copy of the cookie, since it is called long after init() has
    // returned.
    ServiceRequest::setCookieProvider([cookie] { return *cookie; });
}

void TestOrderIntake::cleanup()
{
    // The provider is shared by the whole process, so without this the next sign-in would start
    // with the cookie of the finished test still installed.
    ServiceRequest::setCookieProvider(nullptr);
    // Releases the sandbox before the next init() builds another. Assigning over a live one would
    // construct the new sandbox while the old still existed.
    m_sandbox.reset();
}

// Blocks until the reply is there, so consecutive calls reach the server in the order written.
// HTTP errors come back in the result for the caller to check.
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
    // "first" is the reply to ORDER-A and to its re-send, "second" the reply to ORDER-B. Both can
    // be fixed texts because the server is reset before every row.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("re-sent order")
        << u"Services/CreateOrder"_s << false << ServiceRequest::Variant::Upload
        << "Order received [SR:1000001]"_ba
        << "Order received [SR:1000002]"_ba;
    // The same XML body under the other request variant: the label must not change how the
    // document is read or numbered.
    QTest::newRow("live order, labelled JSON")
        << u"Services/CreateOrder"_s << false << ServiceRequest::Variant::Json
        << "Order received [SR:1000001]"_ba
        << "Order received [SR:1000002]"_ba;
    // Disbursements count in their own series, from 2000001, with the prefix DB.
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
    // The application's own rule for a successful upload is applied to the real reply, so a change
    // of wording on either side shows up here.
    QVERIFY(UploadAcceptance::isAccepted(accepted));

    // The same request again (its answer was lost): the same acceptance, nothing new recorded.
    const NetworkResult again = post(path, orderDocument(u"ORDER-A"_s, disbursement), variant);
    QCOMPARE(again.body, first);
    // A new identity shows what the re-send cost: ORDER-A took 1000001 twice, so ORDER-B must get
    // 1000002. A re-send recorded as new would push it to 1000003.
    const NetworkResult next = post(path, orderDocument(u"ORDER-B"_s, disbursement), variant);
    QCOMPARE(next.body, second);
}

void TestOrderIntake::malformedBodyIsRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    const QString order = u"Services/CreateOrder"_s;
    // Acceptable as an order; the rows below damage it or send it to the wrong service, so each
    // refusal has a single cause.
    const QByteArray good = orderDocument(u"X"_s, false);
    QTest::newRow("empty") << order << QByteArray();
    QTest::newRow("not XML") << order << "[SR:1] please accept"_ba;
    // Half the bytes cannot include the closing root tag, so the document ends with elements still
    // open.
    QTest::newRow("truncated") << order << good.left(good.size() / 2);
    QTest::newRow("another root") << order << "<Order><OrderLineItems/></Order>"_ba;
    QTest::newRow("no line items") << order << "<NewMobileOrderModel/>"_ba;
    // The first root is complete and valid, so a reader that stopped at its end tag would accept
    // this body.
    QTest::newRow("a second root after the first") << order << (good + "<NewMobileOrderModel/>");
    // The xsi prefix is used without a namespace declaration, which a namespace-aware parser must
    // reject.
    QTest::newRow("undeclared prefix")
        << order
        << "<NewMobileOrderModel><IsDraft xsi:nil=\"true\"/><OrderLineItems/>"
           "</NewMobileOrderModel>"_ba;
    // Two different identities in one document: taking either A or B would make the recognition of
    // re-sends depend on the reader.
    QTest::newRow("a header twice")
        << order
        << "<NewMobileOrderModel><iPadOrderId>A</iPadOrderId><iPadOrderId>B"
           "</iPadOrderId><OrderLineItems/></NewMobileOrderModel>"_ba;
    QTest::newRow("line without product")
        << order
        << "<NewMobileOrderModel><OrderLineItems><NewMobileOrderLineItem>"
           "<QuantityOrdered>1</QuantityOrdered></NewMobileOrderLineItem>"
           "</OrderLineItems></NewMobileOrderModel>"_ba;
    // The number parses but lies below the smallest permitted quantity, unlike the next row, where
    // it does not parse at all.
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
    // The very body CreateOrder accepts. Only the missing lot code makes it unfit for this
    // service.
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
    // The report has no identity element like an order's iPadOrderId, so a re-send has to be
    // recognised by its unchanged content.
    const QByteArray report = "<CallReport><Hcp>SA-1</Hcp><Notes>Visit &amp; samples"
                              "</Notes></CallReport>";
    const NetworkResult accepted = post(u"CreateCallReport"_s, report);
    QCOMPARE(accepted.body, "Call report received [CR:3000001]"_ba);
    QCOMPARE(post(u"CreateCallReport"_s, report).body, accepted.body);
    const NetworkResult refused = post(u"CreateCallReport"_s, "<CallReport><Notes>"_ba);
    QCOMPARE(refused.httpStatus, 400);
    // A different report gets 3000002, the number right after the first, so neither the re-send
    // nor the refused body used one up.
    QCOMPARE(post(u"CreateCallReport"_s, "<CallReport/>"_ba).body,
             "Call report received [CR:3000002]"_ba);
}

// Does not look at the HTTP status. A reply that is not JSON yields an empty object, whose
// toArray() is an empty array, so a failed read looks to the caller like an empty list.
QJsonValue TestOrderIntake::fetch(const QString& path, const QByteArray& body)
{
    const NetworkResult result = post(path, body, ServiceRequest::Variant::Json);
    const QJsonDocument document = QJsonDocument::fromJson(result.body);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Fetches the allocations anew on each call, so a call after an order sees the lowered numbers.
// With no match it returns an empty object, whose numbers all read as 0.
QJsonObject TestOrderIntake::allocationEntry(const QString& territoryId, const QString& productId)
{
    const QJsonArray territories =
        fetch(u"Services/GetAllocationByRepId"_s).toObject().value("Territories"_L1).toArray();
    for (const QJsonValue& territory : territories) {
        for (const QJsonValue& entry : territory.toObject().value("Allocations"_L1).toArray()) {
            const QJsonObject allocation = entry.toObject();
            if (allocation.value("TerritoryId"_L1).toString() == territoryId &&
                allocation.value("ProductId"_L1).toString() == productId)
                return allocation;
        }
    }
    return {};
}

// Joins three services: the HCP's postal code gives the area, the area gives the territory, and
// the territory gives the allocations. The first match in the server's order wins; an HCP whose
// territory has nothing suitable is passed over.
TestOrderIntake::Choice TestOrderIntake::choose()
{
    QHash<QString, QString> territoryOfArea;
    for (const QJsonValue& area : fetch(u"Services/GetFSAByUserId"_s).toArray())
        territoryOfArea.insert(area.toObject().value("FSA"_L1).toString().toUpper(),
                               area.toObject().value("TerritoryId"_L1).toString());
    const QJsonArray territories =
        fetch(u"Services/GetAllocationByRepId"_s).toObject().value("Territories"_L1).toArray();
    for (const QJsonValue& hcp : fetch(u"Services/GetActiveHcpsInARepsReach"_s).toArray()) {
        // The area is the first three characters of the postal code, in upper case like the keys
        // of the table: "h2x 1y4" looks up "H2X".
        const QString territoryId = territoryOfArea.value(
            hcp.toObject().value("PostalCode"_L1).toString().left(3).toUpper());
        for (const QJsonValue& territory : territories) {
            const QJsonObject t = territory.toObject();
            if (t.value("TerritoryId"_L1).toString() != territoryId)
                continue;
            for (const QJsonValue& entry : t.value("Allocations"_L1).toArray()) {
                // At least 2, because recordedOrderComesBackAndLowersItsAllocation() orders two of
                // the product and expects the remainder to drop by exactly that.
                if (entry.toObject().value("AvailableAllocation"_L1).toInt() >= 2)
                    return {hcp.toObject().value("AddressId"_L1).toString(), territoryId,
                            entry.toObject()};
            }
        }
    }
    return {};
}

void TestOrderIntake::recordedOrderComesBackAndLowersItsAllocation()
{
    const Choice choice = choose();
    QVERIFY(!choice.addressId.isEmpty());
    const QString productId = choice.allocation.value("ProductId"_L1).toString();
    const int available = choice.allocation.value("AvailableAllocation"_L1).toInt();
    const int max = choice.allocation.value("Max"_L1).toInt();
    QCOMPARE(choice.allocation.value("TotalMax"_L1).toInt(), max);
    // Fixes how the three numbers relate before the order: with Max 10 and 7 available, 3 are
    // used. The checks after the order build on this.
    QCOMPARE(choice.allocation.value("QuantityUsed"_L1).toInt(), max - available);
    const qsizetype ordersBefore = fetch(u"Services/GetOrdersByRepId"_s).toArray().size();

    OrderRequestBody::Values values;
    values.set(u"iPadOrderId"_s, u"5A1C9E22-7B3D-4F08-8C61-2D4E6F8A0B1C"_s);
    values.set(u"TerritoryId"_s, choice.territoryId);
    values.set(u"ShippingAddressId"_s, choice.addressId);
    values.set(u"DateCreated"_s, u"2026-03-14T09:26:53Z"_s);
    values.set(u"Shipping_Type"_s, u"Ground"_s);
    const QByteArray document = OrderRequestBody::orderRequestBodyWithValues(
        values, {{productId, u"2"_s, std::nullopt}},
        {{u"ScheduledOrderMonths"_s, 0}, {u"ScheduledOrderTimes"_s, 0}});
    QCOMPARE(post(u"Services/CreateOrder"_s, document).body, "Order received [SR:1000001]"_ba);
    // A re-send after a lost answer changes nothing.
    QCOMPARE(post(u"Services/CreateOrder"_s, document).body, "Order received [SR:1000001]"_ba);

    const QJsonArray orders = fetch(u"Services/GetOrdersByRepId"_s).toArray();
    // One more, although the document was posted twice.
    QCOMPARE(orders.size(), ordersBefore + 1);
    // New orders come at the end of the list, so the last entry is the one just sent.
    const QJsonObject copy = orders.last().toObject();
    // The receipt's "SR:1000001" comes back as two fields, the prefix and the number.
    QCOMPARE(copy.value("refprefix"_L1).toString(), u"SR"_s);
    QCOMPARE(copy.value("reference"_L1).toString(), u"1000001"_s);
    QCOMPARE(copy.value("shipping_addressid"_L1).toString(), choice.addressId);
    // The same time as sent, but without the trailing Z.
    QCOMPARE(copy.value("datecreated"_L1).toString(), u"2026-03-14T09:26:53"_s);
    const QJsonObject line = copy.value("orderLineItems"_L1).toArray().first().toObject();
    QCOMPARE(line.value("ProductId"_L1).toString(), productId);
    QCOMPARE(line.value("quantityordered"_L1).toInt(), 2);

    const QJsonObject lowered = allocationEntry(choice.territoryId, productId);
    QCOMPARE(lowered.value("AvailableAllocation"_L1).toInt(), available - 2);
    QCOMPARE(lowered.value("QuantityUsed"_L1).toInt(), max - available + 2);
    // Percentage to one decimal place: 5 used of 12 gives 416.67, rounded to 417, then 41.7. The
    // factor 1000.0 also keeps the division from being done in integers.
    QCOMPARE(lowered.value("PercentageUsed"_L1).toDouble(),
             std::round(1000.0 * (max - available + 2) / max) / 10.0);
}

void TestOrderIntake::recordedOrderKeepsWhatItsRequestSent()
{
    const Choice choice = choose();
    QVERIFY(!choice.addressId.isEmpty());
    const QString productId = choice.allocation.value("ProductId"_L1).toString();
    OrderRequestBody::Values values;
    values.set(u"iPadOrderId"_s, u"7C2D4E6F-8A0B-4C1D-9E2F-3A4B5C6D7E8F"_s);
    values.set(u"TerritoryId"_s, choice.territoryId);
    values.set(u"ShippingAddressId"_s, choice.addressId);
    values.set(u"DateCreated"_s, u"2026-03-14T09:26:53Z"_s);
    values.set(u"SignatureRequestType"_s, u"both"_s);
    values.set(u"ShipAcknowledgementType"_s, u"email"_s);
    // Several addresses travel in one field, separated by semicolons, and must come back as that
    // one unsplit text.
    values.set(u"Shipping_Email"_s, u"a@x.ca;b@x.ca;c@x.ca"_s);
    values.set(u"Shipping_Phone"_s, u"5145550101"_s);
    values.set(u"Shipping_Fax"_s, u"5145550102"_s);
    values.set(u"RelatedOrders"_s, u"Wait until next sync"_s);
    // Months and times differ, 4 and 2, so that a mix-up of the two would be noticed below.
    const QByteArray document = OrderRequestBody::orderRequestBodyWithValues(
        values, {{productId, u"1"_s, std::nullopt}},
        {{u"ScheduledOrderMonths"_s, 4}, {u"ScheduledOrderTimes"_s, 2}});
    // Only the start is compared: this test is about the stored fields, not the number.
    QVERIFY(post(u"Services/CreateOrder"_s, document).body.startsWith("Order received [SR:"));

    const QJsonObject copy = fetch(u"Services/GetOrdersByRepId"_s).toArray().last().toObject();
    QCOMPARE(copy.value("SignatureRequestType"_L1).toString(), u"both"_s);
    QCOMPARE(copy.value("ShipAcknowledgementType"_L1).toString(), u"email"_s);
    QCOMPARE(copy.value("shipping_email"_L1).toString(), u"a@x.ca;b@x.ca;c@x.ca"_s);
    QCOMPARE(copy.value("shipping_phone"_L1).toString(), u"5145550101"_s);
    QCOMPARE(copy.value("shipping_fax"_L1).toString(), u"5145550102"_s);
    // The copy carries these counts as JSON strings. A JSON number would make toString() return an
    // empty text and fail the comparison.
    QCOMPARE(copy.value("ScheduledOrderTimes"_L1).toString(), u"2"_s);
    QCOMPARE(copy.value("ScheduledOrderMonths"_L1).toString(), u"4"_s);
    QCOMPARE(copy.value("RelatedOrders"_L1).toString(), u"Wait until next sync"_s);
    // The body is in the journal, never in the log.
    QVERIFY(!m_server.log().contains("a@x.ca;b@x.ca"));
}

void TestOrderIntake::recordedDisbursementLowersItsLot()
{
    const QJsonObject lot =
        fetch(u"Services/GetRepInventoryByRepId"_s).toArray().first().toObject();
    const QString lotCode = lot.value("LotCode"_L1).toString();
    const QString productId = lot.value("ProductId"_L1).toString();
    const int quantity = lot.value("QtyAvailable"_L1).toInt();
    const qsizetype before = fetch(u"Services/GetDisbursementsByRepId"_s).toArray().size();

    OrderRequestBody::Values values;
    values.set(u"iPadOrderId"_s, u"D-1"_s);
    // Only the identity and one line with its lot are given, with no address, territory or
    // schedule counts; the service accepts a disbursement without them.
    const QByteArray document =
        OrderRequestBody::orderRequestBodyWithValues(values, {{productId, u"1"_s, lotCode}}, {});
    QCOMPARE(post(u"Services/CreateDisbursement"_s, document).body,
             "Disbursement received [DB:2000001]"_ba);

    const QJsonArray disbursements = fetch(u"Services/GetDisbursementsByRepId"_s).toArray();
    QCOMPARE(disbursements.size(), before + 1);
    QCOMPARE(disbursements.last().toObject().value("reference"_L1).toString(), u"2000001"_s);
    for (const QJsonValue& entry : fetch(u"Services/GetRepInventoryByRepId"_s).toArray()) {
        // Lot code and product together pick the entry, the same pair that the disbursement named.
        // One unit was given out, so a lot of 20 must now show 19.
        if (entry.toObject().value("LotCode"_L1).toString() == lotCode &&
            entry.toObject().value("ProductId"_L1).toString() == productId)
            QCOMPARE(entry.toObject().value("QtyAvailable"_L1).toInt(), quantity - 1);
    }
}

void TestOrderIntake::allocationByHcp_data()
{
    QTest::addColumn<QByteArray>("body"); // "HCP" is replaced by a known address id
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("territories");
    QTest::newRow("a known HCP: its own territory") << R"({"hcpId":"HCP"})"_ba << 200 << 1;
    // An unknown address is a valid question with an empty answer, not an error.
    QTest::newRow("an unknown HCP: none") << R"({"hcpId":"nobody"})"_ba << 200 << 0;
    QTest::newRow("not JSON") << "hcpId=1"_ba << 400 << 0;
    // Well-formed JSON, but the id must be a string; the number is refused and not converted.
    QTest::newRow("a number") << R"({"hcpId":17})"_ba << 400 << 0;
}

void TestOrderIntake::allocationByHcp()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, territories);
    const Choice choice = choose();
    QVERIFY(!choice.addressId.isEmpty());
    // The replacement is case-sensitive, so it changes the value "HCP" and leaves the key "hcpId"
    // alone. Rows without the placeholder are sent as they are.
    body.replace("HCP", choice.addressId.toUtf8());
    // Uses post() and not fetch(), because the status is part of what is checked.
    const NetworkResult result =
        post(u"Services/GetAllocationByRepAndHcpId"_s, body, ServiceRequest::Variant::Json);
    QCOMPARE(result.httpStatus, status);
    if (status != 200)
        return;
    const QJsonArray found =
        QJsonDocument::fromJson(result.body).object().value("Territories"_L1).toArray();
    QCOMPARE(found.size(), territories);
    // The server's choice of territory must agree with the one choose() worked out from the postal
    // area.
    if (territories > 0)
        QCOMPARE(found.first().toObject().value("TerritoryId"_L1).toString(), choice.territoryId);
}

QTEST_GUILESS_MAIN(TestOrderIntake)
#include "tst_OrderIntake.moc"
