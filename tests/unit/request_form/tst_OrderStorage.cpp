/*
 * Stores requests in a real store inside a sandbox and reads back the orders, their lines and the
 * stock. init() builds the application with one allocation and one lot before every test and every
 * data row, and cleanup() takes it all down again. makeLines(), map() and request() prepare the
 * two halves that createOrder needs: the request map and the Request with the kind, the reply and
 * the lines. A commit made to fail on purpose shows that the order, the replaced draft and the
 * stock change together or not at all.
 */
#include "app/AppDelegate.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "request_form/OrderDictionary.h"
#include "request_form/OrderStorage.h"
#include "request_form/RequestCompletion.h"
#include "security/PXRCrypter.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "store/OrderLineItem.h"
#include "store/RepInventory.h"
#include "support/TestSandbox.h"

#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Kind = OrderStorage::Kind;

// Lets the kind be a column in the data tables.
Q_DECLARE_METATYPE(OrderStorage::Kind)

// createOrder: the records of each kind of stored request, the stock that follows, the draft
// replaced, and the unit taken back whole when the store refuses.
class TestOrderStorage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void attributesFromTheMap();
    void duplicateStoresNothing();
    void draftReplacedInOneUnit();
    void failedSaveTakesTheUnitBack_data();
    void failedSaveTakesTheUnitBack();
    void offlineDoneAndNothingOrdered();
    void hcpFromTheRecord();

private:
    // Valid only between init() and cleanup(), while m_app exists.
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    QList<ActiveOrder> makeLines(bool disbursement);
    OrderStorage::Request request(Kind kind, bool disbursement);
    OrderRequestBody::Values map(bool disbursement, const QString& reference);
    QList<Order> orders();

    // Members are destroyed in reverse order, so the record handles go first, then the
    // application, then the sandbox its store lives in. cleanup() follows the same order.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    Allocation m_allocation;
    RepInventory m_lot;
};

// The sandbox comes first, and the forced reachability status is written before the delegate is
// made, so both are in place when the application starts.
void TestOrderStorage::init()
{
    // A failure left armed by an earlier test would otherwise hit the save at the end of this
    // method.
    StoreFaultInjection::reset();
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey),
                                              u"0"_s);
    Localization::setPreferredLanguages({u"en"_s});
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
    // The stock matches the one product that makeLines() really orders, P1 in territory T1. An
    // order of 5 therefore shows up as 10 - 5 = 5 in the allocation.
    m_allocation = Allocation(context().insertNewObject(Allocation::entityName()));
    m_allocation.setTerritoryid(u"T1"_s);
    m_allocation.setProductid(u"P1"_s);
    m_allocation.setAvail_allocation(10);
    m_allocation.setAvail_inventory(50);
    m_lot = RepInventory(context().insertNewObject(RepInventory::entityName()));
    m_lot.setProductid(u"P1"_s);
    m_lot.setLotcode(u"LOT-A"_s);
    m_lot.setQtyavailable(3);
    // The stock is committed here, so that taking back a failed unit later returns to these values
    // and does not remove the records.
    QVERIFY(context().save());
}

void TestOrderStorage::cleanup()
{
    StoreFaultInjection::reset();
    // The handles refer to records of the context, so they are let go before the application that
    // owns it.
    m_allocation = Allocation();
    m_lot = RepInventory();
    m_app.reset();
    m_sandbox.reset();
    Localization::setPreferredLanguages({});
}

// Makes one line with a quantity of 5, one with 0 and one with none. A draft keeps all three,
// while a sent or offline order keeps only the first. The lines are inserted but not saved; that
// is left to the caller or to createOrder.
QList<ActiveOrder> TestOrderStorage::makeLines(bool disbursement)
{
    QList<ActiveOrder> lines;
    const QList<std::pair<const char*, QVariant>> wanted = {
        {"P1", QVariant(5)}, {"P2", QVariant(0)}, {"P3", QVariant()}};
    for (const auto& [product, quantity] : wanted) {
        ActiveOrder line(context().insertNewObject(ActiveOrder::entityName()));
        line.setTerritoryid(u"T1"_s);
        line.setProductid(QLatin1String(product));
        line.setProductname(u"Name "_s + QLatin1String(product));
        line.setProductdescription(u"Box of 10"_s);
        if (disbursement)
            line.setProductlotnumber(u"LOT-A"_s);
        line.setUser_input(quantity);
        lines.append(line);
    }
    return lines;
}

// Leaves out instructions, carrier and territory on purpose for attributesFromTheMap: when these
// appear on a stored order, they came from the Request and not from this map.
OrderRequestBody::Values TestOrderStorage::map(bool disbursement, const QString& reference)
{
    OrderDictionary::Inputs inputs;
    inputs.iPadOrderId = u"IPAD"_s;
    inputs.hcp = {{u"firstname"_s, u"Élise"_s},
                  {u"email"_s, u"hcp@clinic.ca"_s},
                  {u"identitymanagerid"_s, u"IM-7"_s},
                  {u"shiptoaddressid"_s, u"SA-9"_s}};
    // Both repeat values are set, so the map also carries a text under RelatedOrders.
    inputs.selectedMonths = 2;
    inputs.timesToRepeat = 4;
    inputs.disbursement = disbursement;
    inputs.signature = u"W10="_s;
    inputs.allocationId = u"AL-3"_s;
    inputs.now = QDateTime::currentDateTime();
    return OrderDictionary::populateOrderDictionary(inputs, reference);
}

OrderStorage::Request TestOrderStorage::request(Kind kind, bool disbursement)
{
    OrderStorage::Request request;
    request.kind = kind;
    request.disbursement = disbursement;
    request.iPadOrderId = u"IPAD"_s;
    request.instructions = u"Back door"_s;
    request.carrier = u"Ground"_s;
    // The client id is handed over enciphered, and createOrder deciphers it: the stored order and
    // its lines hold the plain "CL-42".
    request.clientId = PXRCrypter::enciphraData(u"CL-42"_s);
    request.territoryId = u"T1"_s;
    request.lines = makeLines(disbursement);
    request.now = QDateTime::currentDateTime();
    // Only an online request brings its identifier along. For the other kinds createOrder makes a
    // unique reference itself.
    if (kind == Kind::Online)
        request.identifier = u"AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"_s;
    return request;
}

QList<Order> TestOrderStorage::orders()
{
    return ManagedObject::listAs<Order>(
        context().executeFetchRequest(FetchRequest(Order::entityName())));
}

// Every row starts from an allocation of 10 and a lot of 3 and orders 5. The last three columns
// give the number of lines kept and the two stock figures afterwards.
void TestOrderStorage::kinds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("disbursement");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("projectcode");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("refprefix"); // null: not set
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("allocationAfter");
    QTest::addColumn<int>("lotAfter");

    QTest::newRow("draft: every line, no stock")
        << Kind::Draft << false << QString() << u"DRAFT"_s << u"DRAFT"_s << QString() << QString()
        << 3 << 10 << 3;
    // The map says "REF", but an offline order is stored under the fixed reference 999999999. The
    // allocation goes down to 5 at once, without waiting for the order to be sent.
    QTest::newRow("offline request") << Kind::Offline << false << QString() << u"OFFLINE"_s
                                     << u"New"_s << u"999999999"_s << QString() << 1 << 5 << 3;
    // Only a disbursement draws on the lot. 3 - 5 gives -2: the figure is not held at zero.
    QTest::newRow("offline disbursement")
        << Kind::Offline << true << QString() << u"OFFLINE"_s << u"Disbursement"_s << u"999999999"_s
        << QString() << 1 << 5 << -2;
    // The bracketed part of the reply is split at the colon: AB becomes the prefix and 123 the
    // reference.
    QTest::newRow("online accepted") << Kind::Online << false << u"[AB:123]"_s << u"TEMP"_s
                                     << u"New"_s << u"123"_s << u"AB"_s << 1 << 5 << 3;
    // The same brackets after other words do not count as an acceptance. The order is stored all
    // the same, marked ERROR, and the stock is still taken.
    QTest::newRow("online rejected")
        << Kind::Online << false << u"An error: [AB:123]"_s << u"ERROR"_s << u"New"_s << u"ERROR"_s
        << u"ERR"_s << 1 << 5 << 3;
    // An empty reply is handled like a rejection, and here the disbursement takes from the lot as
    // well.
    QTest::newRow("online empty reply")
        << Kind::Online << true << QString() << u"ERROR"_s << u"Disbursement"_s << u"ERROR"_s
        << u"ERR"_s << 1 << 5 << -2;
}

void TestOrderStorage::kinds()
{
    QFETCH(Kind, kind);
    QFETCH(bool, disbursement);
    QFETCH(QString, reply);
    QFETCH(QString, projectcode);
    QFETCH(QString, status);
    QFETCH(QString, reference);
    QFETCH(QString, refprefix);
    QFETCH(int, lines);
    QFETCH(int, allocationAfter);
    QFETCH(int, lotAfter);
    OrderStorage::Request stored = request(kind, disbursement);
    stored.reply = reply;
    const OrderStorage::Result result =
        OrderStorage::createOrder(context(), map(disbursement, u"REF"_s), stored);
    QVERIFY(result.stored);
    // notStored is not the opposite of stored: it reports a save that failed, so a stored order
    // has it false and a duplicate has both false.
    QVERIFY(!result.notStored);
    QCOMPARE(orders().size(), 1);
    const Order order = orders().constFirst();
    QCOMPARE(order.projectcode(), projectcode);
    QCOMPARE(order.status(), status);
    QCOMPARE(order.reference(), reference);
    QCOMPARE(order.refprefix(), refprefix);
    QCOMPARE(order.toOrderDetails().size(), lines);
    QCOMPARE(order.clientid(), u"CL-42"_s);
    // An online order uses the identifier it was sent with in both places. The others stay
    // "unassigned" and get a reference of 36 characters, the length of a UUID without braces.
    if (kind == Kind::Online) {
        QCOMPARE(order.orderid(), stored.identifier);
        QCOMPARE(order.unique_reference(), stored.identifier);
    } else {
        QCOMPARE(order.orderid(), u"unassigned"_s);
        QCOMPARE(order.unique_reference().size(), 36);
    }
    // Saving a draft gives no message to show; the offline and online kinds do.
    QCOMPARE(result.message.has_value(), kind != Kind::Draft);
    // Stored for good: the store holds it after the context is thrown away.
    QVERIFY(!context().hasChanges());
    m_allocation =
        Allocation(context().executeFetchRequest(FetchRequest(Allocation::entityName())).value(0));
    QCOMPARE(m_allocation.avail_allocation().toInt(), allocationAfter);
    QCOMPARE(m_lot.qtyavailable().toInt(), lotAfter);
    // The lines keep "unassigned" as their order id even when the order itself has the online
    // identifier, so that field cannot be used to find the order of a line.
    for (const OrderLineItem& item : order.toOrderDetails()) {
        QCOMPARE(item.orderid(), u"unassigned"_s);
        QCOMPARE(item.stored_product_code(), u"--"_s);
        QCOMPARE(item.productlotnumber().isNull(), !disbursement);
        QCOMPARE(item.clientid(), u"CL-42"_s);
    }
}

// Shows where each attribute comes from. Most are copied from the map, while instructions, carrier
// and territory come from the Request.
void TestOrderStorage::attributesFromTheMap()
{
    OrderStorage::Request stored = request(Kind::Offline, false);
    OrderRequestBody::Values values = map(false, u"offline"_s);
    // The address is stored with its plain ampersand: escaping belongs to the XML body and not to
    // the map or the store.
    values.set(u"Shipping_Email"_s, u"a&b@clinic.ca"_s);
    const OrderStorage::Result result = OrderStorage::createOrder(context(), values, stored);
    QVERIFY(result.stored);
    const Order order = result.order;
    QCOMPARE(order.shiptoid(), u"IM-7"_s);
    QCOMPARE(order.shipping_addressid(), u"SA-9"_s);
    QCOMPARE(order.shipping_firstname(), u"Élise"_s);
    QCOMPARE(order.shipping_email(), u"a&b@clinic.ca"_s);
    // The map holds neither of these two values, so "Back door" and "Ground" can only come from
    // the Request.
    QCOMPARE(order.shipping_instructions(), u"Back door"_s);
    QCOMPARE(order.shipping_type(), u"Ground"_s);
    QCOMPARE(order.shipping_partner(), u"ATS"_s);
    QCOMPARE(order.signature(), u"W10="_s);
    QCOMPARE(order.allocationid(), u"AL-3"_s);
    QCOMPARE(order.territoryid(), u"T1"_s);
    QCOMPARE(order.iPadOrderId(), u"IPAD"_s);
    // The months the interval, the times the period, crossed as they are sent.
    QCOMPARE(order.scheduled_order_times().toString(), u"2"_s);
    QCOMPARE(order.scheduled_order_months().toString(), u"4"_s);
    // These three are not copied. The map has a text for RelatedOrders, since both repeat values
    // are set, but the attribute stays null.
    QVERIFY(order.shipping_suite().isNull());
    QVERIFY(order.shipping_status().isNull());
    QVERIFY(order.related_orders().isNull());
    QVERIFY(order.datesigned().isValid());
    const OrderLineItem item = order.toOrderDetails().constFirst();
    QCOMPARE(item.productid(), u"P1"_s);
    QCOMPARE(item.stored_product_name(), u"Name P1"_s);
    QCOMPARE(item.quantityordered().toInt(), 5);

    // A disbursement keeps neither instructions nor carrier; an undecipherable client id none.
    OrderStorage::Request disbursement = request(Kind::Offline, true);
    disbursement.clientId = u"not enciphered"_s;
    const Order second =
        OrderStorage::createOrder(context(), map(true, u"offline"_s), disbursement).order;
    QCOMPARE(second.shipping_instructions(), u""_s);
    QCOMPARE(second.shipping_type(), u""_s);
    QVERIFY(second.clientid().isNull());
}

// A duplicate wins over the bracketed reference in the same reply. No order is made, the
// allocation stays at 10, and neither flag is set, because leaving it out is the intended result
// and not a failed save.
void TestOrderStorage::duplicateStoresNothing()
{
    OrderStorage::Request stored = request(Kind::Online, false);
    stored.reply = u"DUPLICATE order [AB:1]"_s;
    const OrderStorage::Result result =
        OrderStorage::createOrder(context(), map(false, u"R"_s), stored);
    QVERIFY(!result.stored);
    QVERIFY(!result.notStored);
    QCOMPARE(result.reply.outcome, SubmissionReply::Outcome::Duplicate);
    QCOMPARE(result.message->text, u"Order has been duplicated, it can't be registered"_s);
    QVERIFY(orders().isEmpty());
    QCOMPARE(m_allocation.avail_allocation().toInt(), 10);
}

void TestOrderStorage::draftReplacedInOneUnit()
{
    // The draft is stored first and its handle kept, so the test can ask that same record later
    // whether it was deleted.
    const Order old =
        OrderStorage::createOrder(context(), map(false, u"draft"_s), request(Kind::Draft, false))
            .order;
    QVERIFY(!old.isNull());
    OrderStorage::Request again = request(Kind::Draft, false);
    again.replacedDraft = old;
    const OrderStorage::Result result =
        OrderStorage::createOrder(context(), map(false, u"draft"_s), again);
    QVERIFY(result.stored);
    QVERIFY(old.isDeleted());
    QCOMPARE(orders().size(), 1);
    // A null and an empty QString compare equal, so this also rules out an empty reference.
    QVERIFY(orders().constFirst().unique_reference() != QString());
    // Both drafts have three lines, so 6 here would mean that the old ones were left behind
    // without an order.
    QCOMPARE(ManagedObject::listAs<OrderLineItem>(
                 context().executeFetchRequest(FetchRequest(OrderLineItem::entityName())))
                 .size(),
             3); // the old draft's lines went with it
}

// What is reported depends on who has the order. If only this store could have held it, the failed
// save is reported; if the back end accepted it, the success message stays.
void TestOrderStorage::failedSaveTakesTheUnitBack_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("notStored");
    QTest::addColumn<QString>("message");
    const QString notCompleted = u"Action not completed"_s;
    QTest::newRow("draft") << Kind::Draft << QString() << true << notCompleted;
    QTest::newRow("offline") << Kind::Offline << QString() << true << notCompleted;
    // "OK" has no bracketed reference, so it counts as a rejection and a failed save is reported
    // as for an offline order.
    QTest::newRow("rejected") << Kind::Online << u"OK"_s << true << notCompleted;
    QTest::newRow("accepted: the back end has it")
        << Kind::Online << u"[AB:9]"_s << false
        << u"Order AB:9 has been successfully submitted for processing"_s;
}

void TestOrderStorage::failedSaveTakesTheUnitBack()
{
    QFETCH(Kind, kind);
    QFETCH(QString, reply);
    QFETCH(bool, notStored);
    QFETCH(QString, message);
    // This draft is committed before the failure is armed, which gives the failed unit something
    // to restore.
    const Order draft =
        OrderStorage::createOrder(context(), map(false, u"draft"_s), request(Kind::Draft, false))
            .order;
    OrderStorage::Request stored = request(kind, false);
    stored.reply = reply;
    stored.replacedDraft = draft;
    QVERIFY(context().save()); // the lines are stored before the unit begins
    // Armed only after the save above, which would otherwise use up the failure and let
    // createOrder succeed.
    StoreFaultInjection::failNthCommit(1);
    const OrderStorage::Result result =
        OrderStorage::createOrder(context(), map(false, u"R"_s), stored);
    QVERIFY(!result.stored);
    QCOMPARE(result.notStored, notStored);
    QCOMPARE(result.message->text, message);
    // Everything as before: the reopened draft alone, the stock untouched, the lines there.
    QCOMPARE(orders().size(), 1);
    QVERIFY(!draft.isDeleted());
    QCOMPARE(draft.projectcode(), u"DRAFT"_s);
    QCOMPARE(draft.toOrderDetails().size(), 3);
    // Read through the handles from init(), so the records in memory must be back at their old
    // values, not just those in the store.
    QCOMPARE(m_allocation.avail_allocation().toInt(), 10);
    QCOMPARE(m_allocation.avail_inventory().toInt(), 50);
    QCOMPARE(stored.lines.constFirst().user_input().toInt(), 5);
    // A change left pending would be written by the next save of this shared context.
    QVERIFY(!context().hasChanges());
}

// Takes one completion request through three steps: refused with nothing ordered, stored offline
// in place of a reopened draft, and refused as a draft because no HCP was given.
void TestOrderStorage::offlineDoneAndNothingOrdered()
{
    RequestCompletion::Request request;
    request.inputs.territoryId = u"T1"_s;
    request.inputs.now = QDateTime::currentDateTime();
    request.lines = makeLines(false);
    // With the first line at 0 as well, the quantities are 0, 0 and none, and no order may be made
    // from them.
    request.lines[0].setUser_input(0);
    RequestCompletion::Result result = RequestCompletion::done(context(), request, false);
    QCOMPARE(result.ending, RequestCompletion::Ending::NothingOrdered);
    QVERIFY(orders().isEmpty());

    request.lines[0].setUser_input(2);
    // The local variable request hides the method of the same name, hence this->.
    const Order draft = OrderStorage::createOrder(context(), map(false, u"draft"_s),
                                                  this->request(Kind::Draft, false))
                            .order;
    request.reopenedDraft = draft;
    result = RequestCompletion::done(context(), request, false);
    QCOMPARE(result.ending, RequestCompletion::Ending::Closed);
    QVERIFY(!result.sent);
    QCOMPARE(result.message->text,
             u"Order has been saved to Offline Mode and can be submitted at a later time"_s);
    QVERIFY(draft.isDeleted());
    QCOMPARE(orders().size(), 1);
    QCOMPARE(orders().constFirst().projectcode(), u"OFFLINE"_s);
    // The inputs left this id unset, so done() supplies it and returns it in the result for the
    // caller.
    QCOMPARE(orders().constFirst().iPadOrderId(), result.iPadOrderId);
    // The count is optional; -1 makes a missing count fail the comparison.
    QCOMPARE(m_app->pendingOrderCount().value_or(-1), 1);

    // Storing offline went through without an HCP, but saving a draft does not.
    result = RequestCompletion::saveDraft(context(), request, false);
    QCOMPARE(result.ending, RequestCompletion::Ending::NoHcp);
}

// Walks through the choice of source for the HCP's values: normally the record, but the
// application's dictionary when the HCP is marked "NEW" or the mode is "TEMPLATE". The names "Luc"
// and "Dict" tell which one was read.
void TestOrderStorage::hcpFromTheRecord()
{
    HealthCareProfessional hcp(context().insertNewObject(HealthCareProfessional::entityName()));
    hcp.setValue(u"firstname"_s, u"Luc"_s);
    // The record holds the fax as a number and hcpValues returns it as text. 5145550000 is beyond
    // the range of a 32-bit int, hence qint64.
    hcp.setValue(u"fax"_s, qint64(5145550000));
    m_app->globalHcpChosen.reset();
    m_app->globalHcpDictionary = {{u"firstname"_s, u"Dict"_s}};
    QMap<QString, QString> values = OrderDictionary::hcpValues(*m_app, hcp);
    QCOMPARE(values.value(u"firstname"_s), u"Luc"_s);
    QCOMPARE(values.value(u"fax"_s), u"5145550000"_s);
    // All 16 keys are returned even though the record has only two values; the others come back as
    // empty texts.
    QCOMPARE(values.value(u"suite"_s), u""_s);
    QCOMPARE(values.size(), 16);
    QVERIFY(context().deleteObject(hcp));
    // A deleted record gives empty values. The dictionary does not step in for it, although it
    // holds a name.
    QCOMPARE(OrderDictionary::hcpValues(*m_app, hcp).value(u"firstname"_s), u""_s);
    m_app->globalHcpChosen = u"NEW"_s;
    QCOMPARE(OrderDictionary::hcpValues(*m_app, hcp).value(u"firstname"_s), u"Dict"_s);
    // The marker is cleared first, so that the mode alone selects the dictionary in the last
    // check.
    m_app->globalHcpChosen.reset();
    m_app->globalMode = u"TEMPLATE"_s;
    QCOMPARE(OrderDictionary::hcpValues(*m_app, hcp).value(u"firstname"_s), u"Dict"_s);
}

QTEST_MAIN(TestOrderStorage)
#include "tst_OrderStorage.moc"
