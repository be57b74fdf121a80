/*
 * Fills in the request form through its widgets and compares the XML body that reaches the back
 * end with the order kept in the local store. newRequest() brings up a form for the second address
 * of one HCP with a quantity of 2, the case then sets its own options, and submit() presses Done
 * and returns the body's elements by name. storedOrder() finds the matching local order through
 * m_secondAddress, which newRequest() sets, so that call must come first. The cases share one
 * server, one session and one store, and their orders stay in it; cleanup() removes only what is
 * left on screen.
 */
#include "app/AppDelegate.h"
#include "hcp/HcpChoice.h"
#include "hcp/HcpListModel.h"
#include "hcp/HcpScenes.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/OrderViewController.h"
#include "orders/SignatureControl.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/ViewTags.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormCells.h"
#include "request_form/RequestFormTable.h"
#include "request_form/RequestFormTableView.h"
#include "request_form/TargetTableViewCell.h"
#include "store/HealthCareProfessional.h"
#include "store/Order.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/RequestFormSession.h"
#include "support/SignedInApplication.h"
#include "support/SyncSession.h"
#include "sync/SyncViewController_iPad.h"
#include "sync/WorkingLines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using Cells = RequestFormCells;

namespace {

// The HCP of the sample data with three ship-to addresses and three notification addresses.
const QString kThreeAddressHcp = u"IM100009"_s;
// The sample data keeps the three addresses as one text, joined with commas.
const QString kNotificationText = u"one9@clinic.test,two9@clinic.test,three9@clinic.test"_s;

// The texts of a body's elements, by name (a line item's last value wins).
QHash<QString, QString> elements(const QString& body)
{
    // A missing element and an empty one both read as an empty text from this map, so a comparison
    // with QString() accepts either. Malformed XML ends the loop, and the elements read so far are
    // returned.
    QHash<QString, QString> found;
    QXmlStreamReader reader(body);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        // These three hold other elements. readElementText() reports an error when it meets a
        // child element, which would end the reading, so they are skipped and the loop goes on to
        // their children.
        if (name == "NewMobileOrderModel"_L1 || name == "OrderLineItems"_L1 ||
            name == "NewMobileOrderLineItem"_L1)
            continue;
        found.insert(name, reader.readElementText());
    }
    return found;
}

} // namespace

// The request form's options through its widgets against the development back end: for an HCP
// with three addresses (the second chosen), a request whose signature is asked for by SMS, one
// by e-mail, and a repeat order signed on the pad; what the back end received in each body
// and what the device stored.
class TestRequestOptionsOnline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void signatureRequestedBySms();
    void signatureRequestedByEmail();
    void repeatOrder();

private:
    ManagedObjectContext& context() const { return *m_app->app()->managedObjectContext(); }
    // A new request on the Orders tab, the HCP's second address chosen through the picker, one
    // line of 2; nullptr when a step failed.
    OrderDetailViewController_iPad* newRequest();
    // Done, and the body of the CreateOrder call it made.
    QHash<QString, QString> submit(OrderDetailViewController_iPad* form);
    Order storedOrder(const QString& field, const QVariant& value) const;

    std::unique_ptr<DevServerProcess> m_server;
    // Destroyed before the server it was built on, as members go in reverse order.
    std::unique_ptr<SignedInApplication> m_app;
    // Set by newRequest() to the address it chose; storedOrder() and the checks of the sent body
    // read it.
    QString m_secondAddress;
};

void TestRequestOptionsOnline::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_app = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_app->start());
    SyncViewController_iPad* sync = SyncSession::showSyncTab(m_app->harness());
    QVERIFY(sync != nullptr);
    QVERIFY(SyncSession::reload(sync));
    AlertPresenter::instance().reset();

    // The store holds one record per ship-to address, so one identity gives three records, all
    // with the same e-mail text. Checking this here makes changed sample data fail at once and not
    // in the middle of a case.
    FetchRequest fetch(HealthCareProfessional::entityName());
    fetch.setPredicate(Predicate::equal(u"identitymanagerid"_s, kThreeAddressHcp));
    const QList<ManagedObject> addresses = context().executeFetchRequest(fetch);
    QCOMPARE(addresses.size(), 3);
    for (const ManagedObject& address : addresses)
        QCOMPARE(address.value(u"email"_s).toString(), kNotificationText);
}

void TestRequestOptionsOnline::cleanupTestCase()
{
    m_app.reset();
    m_server.reset();
    OrderDetailClassValues::resetAll();
}

void TestRequestOptionsOnline::init()
{
    m_server->clearFaults();
}

void TestRequestOptionsOnline::cleanup()
{
    // Alerts, message bar and signature are reached through static calls and would carry over to
    // the next case. A form is still open when a case failed before Done; it is closed here, and
    // the pending events are run before the next case starts.
    AlertPresenter::instance().reset();
    MessageBar::dismiss();
    SignatureControl::clearSignature();
    if (OrderDetailViewController_iPad* form = RequestFormSession::currentForm(m_app->harness()))
        form->closeRequestForm(nullptr);
    QCoreApplication::processEvents();
}

// QVERIFY cannot be used in a function that returns a value, so a failed step returns nullptr and
// the case checks for it.
OrderDetailViewController_iPad* TestRequestOptionsOnline::newRequest()
{
    ApplicationHarness& harness = m_app->harness();
    OrderViewController* orders = RequestFormSession::showOrdersTab(harness);
    if (orders == nullptr)
        return nullptr;
    m_app->app()->globalMode.reset();
    WorkingLines::updateActiveOrder(orders, WorkingLines::Option::orderList({}));
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(harness);
    if (form == nullptr || !form->triggerSegueFromControl(HcpScenes::chooseHcp, nullptr))
        return nullptr;
    auto* picker = qobject_cast<HcpChoice*>(form->presentedViewController());
    if (picker == nullptr)
        return nullptr;
    picker->loadViewIfNeeded();
    // The HCP's rows, one per ship-to address: the second one.
    QList<int> rows;
    // Rows are matched by the HCP's identity and not by a fixed position. If the matches are rows
    // 4, 5 and 6, row 5 is chosen; a number of matches other than three stops the request.
    for (int row = 0; row < picker->model()->rowCount(); ++row) {
        const HealthCareProfessional hcp = picker->model()->hcpAt(row);
        if (!hcp.isNull() && hcp.identitymanagerid() == kThreeAddressHcp)
            rows.append(row);
    }
    if (rows.size() != 3) {
        qWarning("the picker lists %d rows of the HCP", int(rows.size()));
        return nullptr;
    }
    // Read from the model while the picker is still up, before Done can close it.
    m_secondAddress = picker->model()->hcpAt(rows.at(1)).shiptoaddressid();
    picker->didSelectRow(rows.at(1));
    if (!picker->doneTapped())
        return nullptr;
    AlertPresenter::instance().reset();
    QCoreApplication::processEvents();
    OrderDetailViewController_iPad* fresh = RequestFormSession::currentForm(harness);
    if (fresh == nullptr || fresh->workingLines().isEmpty())
        return nullptr;
    // The first line with allocation left.
    const QList<ManagedObject> lines = fresh->workingLines();
    // The line must have room for the 2 typed below: with allocations of 0, 1 and 5 left, the
    // third line is taken. If none has enough, row ends at lines.size() and the request fails.
    int row = 0;
    while (row < lines.size() && lines.at(row).value(u"avail_allocation"_s).toLongLong() < 2)
        ++row;
    if (row == lines.size())
        return nullptr;
    const int section = fresh->table().section(RequestFormTable::Role::Lines);
    fresh->tableViewDidSelectRow({section, row});
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, u"2"_s);
    QApplication::sendEvent(fresh->hiddenTextField, &press);
    // Shows that the key reached this very line and was accepted as its quantity.
    if (lines.at(row).value(u"user_input"_s).toLongLong() != 2) {
        qWarning("the line took no quantity");
        return nullptr;
    }
    return fresh;
}

QHash<QString, QString> TestRequestOptionsOnline::submit(OrderDetailViewController_iPad* form)
{
    // The journal's length before Done separates this request from earlier ones. If it grows from
    // 7 to 10 entries, the loop looks at 9, 8 and 7 and returns the newest CreateOrder body among
    // them.
    const qsizetype before = m_server->requests().size();
    // Done may delete the form; the pointer then turns null and the wait ends without touching it.
    QPointer<OrderDetailViewController_iPad> guard(form);
    form->doneButton->trigger();
    if (!QTest::qWaitFor([&] { return guard.isNull() || guard->isHidden(); }, 10000))
        return {};
    AlertPresenter::instance().reset();
    const QJsonArray journal = m_server->requests();
    for (qsizetype i = journal.size() - 1; i >= before; --i) {
        const QJsonObject entry = journal.at(i).toObject();
        if (entry.value("path"_L1).toString().endsWith("Services/CreateOrder"_L1))
            return elements(entry.value("body"_L1).toString());
    }
    // Empty when Done made no CreateOrder call, just as when the form did not close in time. The
    // cases check for that before they compare fields.
    return {};
}

Order TestRequestOptionsOnline::storedOrder(const QString& field, const QVariant& value) const
{
    // The orders of the chosen address, compared by their text: the store keeps the repeat
    // values as the request map's texts.
    FetchRequest fetch(Order::entityName());
    // Orders of the earlier cases have the same address, so the field and its value must single
    // out one order. A number such as 2 matches the stored text "2". None or several matches give
    // a null order.
    fetch.setPredicate(Predicate::equal(u"shipping_addressid"_s, m_secondAddress));
    QList<Order> found;
    for (const ManagedObject& order : context().executeFetchRequest(fetch))
        if (order.value(field).toString() == value.toString())
            found.append(Order(order));
    return found.size() == 1 ? found.first() : Order();
}

void TestRequestOptionsOnline::signatureRequestedBySms()
{
    OrderDetailViewController_iPad* form = newRequest();
    QVERIFY(form != nullptr);
    // The demo client starts with the notification on: one row per address of the HCP.
    QVERIFY(form->state().isShippingNotificationEnabled);
    QCOMPARE(form->state().targetNotificationList,
             QStringList({u"one9@clinic.test"_s, u"two9@clinic.test"_s, u"three9@clinic.test"_s}));
    // Each matching cell adds 1, since the comparison yields a bool.
    int targetRows = 0;
    for (RequestFormCell* cell : form->myTableView->visibleCells())
        targetRows += qobject_cast<TargetTableViewCell*>(cell) != nullptr;
    QCOMPARE(targetRows, 3);

    const QString request = RequestFormTable::signatureRequestCell;
    QVERIFY(RequestFormSession::click(form, RequestFormTable::signatureRequestHeaderCell,
                                      Cells::requestSwitchTag));
    QVERIFY(RequestFormSession::click(form, request, Cells::smsCheckTag));
    auto* sms =
        qobject_cast<QLineEdit*>(RequestFormSession::control(form, request, Cells::smsFieldTag));
    QVERIFY(sms != nullptr);
    QCOMPARE(sms->text(), u"450-555-0112"_s);
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    // The number is filled in with its dashes and is refused in that form. The same digits without
    // dashes are accepted further down, and only then is Done enabled.
    QCOMPARE(MessageBar::subtitle(), u"Not valid Mobile Number for Signature Request"_s);
    QVERIFY(!form->doneButton->isEnabled());
    MessageBar::dismiss();
    RequestFormSession::retype(sms, u"4505550112"_s);
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    QVERIFY(!MessageBar::isVisible());
    QVERIFY(form->doneButton->isEnabled());

    const QHash<QString, QString> sent = submit(form);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.value(u"ShippingAddressId"_s), m_secondAddress);
    QCOMPARE(sent.value(u"ShipToId"_s), kThreeAddressHcp);
    QCOMPARE(sent.value(u"SignatureRequestType"_s), u"sms"_s);
    QCOMPARE(sent.value(u"Shipping_Phone"_s), u"4505550112"_s);
    QCOMPARE(sent.value(u"ShipAcknowledgementType"_s), u"email"_s);
    // In this case the body joins the addresses with semicolons, whereas the order signed on the
    // pad sends the HCP's text with its commas.
    QCOMPARE(sent.value(u"Shipping_Email"_s),
             u"one9@clinic.test;two9@clinic.test;three9@clinic.test"_s);
    QCOMPARE(sent.value(u"Shipping_Fax"_s), u"4505550113"_s);
    QCOMPARE(sent.value(u"ScheduledOrderTimes"_s), u"0"_s);
    QCOMPARE(sent.value(u"RelatedOrders"_s), QString());

    const Order stored = storedOrder(u"signature_request_type"_s, u"sms"_s);
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.value(u"shipping_phone"_s).toString(), u"4505550112"_s);
    QCOMPARE(stored.value(u"shipping_email"_s).toString(),
             u"one9@clinic.test;two9@clinic.test;three9@clinic.test"_s);
    QCOMPARE(stored.value(u"ship_acknowledgement_type"_s).toString(), u"email"_s);
}

void TestRequestOptionsOnline::signatureRequestedByEmail()
{
    OrderDetailViewController_iPad* form = newRequest();
    QVERIFY(form != nullptr);
    const QString request = RequestFormTable::signatureRequestCell;
    QVERIFY(RequestFormSession::click(form, RequestFormTable::signatureRequestHeaderCell,
                                      Cells::requestSwitchTag));
    QVERIFY(RequestFormSession::click(form, request, Cells::emailCheckTag));
    auto* email =
        qobject_cast<QLineEdit*>(RequestFormSession::control(form, request, Cells::emailFieldTag));
    QVERIFY(email != nullptr);
    // The HCP's whole e-mail text is one value, which is no single address.
    QCOMPARE(email->text(), kNotificationText);
    // The prefilled text fails although each part is an address, so the user has to reduce it to a
    // single one.
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    QCOMPARE(MessageBar::subtitle(), u"Not valid Email for Signature Request"_s);
    MessageBar::dismiss();
    RequestFormSession::retype(email, u" two9@clinic.test"_s); // a blank before it is trimmed
    QVERIFY(RequestFormSession::click(form, request, Cells::requestAcceptTag));
    QVERIFY(!MessageBar::isVisible());
    QVERIFY(form->doneButton->isEnabled());

    const QHash<QString, QString> sent = submit(form);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.value(u"ShippingAddressId"_s), m_secondAddress);
    QCOMPARE(sent.value(u"SignatureRequestType"_s), u"email"_s);
    // The requested address takes the place of the three notification addresses in this field.
    QCOMPARE(sent.value(u"Shipping_Email"_s), u"two9@clinic.test"_s);
    // No SMS: the HCP's own phone and fax go with it.
    QCOMPARE(sent.value(u"Shipping_Phone"_s), u"450-555-0112"_s);
    QCOMPARE(sent.value(u"Shipping_Fax"_s), u"4505550113"_s);

    const Order stored = storedOrder(u"signature_request_type"_s, u"email"_s);
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.value(u"shipping_email"_s).toString(), u"two9@clinic.test"_s);
}

void TestRequestOptionsOnline::repeatOrder()
{
    OrderDetailViewController_iPad* form = newRequest();
    QVERIFY(form != nullptr);
    const QString repeat = RequestFormTable::repeatOrderCell;
    QVERIFY(RequestFormSession::click(form, repeat, Cells::monthsButtonTag));
    QVERIFY(AlertPresenter::instance().tap(u"2 months"_s));
    QVERIFY(RequestFormSession::click(form, repeat, Cells::timesButtonTag));
    AlertController* sheet = AlertPresenter::instance().current();
    QVERIFY(sheet != nullptr);
    QVERIFY(AlertPresenter::instance().tap(u"4 months"_s));
    // The two choices differ, 2 and 4, so a mix-up between them would show in the state, the body
    // and the stored order.
    QCOMPARE(form->state().selectedMonths, qint64(2));
    QCOMPARE(form->state().timesToRepeat, qint64(4));

    // Signed on the pad; the notification goes to the three addresses, joined with ",".
    RequestFormCell* cell = form->signatureCell();
    auto* pad =
        qobject_cast<SignatureControl*>(ViewTags::viewWithTag(cell, Cells::signaturePadTag));
    QVERIFY(pad != nullptr);
    form->scrollToBottom();
    // The same twelve-step line for each run, from (10, 20) to (76, 42).
    for (int i = 0; i < 12; ++i)
        pad->processPoint(QPointF(10 + 6 * i, 20 + 2 * i));
    QVERIFY(
        RequestFormSession::click(form, RequestFormTable::signatureCell, Cells::acceptButtonTag));
    QVERIFY(form->doneButton->isEnabled());
    // The repeat buttons take no input once accepted.
    QWidget* months = RequestFormSession::control(form, repeat, Cells::monthsButtonTag);
    QVERIFY(months != nullptr && !months->isEnabled());

    const QHash<QString, QString> sent = submit(form);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.value(u"ShippingAddressId"_s), m_secondAddress);
    QCOMPARE(sent.value(u"ScheduledOrderTimes"_s), u"2"_s);
    QCOMPARE(sent.value(u"ScheduledOrderMonths"_s), u"4"_s);
    QCOMPARE(sent.value(u"RelatedOrders"_s), u"Wait until next sync"_s);
    // A signature given on the pad needs no request, so the type is absent or empty in the body,
    // and empty in the store below.
    QCOMPARE(sent.value(u"SignatureRequestType"_s), QString());
    QCOMPARE(sent.value(u"Shipping_Email"_s), kNotificationText);

    // The value is passed as a number, but storedOrder() compares texts, so it finds the stored
    // "2".
    const Order stored = storedOrder(u"scheduled_order_times"_s, qint64(2));
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.value(u"scheduled_order_months"_s).toLongLong(), qint64(4));
    QCOMPARE(stored.value(u"signature_request_type"_s).toString(), QString());
}

// QTEST_MAIN supplies main() with the application object the widgets need. The .moc include after
// it brings in the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(TestRequestOptionsOnline)
#include "tst_RequestOptionsOnline.moc"
