/*
 * Tests the order XML from both of its sources: a value map as a live submission has it, and a
 * stored order that is sent again. The bytes are compared with golden files or read back through
 * parse(), whose Parsed result shows what a receiver would find in them. Tests of the re-send
 * start from storedOrder(), which inserts into the store that init() opens anew for each test and
 * each data row, so a change to that order touches several tests at once.
 */
#include "platform/foundation/Clock.h"
#include "platform/store/ManagedObjectContext.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/StoreStack.h"
#include "support/TestSandbox.h"
#include "sync/OrderRequestBody.h"
#include "sync/OrderResend.h"

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kIdentity = u"0F8E2B7A-3C41-4D59-9A6E-1B2C3D4E5F60"_s;
const QString kClientId = u"c7e2a1d4-5b3f-4e8a-9d60-1a2b3c4d1001"_s;

// What a parser makes of a document: the header values by name, the nil elements, the line
// items and the trailing elements, or the parser's complaint.
struct Parsed
{
    // Empty when the document was read to its end without a complaint. Tests check it first,
    // because after an error the other fields hold only what came before the break.
    QString error;
    QString rootNamespaceXsi;
    QString rootNamespaceXsd;
    // A list keeps document order and repeated names, which a map would lose.
    QList<std::pair<QString, QString>> header;
    // Names only. A nil element is not entered in header, so has() answers false for it.
    QStringList nilElements;
    QList<QStringList> lineItems; // ProductId, QuantityOrdered[, LotCode]
    // The latest element opened directly under the root, whether nil or not; after a full read it
    // tells which one closes the document.
    QString lastChild;

    // Gives the first match, or a null string when there is none. A null and an empty QString
    // compare equal, so only has() tells a missing element from an empty one.
    QString value(const QString& name) const
    {
        for (const auto& entry : header) {
            if (entry.first == name)
                return entry.second;
        }
        return {};
    }
    bool has(const QString& name) const
    {
        for (const auto& entry : header) {
            if (entry.first == name)
                return true;
        }
        return false;
    }
};

// Walks the document with depth as the number of open elements: 1 is the root, 2 a header value or
// OrderLineItems, 3 one line item, 4 a field of that item. A line with ProductId 101 and
// QuantityOrdered 3 thus opens at depth 3, collects "101" and "3" at depth 4, and is stored when
// depth 3 closes.
Parsed parse(const QByteArray& document)
{
    Parsed parsed;
    QXmlStreamReader reader(document);
    int depth = 0;
    QString child;
    QStringList item;
    // atEnd() also turns true after a parse error, so a malformed document ends the loop instead
    // of running on.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QString name = reader.name().toString();
            if (depth == 1) {
                for (const QXmlStreamNamespaceDeclaration& ns : reader.namespaceDeclarations()) {
                    if (ns.prefix() == "xsi"_L1)
                        parsed.rootNamespaceXsi = ns.namespaceUri().toString();
                    if (ns.prefix() == "xsd"_L1)
                        parsed.rootNamespaceXsd = ns.namespaceUri().toString();
                }
            } else if (depth == 2) {
                parsed.lastChild = name;
                // The attribute is looked up by namespace, not by the prefix xsi. The text of a
                // nil element is not read here, so its end tag comes round in the loop and lowers
                // depth there.
                if (reader.attributes().value(
                        QLatin1String(OrderRequestBody::schemaInstanceNamespace), u"nil"_s) ==
                    "true"_L1) {
                    parsed.nilElements.append(name);
                } else if (name != "OrderLineItems"_L1) {
                    // readElementText() consumes the end tag too, so the end branch won't see it
                    // and depth has to drop here. Without that, the second header value would be
                    // counted at depth 3 and taken for a line item.
                    parsed.header.append({name, reader.readElementText()});
                    --depth;
                }
            } else if (depth == 3) {
                // A new line item starts empty; otherwise it would carry the fields of the one
                // before.
                item.clear();
            } else if (depth == 4) {
                item.append(reader.readElementText());
                --depth;
            }
        } else if (reader.isEndElement()) {
            // Ends at depth 4 were consumed with their text, so an end tag at depth 3 closes a
            // line item. The test must come before the decrement, while depth still counts the
            // closing element.
            if (depth == 3)
                parsed.lineItems.append(item);
            --depth;
        }
    }
    if (reader.hasError())
        parsed.error = reader.errorString();
    return parsed;
}

// The value map of a live submission as the request form builds it.
OrderRequestBody::Values liveValues()
{
    // Null strings, as for Longitude, are entries of the map like the others but produce no
    // element. Empty texts and the single blank of the phone extension are listed too, so the
    // golden file covers each of these kinds.
    OrderRequestBody::Values values;
    const QList<std::pair<const char*, QString>> entries = {
        {"UserId", kIdentity},
        {"Token", kIdentity},
        {"OwnerId", kIdentity},
        {"CreatorId", kIdentity},
        {"AppVersion", u"v1.0b1"_s},
        {"iPadOrderId", u"5A1C9E22-7B3D-4F08-8C61-2D4E6F8A0B1C"_s},
        {"TerritoryId", u"T01"_s},
        {"AllocationId", u"ALLOC-2026-01"_s},
        {"Longitude", QString()},
        {"Latitude", QString()},
        {"ShipToId", u"IM-10001"_s},
        {"ClientId", kClientId},
        {"DateEntered", u"2026-03-14T09:26:53Z"_s},
        {"DateCreated", u"2026-03-14T09:26:53Z"_s},
        {"DateModified", u"2026-03-14T09:26:53Z"_s},
        {"ApplicationSource", u"MobileKestrova"_s},
        {"Creference", u"9B7D5F31-0E2A-4C6B-8D4F-7A1E3C5B9D20"_s},
        {"ShippingAddressId", u"SA-20001"_s},
        {"Shipping_FacilityName", u"Clinique Saint-Denis & Fils"_s},
        {"ShippingFirstName", u"Élise"_s},
        {"ShippingLastName", u"O'Neil"_s},
        {"Shipping_Suite", u"Suite 200"_s},
        {"Shipping_AddressLine1", u"1250 rue Sainte-Catherine O"_s},
        {"Shipping_AddressLine2", u""_s},
        {"Shipping_AddressLine3", u""_s},
        {"Shipping_City", u"Montréal"_s},
        {"Shipping_PostalCode", u"H3B 1K9"_s},
        {"Shipping_Province", u"QC"_s},
        {"Shipping_Status", u"Active"_s},
        {"Shipping_PhoneExtension", u" "_s},
        {"Shipping_Phone", u"514-555-0134"_s},
        {"Shipping_Fax", u"514-555-0135"_s},
        {"Shipping_Email", u"elise.oneil@example.com"_s},
        {"ScheduledOrderTimes", u"0"_s},
        {"ScheduledOrderMonths", u"0"_s},
        {"Shipping_Partner", u"ATS"_s},
        {"ShippingInstructions", u"Leave at reception <before 5 pm>"_s},
        {"Shipping_Type", u"Ground"_s},
        {"RelatedOrders", QString()},
        {"ShipAcknowledgementType", u"email"_s},
        {"SignatureRequestType", QString()},
        {"Signature", u"c2lnbmF0dXJl"_s},
    };
    for (const auto& [name, text] : entries)
        values.set(QLatin1String(name), text);
    return values;
}

// A golden document, byte for byte.
QByteArray golden(const QString& name)
{
    // A file that can't be opened gives an empty array, which no written document equals, so a
    // missing golden file makes the comparison fail.
    QFile file(TestSandbox::dataPath(u"sync/golden/"_s + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The one writer of the order request body and the re-send's values from a stored order.
class TestOrderRequestBody : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void liveDocumentIsTheGoldenOne();
    void resendDocumentIsTheGoldenOne();
    void valuesRoundTripAsText_data();
    void valuesRoundTripAsText();
    void oddNamesNeverBreakTheDocument_data();
    void oddNamesNeverBreakTheDocument();
    void documentWithoutLineItems();
    void resendOfADisbursement();
    void resendValues_data();
    void resendValues();
    void eachResendHasItsOwnIdentity();

private:
    Order storedOrder();

    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<StoreStack> m_stack;
};

// Builds the sandbox before the store stack, so that the store is opened under it. The zone is -5
// * 3600 = -18000 seconds from UTC, the same offset storedOrder() uses for its date.
void TestOrderRequestBody::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    m_stack = std::make_unique<StoreStack>();
    Clock::setTimeZone(QTimeZone(-5 * 3600));
}

// Undoes init() in reverse: the store is released before the sandbox it was opened under.
void TestOrderRequestBody::cleanup()
{
    m_stack.reset();
    m_sandbox.reset();
}

// Inserts an order with one line into the current store without saving it; the tests read it
// through the same context. Several attributes, such as the suite and the shipping status, are
// left unset, which is a different case from the empty fax text.
Order TestOrderRequestBody::storedOrder()
{
    ManagedObjectContext& context = *m_stack->managedObjectContext();
    Order order(context.insertNewObject(Order::entityName()));
    const QTimeZone zone(-5 * 3600);
    order.setIPadOrderId(u"5A1C9E22-7B3D-4F08-8C61-2D4E6F8A0B1C"_s);
    order.setUnique_reference(u"3E5D7C9B-1A2F-4E6D-8B0C-9F8E7D6C5B4A"_s);
    order.setShiptoid(u"IM-10001"_s);
    order.setTerritoryid(u"T01"_s);
    order.setAllocationid(u"ALLOC-2026-01"_s);
    // The client id of a re-send comes from its context. This text differs from kClientId, and
    // eachResendHasItsOwnIdentity() requires that no ClientId appears although it is stored here.
    order.setClientid(u"not the one sent"_s);
    order.setShipping_addressid(u"SA-20001"_s);
    order.setDatecreated(QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), zone));
    order.setShipping_facilityname(u"Clinique Saint-Denis & Fils"_s);
    order.setShipping_firstname(u"Élise"_s);
    order.setShipping_lastname(u"O'Neil"_s);
    order.setShipping_addressline1(u"1250 rue Sainte-Catherine O"_s);
    order.setShipping_city(u"Montréal"_s);
    order.setShipping_postalcode(u"H3B 1K9"_s);
    order.setShipping_province(u"QC"_s);
    order.setShipping_phone(u"514-555-0134"_s);
    order.setShipping_fax(u""_s); // a stored empty text: no element
    order.setShipping_email(u"elise.oneil@example.com"_s);
    order.setShipping_partner(u"ATS"_s);
    order.setShipping_instructions(u"Leave at reception <before 5 pm>"_s);
    order.setShipping_type(u"Ground"_s);
    order.setShip_acknowledgement_type(u"email"_s);
    order.setSignature(u"c2lnbmF0dXJl"_s);
    order.setScheduled_order_months(u"4"_s);
    order.setScheduled_order_times(u"2"_s);
    // The status decides the service path: this one leads to Services/CreateOrder, while
    // resendOfADisbursement() replaces it and expects Services/CreateDisbursement.
    order.setStatus(u"New"_s);
    order.setProjectcode(u"OFFLINE"_s);
    OrderLineItem line(context.insertNewObject(OrderLineItem::entityName()));
    line.setProductid(u"101"_s);
    line.setQuantityordered(qint64(3));
    line.setProductlotnumber(u"LOT-9"_s);
    // The relationship is what makes the line part of this order; unlinked, it would be a row of
    // its own and not reach the document.
    line.setToOrderHeader(order);
    return order;
}

void TestOrderRequestBody::liveDocumentIsTheGoldenOne()
{
    const OrderRequestBody::Values values = liveValues();
    // The count includes the entries with null values. Those write no element, so losing one would
    // leave the golden bytes the same and show up only here.
    QCOMPARE(values.size(), 42);
    // With no lot code a line item has two fields, which is why the parsed lists below hold a
    // product and a quantity only.
    const QByteArray document = OrderRequestBody::orderRequestBodyWithValues(
        values, {{u"101"_s, u"3"_s, std::nullopt}, {u"205"_s, u"12"_s, std::nullopt}});
    QCOMPARE(document, golden(u"live-order.xml"_s));

    const Parsed parsed = parse(document);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(parsed.rootNamespaceXsi, QLatin1String(OrderRequestBody::schemaInstanceNamespace));
    QCOMPARE(parsed.rootNamespaceXsd, QLatin1String(OrderRequestBody::schemaNamespace));
    // Neither name is in liveValues(): the writer adds both nil elements itself.
    QCOMPARE(parsed.nilElements, (QStringList{u"IsDraft"_s, u"DateSigned"_s}));
    QCOMPARE(parsed.lastChild, u"OrderLineItems"_s);
    QCOMPARE(parsed.value(u"Shipping_FacilityName"_s), u"Clinique Saint-Denis & Fils"_s);
    QCOMPARE(parsed.value(u"ShippingInstructions"_s), u"Leave at reception <before 5 pm>"_s);
    QVERIFY(!parsed.has(u"Longitude"_s));
    QVERIFY(!parsed.has(u"RelatedOrders"_s));
    QCOMPARE(parsed.lineItems, (QList<QStringList>{{u"101"_s, u"3"_s}, {u"205"_s, u"12"_s}}));
}

void TestOrderRequestBody::resendDocumentIsTheGoldenOne()
{
    const Order order = storedOrder();
    // A fixed time, identity and client id make the document repeatable. Context::current() brings
    // a new identity each time, so its output could not match a golden file.
    const OrderResend::Context context{
        QDateTime(QDate(2026, 3, 15), QTime(8, 0, 5), QTimeZone(-5 * 3600)), kIdentity, kClientId};
    QCOMPARE(OrderResend::valueMap(order, context).size(), 35);
    const QByteArray document = OrderResend::document(order, context);
    QCOMPARE(document, golden(u"resend-order.xml"_s));
    const Parsed parsed = parse(document);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(parsed.value(u"ScheduledOrderMonths"_s), u"4"_s);
    QCOMPARE(parsed.value(u"ScheduledOrderTimes"_s), u"2"_s);
    QCOMPARE(OrderResend::servicePath(order), u"Services/CreateOrder"_s);
}

void TestOrderRequestBody::valuesRoundTripAsText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("parsedBack");
    QTest::newRow("markup characters") << u"<&>\"'"_s << u"<&>\"'"_s;
    // XML 1.0 does not allow U+0001 or U+001F even as character references, so they have to be
    // dropped; the markup characters beside them must survive.
    QTest::newRow("a control character is left out") << u"A\u0001B<&>\"'\u001F"_s << u"AB<&>\"'"_s;
    // Tab and line feed are among the few control characters XML does allow.
    QTest::newRow("tab and line feed stay") << u"a\tb\nc"_s << u"a\tb\nc"_s;
    // U+D800 is the first half of a surrogate pair. With y after it instead of a second half it
    // stands for no character, so only "xy" is left.
    QTest::newRow("an unpaired surrogate is left out")
        << (u"x"_s + QChar(0xD800) + u"y"_s) << u"xy"_s;
    QTest::newRow("a pair stays") << u"\U0001F600"_s << u"\U0001F600"_s;
    QTest::newRow("non-characters are left out") << u"a\uFFFEb\uFFFF"_s << u"ab"_s;
    QTest::newRow("only a control character") << u"\u0007"_s << u""_s;
    // XML forbids this sequence as it stands in text, so its ">" has to be escaped to come back
    // intact.
    QTest::newRow("an end of a CDATA section") << u"]]>"_s << u"]]>"_s;
}

void TestOrderRequestBody::valuesRoundTripAsText()
{
    QFETCH(QString, value);
    QFETCH(QString, parsedBack);
    OrderRequestBody::Values values;
    values.set(u"Shipping_FacilityName"_s, value);
    // The value goes through the header and all three line item fields, since each place has to
    // escape and filter it. The last argument supplies a whole number by name; -3 must arrive with
    // its sign.
    const QByteArray document = OrderRequestBody::orderRequestBodyWithValues(
        values, {{value, value, value}}, {{u"ScheduledOrderMonths"_s, -3}});
    const Parsed parsed = parse(document);
    QVERIFY2(parsed.error.isEmpty(),
             qPrintable(parsed.error + u'\n' + QString::fromUtf8(document)));
    QCOMPARE(parsed.value(u"Shipping_FacilityName"_s), parsedBack);
    QCOMPARE(parsed.lineItems, (QList<QStringList>{{parsedBack, parsedBack, parsedBack}}));
    QCOMPARE(parsed.value(u"ScheduledOrderMonths"_s), u"-3"_s);
}

// Names that can't be used as a header element. They are either not plain XML names, as with a
// blank, a colon or a leading digit, or taken: by XML itself for a leading "xml", or by elements
// the document writes on its own.
void TestOrderRequestBody::oddNamesNeverBreakTheDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::newRow("plain") << u"Shipping_City"_s << true;
    QTest::newRow("with a blank") << u"Shipping City"_s << false;
    QTest::newRow("markup") << u"a><b"_s << false;
    QTest::newRow("prefixed") << u"xsi:nil"_s << false;
    QTest::newRow("reserved by XML") << u"xmlThing"_s << false;
    QTest::newRow("starts with a digit") << u"1st"_s << false;
    QTest::newRow("one of the document's own") << u"IsDraft"_s << false;
    QTest::newRow("the line items") << u"OrderLineItems"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestOrderRequestBody::oddNamesNeverBreakTheDocument()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    OrderRequestBody::Values values;
    values.set(name, u"v"_s);
    const Parsed parsed = parse(OrderRequestBody::orderRequestBodyWithValues(values, {}));
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(parsed.has(name), written);
    // IsDraft and DateSigned stay the only nil elements, also in the row where a value named
    // IsDraft is offered.
    QCOMPARE(parsed.nilElements.size(), 2);
}

void TestOrderRequestBody::documentWithoutLineItems()
{
    const QByteArray document = OrderRequestBody::orderRequestBodyWithValues({}, {});
    // The container is written even when there is nothing to put in it, as a start and an end tag
    // on separate lines.
    QVERIFY(document.endsWith("<OrderLineItems>\n</OrderLineItems>\n</NewMobileOrderModel>\n"));
    QVERIFY(!document.contains('\r'));
    // These three bytes are the UTF-8 byte order mark; the document must begin without it.
    QVERIFY(!document.startsWith("\xEF\xBB\xBF"));
    QVERIFY(parse(document).error.isEmpty());
}

void TestOrderRequestBody::resendOfADisbursement()
{
    Order order = storedOrder();
    order.setStatus(u"Disbursement"_s);
    const Parsed parsed = parse(OrderResend::document(order, OrderResend::Context::current()));
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    // The same stored line now has a third field: for a disbursement the lot number is sent as
    // well.
    QCOMPARE(parsed.lineItems, (QList<QStringList>{{u"101"_s, u"3"_s, u"LOT-9"_s}}));
    QCOMPARE(OrderResend::servicePath(order), u"Services/CreateDisbursement"_s);
}

void TestOrderRequestBody::resendValues_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("element");
    QTest::addColumn<std::optional<QString>>("sent"); // absent: no element
    const QVariant none;
    // Unset and empty are opposite cases: an attribute without a value is sent as one blank, while
    // a stored empty text, in the next row, sends no element.
    QTest::newRow("never set: one blank")
        << u"shipping_status"_s << none << u"Shipping_Status"_s << std::optional(u" "_s);
    QTest::newRow("stored empty: no element")
        << u"shipping_fax"_s << QVariant(u""_s) << u"Shipping_Fax"_s << std::optional<QString>();
    QTest::newRow("a number as its digits")
        << u"territoryid"_s << QVariant(qint64(7)) << u"TerritoryId"_s << std::optional(u"7"_s);
    QTest::newRow("an older row without its identity")
        << u"iPadOrderId"_s << none << u"iPadOrderId"_s << std::optional(u" "_s);
    // The ending is added even when there is no reference: the text sent is two blanks, a hyphen,
    // a blank and "Offline".
    QTest::newRow("no reference of its own")
        << u"unique_reference"_s << none << u"unique_reference"_s
        << std::optional(u"  - Offline"_s);
    QTest::newRow("no creation date")
        << u"datecreated"_s << none << u"DateEntered"_s << std::optional(u" "_s);
    // The literal keeps its full length past U+0000, so the whole text is stored. Both control
    // characters are dropped on writing, which leaves "Qubec".
    QTest::newRow("a value XML cannot carry")
        << u"shipping_city"_s << QVariant(u"Qu\u0000bec\u000B"_s) << u"Shipping_City"_s
        << std::optional(u"Qubec"_s);
}

void TestOrderRequestBody::resendValues()
{
    QFETCH(QString, attribute);
    QFETCH(QVariant, stored);
    QFETCH(QString, element);
    QFETCH(std::optional<QString>, sent);
    Order order = storedOrder();
    // Replaces what storedOrder() put there; an invalid QVariant clears the attribute, as the
    // creation date row needs.
    order.setValue(attribute, stored);
    const Parsed parsed = parse(OrderResend::document(order, OrderResend::Context::current()));
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    // Presence is compared before the text, because value() gives the same answer for a missing
    // and an empty element.
    QCOMPARE(parsed.has(element), sent.has_value());
    if (sent)
        QCOMPARE(parsed.value(element), *sent);
}

void TestOrderRequestBody::eachResendHasItsOwnIdentity()
{
    Order order = storedOrder();
    // The two schedule numbers fall back to "0", whether unset or not readable as a number, unlike
    // texts, which fall back to a blank.
    order.setScheduled_order_months(QVariant());
    order.setScheduled_order_times(u"not a number"_s);
    // No client id stored: the document carries no ClientId.
    const Parsed first = parse(OrderResend::document(order, OrderResend::Context::current()));
    const Parsed second = parse(OrderResend::document(order, OrderResend::Context::current()));
    QVERIFY(first.error.isEmpty() && second.error.isEmpty());
    QVERIFY(first.value(u"UserId"_s) != second.value(u"UserId"_s));
    // 36 characters are the 32 hex digits and 4 hyphens of a UUID without braces. The next check
    // requires its letters in upper case.
    QCOMPARE(first.value(u"UserId"_s).size(), 36);
    QCOMPARE(first.value(u"UserId"_s), first.value(u"UserId"_s).toUpper());
    for (const char* same : {"Token", "OwnerId", "CreatorId"})
        QCOMPARE(first.value(QLatin1String(same)), first.value(u"UserId"_s));
    // The order keeps its own id across re-sends; only the identity of the sender is made anew.
    QCOMPARE(first.value(u"iPadOrderId"_s), second.value(u"iPadOrderId"_s));
    QVERIFY(!first.has(u"ClientId"_s));
    QVERIFY(!first.has(u"Creference"_s));
    QCOMPARE(first.value(u"ScheduledOrderMonths"_s), u"0"_s);
    QCOMPARE(first.value(u"ScheduledOrderTimes"_s), u"0"_s);
}

QTEST_GUILESS_MAIN(TestOrderRequestBody)
#include "tst_OrderRequestBody.moc"
