/*
 * Submits order requests through RequestCompletion to a development server process and checks both
 * ends: the XML body and headers the server recorded, and the orders, stock figures, message and
 * badge on the application's side. One server process serves the whole run, while the sign-in,
 * sandbox, application, window and stock are built again for each test and each data row. A test
 * typically scripts a fault, passes makeRequest() to done() or saveDraft(), then reads back
 * through orders() and lastJournalEntry(). The stock set up in init() and the quantities in
 * makeRequest() belong together, since the expected figures are worked out from both.
 */
#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "login/SignInRules.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Localization.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "request_form/OrderSubmission.h"
#include "request_form/RequestCompletion.h"
#include "security/PXRCrypter.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/OrderLineItem.h"
#include "store/RepInventory.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The texts of the elements of a body, by name (line items' last value wins).
QHash<QString, QString> elements(const QByteArray& body, QString* error)
{
    QHash<QString, QString> found;
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            // readElementText() raises an error when it meets a child element, so the elements
            // that wrap others must be passed over here. IsDraft and DateSigned are passed over
            // too, so a test can't look them up in the result.
            if (name == "NewMobileOrderModel"_L1 || name == "OrderLineItems"_L1 ||
                name == "NewMobileOrderLineItem"_L1 || name == "IsDraft"_L1 ||
                name == "DateSigned"_L1)
                continue;
            found.insert(name, reader.readElementText());
        }
    }
    // A parse error also ends the loop above, so the hash may be partial. The error text is
    // written only on failure; callers pass an empty string and take it still being empty as
    // success.
    if (reader.hasError())
        *error = reader.errorString();
    return found;
}

} // namespace

// Done online and offline against the development back end: each reply the back end may give
// (scripted with the body fault), what is stored, the message, the badge and the stock.
class TestRequestSubmission : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void replies_data();
    void replies();
    void acceptedByTheBackEndItself();
    void hangingBackEndTimesOut();
    void refusedHandshake();
    void disbursementGoesToItsService();
    void offlineThenDraftSavedTwice();

private:
    // Valid only while m_app exists, from its creation in init() to its reset in cleanup().
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    RequestCompletion::Request makeRequest(bool disbursement = false);
    QList<Order> orders();
    QJsonObject lastJournalEntry(const QString& path);

    DevServerProcess m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
    // Handles to objects in the application's context, kept so that tests can read the stock after
    // a submission.
    Allocation m_allocation;
    RepInventory m_lot;
    // The cookie text from the sign-in in init(), which replies() expects back in the Cookie
    // header.
    QString m_cookie;
};

void TestRequestSubmission::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, as none can do without the server.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

void TestRequestSubmission::init()
{
    QVERIFY(m_server.reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(m_server);
    // The expected messages are literal English texts, so the language can't be left to the
    // machine.
    Localization::setPreferredLanguages({u"en"_s});
    const QByteArray credentials =
        ServiceRequest::jsonBody(QJsonObject{{u"UserName"_s, u"repa1"_s},
                                             {u"Password"_s, u"Demo-repa1"_s},
                                             {u"returnUrl"_s, u"Mobile"_s}});
    // A real sign-in, made before the application exists, gives the session cookie that later
    // calls carry.
    const NetworkResult signIn = NetworkSession::sendSynchronousDataTaskWithRequest(
        ServiceRequest::request(ServiceRequest::Variant::Account, m_server.baseUrl().toString(),
                                u"Account/SignIn"_s, credentials));
    const OptionalText cookie = SignInRules::cookieText(signIn.headerValues("Set-Cookie"));
    QVERIFY(cookie);
    m_cookie = *cookie;
    // The lambda holds its own copy of the cookie, because it is called long after this function
    // has returned.
    ServiceRequest::setCookieProvider([cookie] { return *cookie; });
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
    m_window = std::make_unique<Window>();
    // The application gets a plain pointer; m_window keeps the ownership.
    m_app->window = m_window.get();
    m_window->show();

    // Territory T-1 and product 101 match the first line of makeRequest(). Its quantity of 3
    // should take the allocation from 20 to 17 and the inventory from 40 to 37.
    m_allocation = Allocation(context().insertNewObject(Allocation::entityName()));
    m_allocation.setTerritoryid(u"T-1"_s);
    m_allocation.setProductid(u"101"_s);
    m_allocation.setAvail_allocation(20);
    m_allocation.setAvail_inventory(40);
    m_lot = RepInventory(context().insertNewObject(RepInventory::entityName()));
    m_lot.setProductid(u"101"_s);
    m_lot.setLotcode(u"LOT-1"_s);
    m_lot.setQtyavailable(10);
    QVERIFY(context().save());
}

void TestRequestSubmission::cleanup()
{
    // Qt Test runs this even when a check has ended the test early, so a shortened timeout or a
    // scripted fault doesn't reach the next test.
    OrderSubmission::setCallTimeout(0ms);
    m_server.clearFaults();
    ServiceRequest::setCookieProvider(nullptr);
    MessageBar::dismiss();
    StatusOverlay::dismiss();
    // The handles are emptied before the application that owns their context goes. The window
    // outlives the application that points to it, and the sandbox goes last.
    m_allocation = Allocation();
    m_lot = RepInventory();
    m_app.reset();
    m_window.reset();
    m_sandbox.reset();
}

RequestCompletion::Request TestRequestSubmission::makeRequest(bool disbursement)
{
    RequestCompletion::Request request;
    OrderDictionary::Inputs& in = request.inputs;
    // The facility name holds &, < and >, which XML must escape; replies() checks that it reads
    // the same after parsing.
    in.hcp = {{u"firstname"_s, u"Élise"_s},
              {u"lastname"_s, u"Roy"_s},
              {u"facility"_s, u"Clinique A&B <Nord>"_s},
              {u"identitymanagerid"_s, u"IM-7"_s},
              {u"shiptoaddressid"_s, u"SA-9"_s},
              {u"email"_s, u"hcp@clinic.ca"_s}};
    in.instructions = u"Back door"_s;
    in.carrier = u"Ground"_s;
    in.disbursement = disbursement;
    in.signature = u"W3siaXNTdGFydCI6IDEsICJ4IjogMSwgInkiOiAyfV0="_s;
    in.territoryId = u"T-1"_s;
    in.allocationId = u"AL-3"_s;
    in.clientId = u"CL-42"_s;
    in.appVersion = OrderDictionary::appVersion();
    in.now = QDateTime::currentDateTime();
    request.globalClientId = PXRCrypter::enciphraData(u"CL-42"_s);
    // The line with quantity 0 must be left out of the order. As elements() keeps the last value
    // of a name, sending it would make ProductId read 202 instead of 101.
    for (const auto& [product, quantity] : {std::pair{"101", 3}, std::pair{"202", 0}}) {
        ActiveOrder line(context().insertNewObject(ActiveOrder::entityName()));
        line.setTerritoryid(u"T-1"_s);
        line.setProductid(QLatin1String(product));
        line.setProductname(u"Product "_s + QLatin1String(product));
        line.setProductlotnumber(u"LOT-1"_s);
        line.setUser_input(quantity);
        request.lines.append(line);
    }
    return request;
}

QList<Order> TestRequestSubmission::orders()
{
    // Fetches orders of every kind, drafts included, and asks for no sorting. Tests therefore use
    // constFirst() only where a single order is expected; on an empty list it is not allowed.
    return ManagedObject::listAs<Order>(
        context().executeFetchRequest(FetchRequest(Order::entityName())));
}

QJsonObject TestRequestSubmission::lastJournalEntry(const QString& path)
{
    const QJsonArray journal = m_server.requests();
    // Searches from the end to get the latest call, and by the path's ending so that what comes
    // before it doesn't matter. With no match the object is empty, and elements() then reports an
    // error for the empty body.
    for (qsizetype i = journal.size() - 1; i >= 0; --i) {
        const QJsonObject entry = journal.at(i).toObject();
        if (entry.value("path"_L1).toString().endsWith(path))
            return entry;
    }
    return {};
}

void TestRequestSubmission::replies_data()
{
    // Goes to setFault() as it stands, except "nonutf8", which replies() replaces with a spec
    // naming a file.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("projectcode"); // empty: nothing stored
    QTest::addColumn<QString>("refprefix");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("message");

    const QString rejected = u"Server could not be contacted.  Order has been saved to Offline "
                             u"Mode and can be submitted at a later time"_s;
    // The bracketed text is split at the colon: [AB:123] gives the prefix AB and the reference
    // 123.
    QTest::newRow("bracket") << u"type:text/plain,body:[AB:123]"_s << u"TEMP"_s << u"AB"_s
                             << u"123"_s
                             << u"Order AB:123 has been successfully submitted for processing"_s;
    QTest::newRow("capital Error")
        << u"type:text/plain,body:Error: [AB:123]"_s << u"TEMP"_s << u"AB"_s << u"123"_s
        << u"Order AB:123 has been successfully submitted for processing"_s;
    // Holds the same bracket as the row above but is expected to be rejected: "Error" is let
    // through, "An error" is not.
    QTest::newRow("an error") << u"type:text/plain,body:An error: [AB:123]"_s << u"ERROR"_s
                              << u"ERR"_s << u"ERROR"_s << rejected;
    QTest::newRow("OK") << u"type:text/plain,body:OK"_s << u"ERROR"_s << u"ERR"_s << u"ERROR"_s
                        << rejected;
    // Both brackets are there but in the wrong order, so finding the two characters isn't enough
    // to accept.
    QTest::newRow("bad brackets") << u"type:text/plain,body:]AB:123["_s << u"ERROR"_s << u"ERR"_s
                                  << u"ERROR"_s << rejected;
    // The duplicate wording must win over the well-formed [AB:1] that follows it.
    QTest::newRow("duplicate") << u"type:text/plain,body:Order DUPLICATED [AB:1]"_s << QString()
                               << QString() << QString()
                               << u"Order has been duplicated, it can't be registered"_s;
    QTest::newRow("empty body") << u"type:text/plain,body:"_s << u"ERROR"_s << u"ERR"_s
                                << u"ERROR"_s << rejected;
    // The text decides, not the status: a 500 with a bracketed reference still counts as accepted.
    QTest::newRow("error status, accepted text")
        << u"status:500,type:text/plain,body:[AB:77]"_s << u"TEMP"_s << u"AB"_s << u"77"_s
        << u"Order AB:77 has been successfully submitted for processing"_s;
    QTest::newRow("ended session's login page")
        << u"html"_s << u"ERROR"_s << u"ERR"_s << u"ERROR"_s << rejected;
    QTest::newRow("not UTF-8") << u"nonutf8"_s << u"ERROR"_s << u"ERR"_s << u"ERROR"_s << rejected;
}

void TestRequestSubmission::replies()
{
    QFETCH(QString, fault);
    QFETCH(QString, projectcode);
    QFETCH(QString, refprefix);
    QFETCH(QString, reference);
    QFETCH(QString, message);
    QString spec = fault;
    if (fault == "nonutf8"_L1) {
        const QString file = m_sandbox->root() + u"/reply.bin"_s;
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::WriteOnly));
        // 0xff and 0xfe can't occur in UTF-8. The literal is in two pieces because a hex escape
        // takes in every hex digit after it, so the 1 would otherwise become part of \xfe.
        bytes.write("[AB:\xff\xfe"
                    "1]");
        // Closing flushes the bytes to disk before the server is told to reply with them.
        bytes.close();
        spec = u"type:text/plain,file:"_s + file;
    }
    QVERIFY(m_server.setFault(u"Services/CreateOrder"_s, spec));
    RequestCompletion::Request request = makeRequest();
    const RequestCompletion::Result result = RequestCompletion::done(context(), request, true);
    // The message comes back in the result; this call puts it on the bar that is read below.
    RequestCompletion::showMessage(result);
    QCOMPARE(result.ending, RequestCompletion::Ending::Closed);
    // True for the rejected rows too: it tells that the call was made, not that the order was
    // accepted.
    QVERIFY(result.sent);
    QCOMPARE(MessageBar::subtitle(), message);
    QVERIFY(!StatusOverlay::isVisible());
    // The overlay is already gone by now, so only its history can show that it appeared.
    QVERIFY(StatusOverlay::history().contains(u"Saving order..."_s));

    // The body the back end got, as XML.
    const QJsonObject entry = lastJournalEntry(u"Services/CreateOrder"_s);
    QString error;
    const QHash<QString, QString> sent =
        elements(entry.value("body"_L1).toString().toUtf8(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(sent.value(u"Shipping_FacilityName"_s), u"Clinique A&B <Nord>"_s);
    QCOMPARE(sent.value(u"iPadOrderId"_s), result.iPadOrderId);
    QCOMPARE(sent.value(u"ProductId"_s), u"101"_s);
    QCOMPARE(sent.value(u"QuantityOrdered"_s), u"3"_s);
    // An ordinary order names no lot, although its lines have one; the disbursement test expects
    // the opposite.
    QVERIFY(!sent.contains(u"LotCode"_s));
    bool json = false;
    bool cookie = false;
    // Each header is a name and value pair. Names are compared without regard to case, as HTTP has
    // it, and one match anywhere in the list is enough.
    for (const QJsonValue& header : entry.value("headers"_L1).toArray()) {
        const QJsonArray pair = header.toArray();
        json |= pair.at(0).toString().compare("Content-Type"_L1, Qt::CaseInsensitive) == 0 &&
                pair.at(1).toString() == "application/json"_L1;
        cookie |= pair.at(0).toString().compare("Cookie"_L1, Qt::CaseInsensitive) == 0 &&
                  pair.at(1).toString() == m_cookie;
    }
    QVERIFY(json);
    QVERIFY(cookie);

    const QList<Order> stored = orders();
    // The duplicate row ends here: no order is kept and the allocation stays at 20.
    if (projectcode.isEmpty()) {
        QVERIFY(stored.isEmpty());
        QCOMPARE(m_allocation.avail_allocation().toInt(), 20);
        return;
    }
    QCOMPARE(stored.size(), 1);
    const Order order = stored.constFirst();
    QCOMPARE(order.projectcode(), projectcode);
    QCOMPARE(order.refprefix(), refprefix);
    QCOMPARE(order.reference(), reference);
    // The same for accepted and rejected replies; the outcome is told by projectcode alone.
    QCOMPARE(order.status(), u"New"_s);
    // The stored key is a second identifier, not the reference sent.
    QVERIFY(order.orderid() != sent.value(u"Creference"_s));
    QCOMPARE(order.orderid(), order.unique_reference());
    QCOMPARE(order.toOrderDetails().size(), 1);
    QCOMPARE(order.toOrderDetails().constFirst().quantityordered().toInt(), 3);
    // The stock is drawn for ERROR orders as well: 20 - 3 = 17 and 40 - 3 = 37. The lot keeps its
    // 10, as only a disbursement draws on it.
    QCOMPARE(m_allocation.avail_allocation().toInt(), 17);
    QCOMPARE(m_allocation.avail_inventory().toInt(), 37);
    QCOMPARE(m_lot.qtyavailable().toInt(), 10);
    // Only an ERROR order still waits to be sent and counts on the badge. The -1 makes a missing
    // count fail in both cases.
    QCOMPARE(m_app->pendingOrderCount().value_or(-1), projectcode == "ERROR"_L1 ? 1 : 0);
}

void TestRequestSubmission::acceptedByTheBackEndItself()
{
    // No fault is set, so the reply is the server's own, and only its outcome and prefix are
    // checked.
    const RequestCompletion::Result result =
        RequestCompletion::done(context(), makeRequest(), true);
    QCOMPARE(result.storage.reply.outcome, SubmissionReply::Outcome::Accepted);
    QCOMPARE(result.storage.reply.refprefix, u"SR"_s);
    QCOMPARE(orders().constFirst().projectcode(), u"TEMP"_s);
}

void TestRequestSubmission::hangingBackEndTimesOut()
{
    QVERIFY(m_server.setFault(u"Services/CreateOrder"_s, u"hang"_s));
    OrderSubmission::setCallTimeout(1500ms);
    bool overlayDuringWait = false;
    // done() returns only after the overlay has had its turn, so its visibility is sampled from
    // inside the network wait.
    NetworkSession::setWaitObserver(
        [&](const NetworkRequest&) { overlayDuringWait = StatusOverlay::isVisible(); });
    const RequestCompletion::Result result =
        RequestCompletion::done(context(), makeRequest(), true);
    // The observer refers to a local variable, so it is removed before any check below can leave
    // the function.
    NetworkSession::setWaitObserver({});
    QVERIFY(overlayDuringWait);
    // No answer leaves an empty reply, which is stored as ERROR just like the "empty body" row.
    QVERIFY(result.reply.isEmpty());
    QCOMPARE(orders().constFirst().projectcode(), u"ERROR"_s);
    QCOMPARE(m_app->pendingOrderCount().value_or(-1), 1);
}

void TestRequestSubmission::refusedHandshake()
{
    // The pattern * covers every path, so the connection itself fails whichever service is called.
    QVERIFY(m_server.setFault(u"*"_s, u"handshake"_s));
    const RequestCompletion::Result result =
        RequestCompletion::done(context(), makeRequest(), true);
    m_server.clearFaults();
    QVERIFY(result.reply.isEmpty());
    QCOMPARE(orders().constFirst().projectcode(), u"ERROR"_s);
    QCOMPARE(orders().constFirst().reference(), u"ERROR"_s);
}

void TestRequestSubmission::disbursementGoesToItsService()
{
    // Only this service is scripted, so DB:9 in the message shows that the call came here and not
    // to CreateOrder.
    QVERIFY(m_server.setFault(u"Services/CreateDisbursement"_s, u"type:text/plain,body:[DB:9]"_s));
    const RequestCompletion::Result result =
        RequestCompletion::done(context(), makeRequest(true), true);
    QCOMPARE(result.message->text,
             u"Disbursement DB:9 has been successfully submitted for processing"_s);
    QString error;
    const QHash<QString, QString> sent = elements(
        lastJournalEntry(u"Services/CreateDisbursement"_s).value("body"_L1).toString().toUtf8(),
        &error);
    QVERIFY(error.isEmpty());
    QCOMPARE(sent.value(u"LotCode"_s), u"LOT-1"_s);
    // The "Back door" instructions of makeRequest() are not sent for a disbursement; a single
    // space takes their place.
    QCOMPARE(sent.value(u"ShippingInstructions"_s), u" "_s);
    const Order order = orders().constFirst();
    QCOMPARE(order.status(), u"Disbursement"_s);
    QCOMPARE(order.toOrderDetails().constFirst().productlotnumber(), u"LOT-1"_s);
    // Unlike an ordinary order, a disbursement draws on the lot, 10 - 3 = 7, as well as on the
    // allocation.
    QCOMPARE(m_lot.qtyavailable().toInt(), 7);
    QCOMPARE(m_allocation.avail_allocation().toInt(), 17);
}

void TestRequestSubmission::offlineThenDraftSavedTwice()
{
    // The sign-in in init() may already be in the journal, so the count is compared with this one
    // and not with zero.
    const qsizetype before = m_server.requests().size();
    RequestCompletion::Result result = RequestCompletion::done(context(), makeRequest(), false);
    QCOMPARE(result.message->title, u"Warning"_s);
    QCOMPARE(m_server.requests().size(), before); // nothing sent offline
    QCOMPARE(orders().constFirst().projectcode(), u"OFFLINE"_s);

    // A draft saved, reopened and saved again leaves one draft.
    RequestCompletion::Request draft = makeRequest();
    result = RequestCompletion::saveDraft(context(), draft, true);
    QCOMPARE(result.ending, RequestCompletion::Ending::Closed);
    const Order first = result.storage.order;
    RequestCompletion::Request again = makeRequest();
    // This link tells the second save which draft it replaces; the first is then deleted, not
    // updated.
    again.reopenedDraft = first;
    result = RequestCompletion::saveDraft(context(), again, true);
    QVERIFY(first.isDeleted());
    int drafts = 0;
    // The offline order is still stored, so drafts are counted by their code instead of by the
    // size of the list.
    for (const Order& order : orders())
        drafts += order.projectcode() == "DRAFT"_L1;
    QCOMPARE(drafts, 1);
    // The one pending order is the offline one; the draft doesn't count on the badge.
    QCOMPARE(m_app->pendingOrderCount().value_or(-1), 1);
}

// Creates the GUI application object that init() needs to show a window.
QTEST_MAIN(TestRequestSubmission)
#include "tst_RequestSubmission.moc"
