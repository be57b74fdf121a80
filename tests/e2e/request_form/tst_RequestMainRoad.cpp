/*
 * Walks a request from sign-in to a finished synchronisation, in one long case whose steps build
 * on each other. request() plays the user at the form; mainRoad() calls it once online and once
 * offline, and after each call compares the back end's request journal with the orders in the
 * local store. The first order must reach the back end at once, the second must wait until the
 * synchronisation sends it. The server and the settings have to be in place before mainRoad()
 * starts the harness. m_hcpEmail carries the HCP's e-mail text from request() to the checks.
 */
#include "app/AppDelegate.h"
#include "hcp/HcpChoice.h"
#include "hcp/HcpScenes.h"
#include "orders/OrderDetailClassValues.h"
#include "orders/OrderViewController.h"
#include "orders/SignatureControl.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ViewTags.h"
#include "request_form/OrderDetailViewController_iPad.h"
#include "request_form/RequestFormCell.h"
#include "request_form/RequestFormCells.h"
#include "request_form/RequestFormTable.h"
#include "request_form/RequestFormTableView.h"
#include "store/Order.h"
#include "store/PendingOrders.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/RequestFormSession.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/SyncViewController_iPad.h"
#include "sync/WorkingLines.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The main road through the widgets: sign in, load, a request with its HCP, a quantity and a
// signature, Done online, the shipping notification left on as the demo client starts it;
// offline a second one with the notification switched off; online again, the synchronisation
// sends it and nothing is left waiting.
class TestRequestMainRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainRoad();

private:
    enum class Notification { LeftOn, SwitchedOff };
    // A new request on the Orders tab through the HCP picker, one line typed, signed, Done.
    bool request(const QString& quantity, Notification notification);
    int ordersSentToTheBackEnd() const;
    // The one stored order of the project code.
    Order storedOrder(const QString& projectcode) const;

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    // The e-mail text of the last request's HCP.
    QString m_hcpEmail;
};

void TestRequestMainRoad::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(*m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
    SyncSession::useShortProbeWaits();
}

void TestRequestMainRoad::cleanupTestCase()
{
    // The application stops first, while its sandbox and server still exist. The class values are
    // static and outlive the harness, so they are reset separately.
    m_harness.stop();
    m_sandbox.reset();
    m_server.reset();
    OrderDetailClassValues::resetAll();
}

int TestRequestMainRoad::ordersSentToTheBackEnd() const
{
    // A matching path adds 1, as a bool turned into an int. The journal is not cleared here, so a
    // caller has to compare with a count it took earlier.
    int n = 0;
    for (const QJsonValue& entry : m_server->requests())
        n += entry.toObject().value("path"_L1).toString().endsWith("Services/CreateOrder"_L1);
    return n;
}

Order TestRequestMainRoad::storedOrder(const QString& projectcode) const
{
    FetchRequest fetch(Order::entityName());
    fetch.setPredicate(Predicate::equal(u"projectcode"_s, projectcode));
    const QList<ManagedObject> found =
        m_harness.app()->managedObjectContext()->executeFetchRequest(fetch);
    // A null order stands for none found as well as for several. mainRoad() checks that the count
    // is 1 before it asks, so it can rely on getting the order.
    return found.size() == 1 ? Order(found.first()) : Order();
}

// QVERIFY cannot be used in a function that returns a value, so each failed step warns with its
// number and returns false, which the caller's QVERIFY then reports.
bool TestRequestMainRoad::request(const QString& quantity, Notification notification)
{
    OrderViewController* orders = RequestFormSession::showOrdersTab(m_harness);
    if (orders == nullptr) {
        qWarning("main road: step 1 failed");
        return false;
    }
    AppDelegate* app = m_harness.app();
    // The mode and the active order live outside the form, so both are cleared before it opens;
    // otherwise the second request could start with what the first one left.
    app->globalMode.reset();
    WorkingLines::updateActiveOrder(orders, WorkingLines::Option::orderList({}));
    OrderDetailViewController_iPad* form = RequestFormSession::openForm(m_harness);
    if (form == nullptr) {
        qWarning("main road: step 2 failed");
        return false;
    }
    // The first HCP whose territory has lines.
    OrderDetailViewController_iPad* fresh = nullptr;
    // Each round opens the picker on the form that is current then and tries one row. If Done is
    // refused in row 0 and row 1 gives a form without lines, row 2 is tried next. The form is
    // looked up again after each choice, since the choice can put another one in its place. After
    // 40 rows without success the step fails.
    for (int row = 0; row < 40 && fresh == nullptr; ++row) {
        OrderDetailViewController_iPad* current = RequestFormSession::currentForm(m_harness);
        if (current == nullptr ||
            !current->triggerSegueFromControl(HcpScenes::chooseHcp, nullptr)) {
            qWarning("main road: step 3 failed");
            return false;
        }
        auto* picker = qobject_cast<HcpChoice*>(current->presentedViewController());
        if (picker == nullptr) {
            qWarning("main road: step 4 failed");
            return false;
        }
        picker->loadViewIfNeeded();
        picker->didSelectRow(row);
        const bool done = picker->doneTapped();
        AlertPresenter::instance().reset();
        QCoreApplication::processEvents();
        if (!done) {
            // A refused picker stays presented, so it is closed before the next round presents
            // another.
            picker->dismissViewControllerAnimated(false);
            QCoreApplication::processEvents();
            continue;
        }
        OrderDetailViewController_iPad* candidate = RequestFormSession::currentForm(m_harness);
        if (candidate != nullptr && !candidate->workingLines().isEmpty())
            fresh = candidate;
    }
    if (fresh == nullptr) {
        qWarning("main road: step 5 failed");
        return false;
    }
    const int section = fresh->table().section(RequestFormTable::Role::Lines);
    fresh->tableViewDidSelectRow({section, 0});
    for (const QChar key : quantity) {
        // The key code is 0 and the character travels as the event's text, one event per
        // character: "12" would arrive as "1" and then "2".
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
        QApplication::sendEvent(fresh->hiddenTextField, &press);
    }
    RequestFormCell* cell = fresh->signatureCell();
    auto* pad = cell != nullptr ? qobject_cast<SignatureControl*>(ViewTags::viewWithTag(
                                      cell, RequestFormCells::signaturePadTag))
                                : nullptr;
    if (pad == nullptr) {
        qWarning("main road: step 6 failed");
        return false;
    }
    // The demo client starts with the shipping notification on, to the HCP's own addresses.
    m_hcpEmail = app->globalHcpDictionary.value(u"email"_s);
    // The list must equal the raw text split at the commas, blanks included. Empty text is refused
    // separately, because split() would turn it into a list with one empty entry.
    if (!fresh->state().isShippingNotificationEnabled || m_hcpEmail.isEmpty() ||
        fresh->state().targetNotificationList != m_hcpEmail.split(u',')) {
        qWarning("main road: step 6a failed");
        return false;
    }
    // The click alone is not enough: the form's state must also show the notification as off.
    if (notification == Notification::SwitchedOff &&
        (!RequestFormSession::click(fresh, RequestFormTable::shippingNotificationCell,
                                    RequestFormCells::notificationSwitchTag) ||
         fresh->state().isShippingNotificationEnabled)) {
        qWarning("main road: step 6b failed");
        return false;
    }
    fresh->scrollToBottom();
    // Twelve points in a straight line, from (10, 20) to (76, 42), serve as the signature.
    for (int i = 0; i < 12; ++i)
        pad->processPoint(QPointF(10 + 6 * i, 20 + 2 * i));
    fresh->accept_sig(ViewTags::viewWithTag(cell, RequestFormCells::acceptButtonTag));
    if (!fresh->doneButton->isEnabled()) {
        qWarning("main road: step 7 failed");
        return false;
    }
    // Done may delete the form. The QPointer turns null then, so the wait below does not touch a
    // dangling pointer; a form that is merely hidden counts as closed too.
    QPointer<OrderDetailViewController_iPad> guard(fresh);
    fresh->doneButton->trigger();
    return QTest::qWaitFor([&] { return guard.isNull() || guard->isHidden(); }, 5000);
}

void TestRequestMainRoad::mainRoad()
{
    m_harness.start();
    QTest::qWait(50);
    QVERIFY(SyncSession::signIn(m_harness, u"repa1"_s, u"Demo-repa1"_s));
    SyncViewController_iPad* sync = SyncSession::showSyncTab(m_harness);
    QVERIFY(sync != nullptr);
    AlertPresenter::instance().reset();
    QVERIFY(SyncSession::reload(sync));
    AlertPresenter::instance().reset();
    ManagedObjectContext& context = *m_harness.app()->managedObjectContext();
    const auto count = [&](const QString& projectcode) {
        FetchRequest fetch(Order::entityName());
        fetch.setPredicate(Predicate::equal(u"projectcode"_s, projectcode));
        return context.countForFetchRequest(fetch);
    };

    const int sentBefore = ordersSentToTheBackEnd();
    QVERIFY(request(u"1"_s, Notification::LeftOn));
    QCOMPARE(ordersSentToTheBackEnd(), sentBefore + 1);
    QCOMPARE(count(u"TEMP"_s), 1);
    // The notification went to the HCP's addresses as they were checked.
    QStringList addresses = m_hcpEmail.split(u',');
    for (QString& address : addresses)
        address = address.trimmed();
    const Order sent = storedOrder(u"TEMP"_s);
    QCOMPARE(sent.ship_acknowledgement_type(), u"email"_s);
    // Blanks around the commas are gone in the stored text: "one, two" becomes "one,two".
    QCOMPARE(sent.shipping_email(), addresses.join(u','));

    // Offline, a second one waits on the device; its notification switched off.
    m_harness.app()->workingInOfflineMode = true;
    QVERIFY(request(u"2"_s, Notification::SwitchedOff));
    QCOMPARE(ordersSentToTheBackEnd(), sentBefore + 1);
    QCOMPARE(count(u"OFFLINE"_s), 1);
    const Order waiting = storedOrder(u"OFFLINE"_s);
    QCOMPARE(waiting.ship_acknowledgement_type(), QString());
    // The address text is stored even with the notification off, and untrimmed, unlike that of the
    // order sent online. The empty type above is what marks it as off.
    QCOMPARE(waiting.shipping_email(), m_hcpEmail);
    // An absent count becomes -1, so it cannot pass for 1 here or for 0 after the synchronisation.
    QCOMPARE(m_harness.app()->pendingOrderCount().value_or(-1), 1);

    // Online again: the synchronisation sends it, and the reload brings both back.
    m_harness.app()->workingInOfflineMode = false;
    sync = SyncSession::showSyncTab(m_harness);
    QVERIFY(sync != nullptr);
    sync->executeSyncingProcess();
    QVERIFY(SyncSession::waitForLoad(sync, 120000));
    AlertPresenter::instance().reset();
    // One more than after the offline request: the waiting order was sent once, and the first was
    // not sent again.
    QCOMPARE(ordersSentToTheBackEnd(), sentBefore + 2);
    QCOMPARE(m_harness.app()->pendingOrderCount().value_or(-1), 0);
    QCOMPARE(count(u"OFFLINE"_s), 0);
}

QTEST_MAIN(TestRequestMainRoad)
#include "tst_RequestMainRoad.moc"
