/*
 * Follows an order from the form's inputs to the text that is sent. populateOrderDictionary turns
 * Inputs into a map with a fixed set of keys, OrderSubmission::body writes that map as XML, and
 * the last test checks that an address accepted by SignatureAcceptance or SignatureRequest reaches
 * the map without its outer spaces. Tests start from request() and change only the inputs they are
 * about. The preferred language is shared by the whole process, so a test that changes it has to
 * set it back.
 */
#include "platform/foundation/Localization.h"
#include "request_form/OrderDictionary.h"
#include "request_form/OrderSubmission.h"
#include "request_form/SignatureAcceptance.h"
#include "request_form/SignatureRequest.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

// addColumn and QFETCH carry a value through QVariant, which needs the type declared as a
// metatype.
Q_DECLARE_METATYPE(OrderDictionary::Inputs)

namespace {

using Entries = QList<std::pair<QString, QString>>;

// A complete order with the optional parts left off: no repeat, location, signature request,
// notification or disbursement. It is returned by value, so a caller can change its copy freely.
// The identifiers all differ, so a value put under the wrong key shows up.
OrderDictionary::Inputs request()
{
    OrderDictionary::Inputs inputs;
    inputs.iPadOrderId = u"11111111-2222-3333-4444-555555555555"_s;
    // The accent, the ampersand and the angle brackets are there for bodyLines, which checks how
    // they are written in XML.
    inputs.hcp = {{u"firstname"_s, u"Élise"_s},
                  {u"lastname"_s, u"Roy"_s},
                  {u"facility"_s, u"Clinique A&B <Nord>"_s},
                  {u"email"_s, u"hcp@clinic.ca"_s},
                  {u"phone"_s, u"5145550101"_s},
                  {u"fax"_s, u"5145550102"_s},
                  {u"identitymanagerid"_s, u"IM-7"_s},
                  {u"shiptoaddressid"_s, u"SA-9"_s},
                  {u"postal"_s, u"H2X 1Y4"_s}};
    inputs.instructions = u"Back door"_s;
    inputs.carrier = u"Ground"_s;
    inputs.signature = u"W10="_s;
    inputs.territoryId = u"T-1"_s;
    inputs.allocationId = u"AL-3"_s;
    inputs.clientId = u"CL-42"_s;
    inputs.appVersion = u"v1.0b7"_s;
    // A fixed moment five hours behind UTC: 07:05:09 here is 12:05:09 UTC.
    inputs.now = QDateTime(QDate(2026, 12, 19), QTime(7, 5, 9), QTimeZone(-5 * 3600));
    return inputs;
}

} // namespace

// The request map of the form and the body it becomes, and the addresses in it as they were
// checked.
class TestOrderDictionary : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all the tests, so the carrier labels are English unless a test says
    // otherwise.
    void initTestCase() { Localization::setPreferredLanguages({u"en"_s}); }
    void keys();
    void map_data();
    void map();
    void carrier_data();
    void carrier();
    void bodyLines();
    void checkedAsSent_data();
    void checkedAsSent();
};

// Builds the map twice from equal inputs, because the identity must be shared by four keys within
// one map and still differ from one map to the next.
void TestOrderDictionary::keys()
{
    const OrderRequestBody::Values map =
        OrderDictionary::populateOrderDictionary(request(), u"REF"_s);
    // Comparing the size finds a key too many as well as one missing, which looking up single keys
    // would not.
    QCOMPARE(map.size(), OrderDictionary::keyCount);
    QCOMPARE(map.value(u"Creference"_s), u"REF"_s);
    const QString identity = map.value(u"UserId"_s);
    // Upper-case hexadecimal without braces. QUuid::toString gives lower case in braces by
    // default, so its plain result would fail here.
    QVERIFY(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                .match(identity)
                .hasMatch());
    for (const char* same : {"Token", "OwnerId", "CreatorId"})
        QCOMPARE(map.value(QLatin1String(same)), identity);
    // Each call makes a new identity, so whoever needs the same one again has to keep the map
    // rather than rebuild it.
    QVERIFY(OrderDictionary::populateOrderDictionary(request(), u"REF"_s).value(u"UserId"_s) !=
            identity);
    // One space, not an empty text: bodyLines shows that the element is then written, while empty
    // values are left out.
    QCOMPARE(map.value(u"Shipping_PhoneExtension"_s), u" "_s);
    QCOMPARE(map.value(u"Shipping_Partner"_s), u"ATS"_s);
    QCOMPARE(map.value(u"ApplicationSource"_s), u"MobileKestrova"_s);
    QCOMPARE(map.value(u"ClientId"_s), u"CL-42"_s);
    // The names do not match up: ShipToId comes from identitymanagerid, and ShippingAddressId from
    // shiptoaddressid.
    QCOMPARE(map.value(u"ShipToId"_s), u"IM-7"_s);
    QCOMPARE(map.value(u"ShippingAddressId"_s), u"SA-9"_s);
    for (const char* date : {"DateEntered", "DateCreated", "DateModified"})
        QVERIFY(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"_s)
                    .match(map.value(QLatin1String(date)))
                    .hasMatch());
}

// Each row lists only the entries it is about; map() looks those up and checks the rest by their
// number alone. A null expected text stands for a key that is present with an empty value.
void TestOrderDictionary::map_data()
{
    QTest::addColumn<OrderDictionary::Inputs>("inputs");
    QTest::addColumn<Entries>("expected");

    QTest::newRow("no repeat, no location") << request()
                                            << Entries{{u"ScheduledOrderTimes"_s, u"0"_s},
                                                       {u"ScheduledOrderMonths"_s, u"0"_s},
                                                       {u"RelatedOrders"_s, QString()},
                                                       {u"Latitude"_s, QString()},
                                                       {u"Longitude"_s, QString()},
                                                       {u"ShipAcknowledgementType"_s, QString()},
                                                       {u"SignatureRequestType"_s, QString()},
                                                       {u"Shipping_Email"_s, u"hcp@clinic.ca"_s},
                                                       {u"Shipping_Phone"_s, u"5145550101"_s},
                                                       {u"Shipping_Fax"_s, u"5145550102"_s},
                                                       {u"ShippingInstructions"_s, u"Back door"_s},
                                                       {u"Shipping_Type"_s, u"Ground"_s}};

    // The two repeat values cross over: selectedMonths 2 goes out as ScheduledOrderTimes and
    // timesToRepeat 4 as ScheduledOrderMonths. RelatedOrders gets its text once both are set.
    OrderDictionary::Inputs repeat = request();
    repeat.selectedMonths = 2;
    repeat.timesToRepeat = 4;
    repeat.latitude = u"45.500000"_s;
    repeat.longitude = u"-73.560000"_s;
    QTest::newRow("repeat crossing, location")
        << repeat
        << Entries{{u"ScheduledOrderTimes"_s, u"2"_s},
                   {u"ScheduledOrderMonths"_s, u"4"_s},
                   {u"RelatedOrders"_s, u"Wait until next sync"_s},
                   {u"Latitude"_s, u"45.500000"_s},
                   {u"Longitude"_s, u"-73.560000"_s}};

    // Both pairs work only as pairs. Months without times leave RelatedOrders empty, and a
    // longitude without a latitude is dropped.
    OrderDictionary::Inputs half = request();
    half.selectedMonths = 2;
    half.longitude = u"-73.560000"_s;
    QTest::newRow("one repeat value, longitude without latitude")
        << half << Entries{{u"RelatedOrders"_s, QString()}, {u"Longitude"_s, QString()}};

    // The type is "both" for e-mail with SMS, and the typed values replace the HCP's after
    // trimming. The typed fax is ignored because fax was not chosen, so the HCP's 5145550102
    // stays.
    OrderDictionary::Inputs both = request();
    both.signatureRequestEnabled = true;
    both.signatureRequestByEmail = true;
    both.signatureRequestBySms = true;
    both.signatureRequestEmail = u"  dr@clinic.ca "_s;
    both.signatureRequestSms = u"5145559999\t"_s;
    both.signatureRequestFax = u"4505550000"_s;
    QTest::newRow("request by e-mail and SMS, trimmed")
        << both
        << Entries{{u"SignatureRequestType"_s, u"both"_s},
                   {u"Shipping_Email"_s, u"dr@clinic.ca"_s},
                   {u"Shipping_Phone"_s, u"5145559999"_s},
                   {u"Shipping_Fax"_s, u"5145550102"_s}};

    OrderDictionary::Inputs sms = request();
    sms.signatureRequestEnabled = true;
    sms.signatureRequestBySms = true;
    sms.signatureRequestSms = u"5145559999"_s;
    QTest::newRow("request by SMS") << sms
                                    << Entries{{u"SignatureRequestType"_s, u"sms"_s},
                                               {u"Shipping_Email"_s, u"hcp@clinic.ca"_s}};

    // Fax changes the number but has no type of its own, so SignatureRequestType stays empty even
    // though the request is on.
    OrderDictionary::Inputs fax = request();
    fax.signatureRequestEnabled = true;
    fax.signatureRequestByFax = true;
    fax.signatureRequestFax = u"4505550000"_s;
    QTest::newRow("request by fax only has no type")
        << fax
        << Entries{{u"SignatureRequestType"_s, QString()}, {u"Shipping_Fax"_s, u"4505550000"_s}};

    // With the request off, the typed fax still replaces the HCP's, whereas a leftover e-mail
    // choice does not. Compare the row with e-mail and SMS, where the request is on and an
    // unchosen fax is ignored.
    OrderDictionary::Inputs leftover = request();
    leftover.signatureRequestFax = u"4505551111"_s;
    leftover.signatureRequestByEmail = true; // a choice left over while the request is off
    leftover.signatureRequestEmail = u"old@clinic.ca"_s;
    QTest::newRow("a fax left from earlier input, request off")
        << leftover
        << Entries{{u"Shipping_Fax"_s, u"4505551111"_s},
                   {u"Shipping_Email"_s, u"hcp@clinic.ca"_s},
                   {u"SignatureRequestType"_s, QString()}};

    // The addresses travel as one text: only the outer spaces go, and the comma between them
    // stays.
    OrderDictionary::Inputs notified = request();
    notified.shippingNotificationEnabled = true;
    notified.shippingNotificationEmail = u" a@clinic.ca,b@clinic.ca "_s;
    QTest::newRow("shipping notification")
        << notified
        << Entries{{u"ShipAcknowledgementType"_s, u"email"_s},
                   {u"Shipping_Email"_s, u"a@clinic.ca,b@clinic.ca"_s}};

    OrderDictionary::Inputs emptyNotification = request();
    emptyNotification.shippingNotificationEnabled = true;
    QTest::newRow("notification without an address: the HCP's")
        << emptyNotification << Entries{{u"Shipping_Email"_s, u"hcp@clinic.ca"_s}};

    // A disbursement sends a single space in both fields, in place of the "Back door" and "Ground"
    // from request().
    OrderDictionary::Inputs disbursement = request();
    disbursement.disbursement = true;
    QTest::newRow("disbursement blanks")
        << disbursement
        << Entries{{u"ShippingInstructions"_s, u" "_s}, {u"Shipping_Type"_s, u" "_s}};

    // Without a client or an HCP the keys stay in the map with empty values, so its size is still
    // keyCount.
    OrderDictionary::Inputs noClient = request();
    noClient.clientId = std::nullopt;
    noClient.hcp = {};
    QTest::newRow("no client, no HCP") << noClient
                                       << Entries{{u"ClientId"_s, QString()},
                                                  {u"ShipToId"_s, QString()},
                                                  {u"Shipping_Email"_s, QString()}};
}

void TestOrderDictionary::map()
{
    QFETCH(OrderDictionary::Inputs, inputs);
    QFETCH(Entries, expected);
    const OrderRequestBody::Values map = OrderDictionary::populateOrderDictionary(inputs, u"R"_s);
    QCOMPARE(map.size(), OrderDictionary::keyCount);
    for (const auto& [key, value] : expected) {
        // Many rows expect an empty value, so the key's presence is checked separately. QVERIFY2
        // names the missing key and ends the row there.
        QVERIFY2(map.contains(key), qPrintable(key));
        QCOMPARE(map.value(key), value);
    }
}

// The stored carrier is the untranslated word whatever language the form was shown in. With no
// label the type decides, and its case does not matter: "GROUND" gives "Ground".
void TestOrderDictionary::carrier_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown"); // untranslated; shown in the language; null: none
    QTest::addColumn<OptionalText>("type");
    QTest::addColumn<QString>("stored");
    QTest::newRow("English ground") << u"en"_s << u"Ground"_s << OptionalText() << u"Ground"_s;
    QTest::newRow("French ground")
        << u"fr"_s << u"Ground"_s << OptionalText(u"ground"_s) << u"Ground"_s;
    QTest::newRow("French air") << u"fr"_s << u"Air"_s << OptionalText(u"air"_s) << u"Air"_s;
    QTest::newRow("none shown, type ground")
        << u"en"_s << QString() << OptionalText(u"GROUND"_s) << u"Ground"_s;
    QTest::newRow("nothing") << u"en"_s << QString() << OptionalText() << QString();
}

void TestOrderDictionary::carrier()
{
    QFETCH(QString, language);
    QFETCH(QString, shown);
    QFETCH(OptionalText, type);
    QFETCH(QString, stored);
    // The language has to be set before localized() is called, since the label must be in the
    // language of the row.
    Localization::setPreferredLanguages({language});
    const OptionalText label = shown.isNull() ? OptionalText() : OptionalText(localized(shown));
    QCOMPARE(OrderDictionary::untranslatedCarrier(label, type), stored);
    // Back to the language from initTestCase, for the tests that follow.
    Localization::setPreferredLanguages({u"en"_s});
}

void TestOrderDictionary::bodyLines()
{
    // The body carries the map escaped and parses as XML; lines come from the caller.
    const OrderRequestBody::Values map =
        OrderDictionary::populateOrderDictionary(request(), u"R"_s);
    const QByteArray body = OrderSubmission::body(map, {}, false);
    QVERIFY(body.contains(
        "<Shipping_FacilityName>Clinique A&amp;B &lt;Nord&gt;</Shipping_FacilityName>"));
    // Both values are empty in this map, and an empty value gets no element at all.
    QVERIFY(!body.contains("<RelatedOrders>"));
    QVERIFY(!body.contains("<Latitude>"));
    QVERIFY(body.contains("<Shipping_PhoneExtension> </Shipping_PhoneExtension>"));
    QXmlStreamReader reader(body);
    // atEnd() also turns true at the first error, so the loop ends on malformed XML too and
    // hasError() tells the two endings apart.
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestOrderDictionary::checkedAsSent_data()
{
    QTest::addColumn<QString>("space");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("blank") << u" "_s << true;
    QTest::newRow("tab") << u"\t"_s << true;
    QTest::newRow("no-break space") << u"\u00A0"_s << true;
    QTest::newRow("narrow no-break space") << u"\u202F"_s << true;
    QTest::newRow("figure space") << u"\u2007"_s << true;
    QTest::newRow("ideographic space") << u"\u3000"_s << true;
    QTest::newRow("blank and no-break space") << u" \u00A0"_s << true;
    // U+200B is a format character and not a space for QChar::isSpace, so trimming leaves it in
    // place and the address is refused.
    QTest::newRow("zero-width space is no space") << u"\u200B"_s << false;
}

void TestOrderDictionary::checkedAsSent()
{
    // An address with the space before and after it: what passes the check goes out without
    // it, from the drawn signature's list, the remote request's list and its e-mail alike.
    QFETCH(QString, space);
    QFETCH(bool, accepted);
    const QString padded = space + u"dr@clinic.ca"_s + space;

    // A quantity is present and the signature has just enough points, so the padded address alone
    // decides the result.
    SignatureAcceptance::Inputs drawn;
    drawn.anyQuantity = true;
    drawn.notificationEnabled = true;
    drawn.targetNotificationList = {padded, u"b@clinic.ca"_s};
    drawn.pointCount = SignatureAcceptance::minimumPoints;
    const SignatureAcceptance::Result signedHere = SignatureAcceptance::check(drawn);
    QCOMPARE(signedHere.failure == SignatureAcceptance::Failure::None, accepted);
    QCOMPARE(signedHere.shippingNotificationEmail.value_or(QString()),
             accepted ? u"dr@clinic.ca,b@clinic.ca"_s : QString());

    SignatureRequest::Input remote;
    remote.lineQuantities = {3};
    remote.notificationEnabled = true;
    remote.notificationTargets = {padded, u"b@clinic.ca"_s};
    const SignatureRequest::Outcome listed = SignatureRequest::check(remote);
    QCOMPARE(listed.verdict == SignatureRequest::Verdict::Accepted, accepted);
    // The remote request joins its list with a semicolon, the drawn signature above with a comma.
    QCOMPARE(listed.shippingNotificationEmail.value_or(QString()),
             accepted ? u"dr@clinic.ca;b@clinic.ca"_s : QString());

    // The list is switched off so that the verdict now depends on the request's own e-mail
    // address.
    remote.notificationEnabled = false;
    remote.byEmail = true;
    remote.email = padded;
    QCOMPARE(SignatureRequest::check(remote).verdict == SignatureRequest::Verdict::Accepted,
             accepted);
    // A refused address is never sent, and the optional list dereferenced further down has its
    // text only after an acceptance.
    if (!accepted)
        return;
    OrderDictionary::Inputs inputs = request();
    inputs.signatureRequestEnabled = true;
    inputs.signatureRequestByEmail = true;
    // The e-mail goes in still padded, as it was typed, and populateOrderDictionary trims it. The
    // list further down was already cleaned by the check.
    inputs.signatureRequestEmail = padded;
    QCOMPARE(OrderDictionary::populateOrderDictionary(inputs, u"R"_s).value(u"Shipping_Email"_s),
             u"dr@clinic.ca"_s);
    inputs = request();
    inputs.shippingNotificationEnabled = true;
    inputs.shippingNotificationEmail = *signedHere.shippingNotificationEmail;
    QCOMPARE(OrderDictionary::populateOrderDictionary(inputs, u"R"_s).value(u"Shipping_Email"_s),
             u"dr@clinic.ca,b@clinic.ca"_s);
}

QTEST_MAIN(TestOrderDictionary)
#include "tst_OrderDictionary.moc"
