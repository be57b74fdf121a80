/*
 * Drives the pending upload from saved orders to the final alert, with a local TLS server standing
 * in for the back end. Each test puts orders in a fresh store, scripts the replies it needs and
 * calls runUpload, which runs the upload on an overlay's worker thread and copies its report and
 * removed references into members. The checks then compare the server's request log, the orders
 * still pending, the overlay texts and the alerts. The server and its log are shared by the tests,
 * so init notes the log's length and the checks look past it.
 */
#include "LoopbackTlsServer.h"
#include "TestCertificates.h"

#include "app/AppDelegate.h"
#include "app/ServiceAddress.h"
#include "app/UserDefaultKeys.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/PendingOrders.h"
#include "support/TestSandbox.h"
#include "sync/PendingUpload.h"

#include <QMutex>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// Lets whole replies travel in a test-data column, from refusedReplyKeepsTheOrder_data to QFETCH.
Q_DECLARE_METATYPE(LoopbackTlsServer::Reply)

namespace {

// init hands this out through the cookie provider, and sendsEachPendingRecordOnce expects it
// unchanged in each request.
const QByteArray kCookie = "ASP.NET_SessionId=s1; .ASPXAUTH=a1"_ba;

LoopbackTlsServer::Reply answer(int status, const QByteArray& body,
                                const QByteArray& type = "text/plain; charset=utf-8"_ba)
{
    LoopbackTlsServer::Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type"_ba, type}};
    reply.body = body;
    return reply;
}

// The text has brackets with a colon inside and no error word. The rows of
// refusedReplyKeepsTheOrder_data depart from this form or from its status.
LoopbackTlsServer::Reply accepted()
{
    return answer(200, "Order received [SR:1000001]");
}

// The text of one element of a request body, or a null text.
QString elementText(const QByteArray& document, const QString& name)
{
    QXmlStreamReader reader(document);
    // readNextStartElement returns false at a closing tag as well as at the end, so atEnd has to
    // decide when to stop. A parse error also makes atEnd true, which ends the loop on malformed
    // input.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == name)
            return reader.readElementText();
        if (!reader.isStartElement())
            reader.readNext();
    }
    return {};
}

// What the overlay showed at each pause of the upload.
struct Step
{
    // 1000 marks the pause before a record and the final one, 10 a progress step.
    qint64 pauseMs;
    QString label;
    QString detail;
};

} // namespace

// The upload of pending records against a scripted server: what is sent, in which order, and
// what each reply leaves on the device.
class TestPendingUploadCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendsEachPendingRecordOnce();
    void refusedReplyKeepsTheOrder_data();
    void refusedReplyKeepsTheOrder();
    void disbursementAndCallReport();
    void goingOfflineSkipsTheRest();
    void orderSavedDuringTheUploadWaits();
    void acceptedWithoutItsReferenceStays();

private:
    // Valid only between init and cleanup, while m_app exists.
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    Order addOrder(const QString& projectcode, const QString& status, const QString& id,
                   int lines = 1);
    // Runs one upload on an overlay's worker thread, as the synchronisation screen does.
    void runUpload(PendingUpload::Host host = {});
    QStringList pendingIds();
    QList<LoopbackTlsServer::Request> requestsTo(const QByteArray& path) const;
    QStringList alertTitles();

    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<LoopbackTlsServer> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<QWidget> m_host;

    PendingUpload::Report m_report;
    // Unique references in the order in which the upload removed them, so the last entry tells
    // which order went last.
    QStringList m_removed;
    int m_reloads = 0;
    QString m_stamp;
    // Guards m_steps while the sleeper appends to it from the upload's worker thread.
    QMutex m_stepsMutex;
    QList<Step> m_steps;
    // Runs once on the main thread, at the upload's first pause, to change the store in the middle
    // of a run.
    std::function<void()> m_onFirstPause;
    // The overlay removes itself when it hides, so a guarded pointer is used and the sleeper tests
    // it before reading the labels.
    QPointer<ProgressOverlay> m_overlay;
    qsizetype m_requestsBefore = 0; // the server outlives each test
};

// The certificates come first because the server needs their files to listen. Both are kept for
// the whole run, while init renews the sandbox, the application and the windows.
void TestPendingUploadCalls::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
    m_server = std::make_unique<LoopbackTlsServer>(m_certificates->certificateFile(u"loopback"_s),
                                                   m_certificates->keyFile(u"loopback"_s));
    QVERIFY(m_server->isListening());
}

// Settings and cookie provider are in place before the application delegate launches, so whatever
// it reads at launch already points to the loopback server.
void TestPendingUploadCalls::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    // Names the test authority to the network session, so that the loopback server's certificate
    // can be verified.
    settings.setValue(QLatin1String(NetworkSession::caCertificatesKey),
                      m_certificates->trustedCaFile());
    settings.setValue(QLatin1String(ServiceAddress::productionBaseUrlKey), m_server->baseUrl());
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    settings.setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey), u"2"_s);
    UserDefaultKeys::globalBaseUrl.write(m_server->baseUrl());
    ServiceRequest::setCookieProvider([] { return QString::fromUtf8(kCookie); });
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
    m_window = std::make_unique<Window>();
    m_app->window = m_window.get();
    m_window->show();
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 600);
    m_host->show();

    // One request of each path at a time; every test sets the replies it needs.
    for (const QByteArray& path :
         {"/Services/CreateOrder"_ba, "/Services/CreateDisbursement"_ba, "/CreateCallReport"_ba})
        m_server->setReply(path, accepted());
    // Index of this test's first request in the shared log.
    m_requestsBefore = m_server->requests().size();
    m_reloads = 0;
    m_stamp.clear();
    m_steps.clear();
    m_onFirstPause = {};
    // Replaces the upload's real waiting: it records what the overlay shows and returns at once,
    // so the one-second pauses cost no time.
    PendingUpload::setSleeper([this](std::chrono::milliseconds pause) {
        QString label;
        QString detail;
        // Widgets may be read only on the main thread. The call blocks the worker until the lambda
        // is done, which is why capturing the locals by reference works.
        MainQueue::syncOnMain([&] {
            if (m_overlay) {
                label = m_overlay->labelText();
                detail = m_overlay->detailsLabelText();
            }
        });
        // Decided under the lock but used after its release, so the hook's work on the main thread
        // never waits for a mutex held by the worker.
        bool first = false;
        {
            QMutexLocker lock(&m_stepsMutex);
            first = m_steps.isEmpty();
            m_steps.append({qint64(pause.count()), label, detail});
        }
        if (first && m_onFirstPause)
            MainQueue::syncOnMain(m_onFirstPause);
    });
}

// Undoes the process-wide hooks first, because the sleeper captures this object. The delegate goes
// before the window whose address it was given, and the sandbox, made first in init, goes last.
void TestPendingUploadCalls::cleanup()
{
    PendingUpload::setSleeper({});
    // Replaces the 1500 ms of refusedReplyKeepsTheOrder, which would otherwise carry over into
    // later tests.
    PendingUpload::setCallTimeout(0ms);
    AlertPresenter::instance().reset();
    m_server->closeConnections();
    ServiceRequest::setCookieProvider(nullptr);
    m_host.reset();
    m_app.reset();
    m_window.reset();
    m_sandbox.reset();
}

// Inserts without saving; runUpload saves. The lines are numbered from the loop index: with lines
// = 2 they are P1, quantity 2, LOT-1 and P2, quantity 3, LOT-2.
Order TestPendingUploadCalls::addOrder(const QString& projectcode, const QString& status,
                                       const QString& id, int lines)
{
    Order order(context().insertNewObject(Order::entityName()));
    order.setProjectcode(projectcode);
    order.setStatus(status);
    order.setReference(projectcode == "ERROR"_L1 ? u"ERROR"_s : u"999999999"_s);
    order.setIPadOrderId(id);
    order.setUnique_reference(u"REF-"_s + id);
    // The ampersand must be escaped in the XML request, yet stay plain in the store, as
    // refusedReplyKeepsTheOrder checks.
    order.setShipping_facilityname(u"Clinique & Fils "_s + id);
    order.setShipping_postalcode(u"H3B 1K9"_s);
    order.setDatecreated(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
    for (int i = 0; i < lines; ++i) {
        OrderLineItem line(context().insertNewObject(OrderLineItem::entityName()));
        line.setProductid(u"P"_s + QString::number(i + 1));
        line.setQuantityordered(qint64(i + 2));
        line.setProductlotnumber(u"LOT-"_s + QString::number(i + 1));
        line.setToOrderHeader(order);
    }
    return order;
}

// Saves the test's orders, starts the upload on an overlay and returns once both the work and the
// stamp callback are done. A failed check in here leaves this function only, not the calling test.
void TestPendingUploadCalls::runUpload(PendingUpload::Host host)
{
    QVERIFY(context().save());
    auto* overlay = new ProgressOverlay(m_host.get());
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->setLabelText(u"Connecting"_s);
    m_overlay = overlay;
    host.overlay = overlay;
    // A caller's own reload callback is kept, and m_reloads then stays at 0.
    if (!host.startReload)
        host.startReload = [this](const QStringList&) { ++m_reloads; };
    // Set whatever the caller passed, because the wait for the stamp below depends on it.
    host.lastSyncStamped = [this](const QString& stamp) { m_stamp = stamp; };
    // Shared with the worker's lambda, so the object outlives the work and its report can still be
    // read here.
    auto upload = std::make_shared<PendingUpload>(host);
    bool finished = false;
    // Connected before the work starts so that the signal cannot be missed. The lambda refers to a
    // local, which the wait below keeps alive until the signal has come.
    connect(overlay, &ProgressOverlay::workFinished, this, [&] { finished = true; });
    overlay->showWhileExecuting([upload] { upload->syncOrderFileSingleThread(); }, false);
    // The wait keeps the event loop turning. Blocking the main thread here would lock up with the
    // worker, whose sleeper calls back into it at each pause.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
    QTRY_VERIFY(!m_stamp.isEmpty()); // handed to the main thread after the stamp was written
    m_report = upload->report();
    m_removed = upload->syncOrdersToRemove();
}

// Uses the upload's own fetch request, so the tests share its idea of pending. Sorting frees the
// comparisons from the fetch order.
QStringList TestPendingUploadCalls::pendingIds()
{
    QStringList ids;
    for (const Order& order : ManagedObject::listAs<Order>(
             context().executeFetchRequest(PendingUpload::pendingListRequest())))
        ids.append(order.iPadOrderId());
    ids.sort();
    return ids;
}

// Matches the target exactly and skips the requests of earlier tests, which are still in the log.
QList<LoopbackTlsServer::Request> TestPendingUploadCalls::requestsTo(const QByteArray& path) const
{
    QList<LoopbackTlsServer::Request> matching;
    const QList<LoopbackTlsServer::Request> all = m_server->requests();
    for (const LoopbackTlsServer::Request& request : all.mid(m_requestsBefore)) {
        if (request.target == path)
            matching.append(request);
    }
    return matching;
}

// Empties the alert queue as it reads: tapping the first button dismisses the current alert and
// brings up the next. A second call therefore returns an empty list.
QStringList TestPendingUploadCalls::alertTitles()
{
    QStringList titles;
    while (AlertController* alert = AlertPresenter::instance().current()) {
        titles.append(alert->title());
        AlertPresenter::instance().tapIndex(0);
    }
    return titles;
}

// Three of the five orders are pending: the two marked OFFLINE and the one marked ERROR. The
// orders have 1 + 2 + 1 + 1 + 1 = 6 lines, of which the draft's and the server copy's, 2 in all,
// must be left.
void TestPendingUploadCalls::sendsEachPendingRecordOnce()
{
    // Added first although it must be sent last, so insertion order cannot produce the expected
    // result.
    addOrder(u"ERROR"_s, u"New"_s, u"C-ERROR"_s);
    addOrder(u"OFFLINE"_s, u"New"_s, u"A-OFFLINE"_s, 2);
    addOrder(u"OFFLINE"_s, u"New"_s, u"B-OFFLINE"_s);
    addOrder(u"DRAFT"_s, u"DRAFT"_s, u"D-DRAFT"_s);
    Order copy = addOrder(QString(), u"Shipped"_s, u"E-SERVER"_s);
    copy.setProjectcode(QString());
    runUpload();

    const QList<LoopbackTlsServer::Request> sent = requestsTo("/Services/CreateOrder");
    QCOMPARE(sent.size(), 3);
    // Equal to the count for the order service, so no request went to another path.
    QCOMPARE(m_server->requests().size() - m_requestsBefore, 3);
    // Saved offline first, refused last.
    QCOMPARE(elementText(sent.at(2).body, u"iPadOrderId"_s), u"C-ERROR"_s);
    // Which of the two offline orders comes first is left open.
    QVERIFY(elementText(sent.at(0).body, u"iPadOrderId"_s).endsWith("-OFFLINE"_L1));
    for (const LoopbackTlsServer::Request& request : sent) {
        QCOMPARE(request.header("Content-Type"), "text/html; charset=utf-8"_ba);
        QCOMPARE(request.header("Accept"), "text/html; charset=utf-8"_ba);
        QCOMPARE(request.header("Cookie"), kCookie);
        const QString id = elementText(request.body, u"iPadOrderId"_s);
        // The suffix exists only in the request; the removed references below are without it.
        QCOMPARE(elementText(request.body, u"unique_reference"_s),
                 u"REF-"_s + id + u" - Offline"_s);
        // Lot codes belong to disbursements, as disbursementAndCallReport shows.
        QVERIFY(!request.body.contains("<LotCode>"));
    }
    QStringList removed = m_removed;
    removed.sort();
    QCOMPARE(removed, (QStringList{u"REF-A-OFFLINE"_s, u"REF-B-OFFLINE"_s, u"REF-C-ERROR"_s}));
    QCOMPARE(m_removed.last(), u"REF-C-ERROR"_s);
    QCOMPARE(m_report.removed, 3);
    QVERIFY(pendingIds().isEmpty());
    // The draft and the server copy are not pending and stay.
    QCOMPARE(context().countForFetchRequest(FetchRequest(Order::entityName())), 2);
    // The lines of the removed orders went with them.
    QCOMPARE(context().countForFetchRequest(FetchRequest(OrderLineItem::entityName())), 2);

    // The overlay before each record and at the end.
    QList<Step> records;
    for (const Step& step : std::as_const(m_steps)) {
        if (step.pauseMs == 1000)
            records.append(step);
    }
    QCOMPARE(records.size(), 4); // three records and the final pause
    QCOMPARE(records.at(0).label, u"Connecting"_s);
    // The detail tells how many records are done, so the pause before the second one reads 1 of 3.
    QCOMPARE(records.at(1).detail, u"1 of 3"_s);
    QCOMPARE(records.at(2).detail, u"2 of 3"_s);
    QCOMPARE(records.at(3).label, u"Syncing New Data..."_s);
    QCOMPARE(records.at(3).detail, u"3 of 3"_s);
    const qsizetype progressSteps = std::count_if(m_steps.cbegin(), m_steps.cend(),
                                                  [](const Step& s) { return s.pauseMs == 10; });
    QCOMPARE(progressSteps, 101);

    QCOMPARE(m_reloads, 1);
    // The stamp stored in the user defaults and the one given to the callback must be the same
    // text, for example 2026-03-14 09:00:00.
    QCOMPARE(UserDefaultKeys::lastSyncDate.read().value_or(QString()), m_stamp);
    QVERIFY(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s)
                .match(m_stamp)
                .hasMatch());
    QVERIFY(alertTitles().isEmpty());
}

void TestPendingUploadCalls::refusedReplyKeepsTheOrder_data()
{
    QTest::addColumn<LoopbackTlsServer::Reply>("reply");
    // The page holds brackets with a colon, [12:30], so a search for that pattern alone would take
    // it for a receipt.
    QTest::newRow("login page at 200")
        << answer(200, "<!DOCTYPE html><html><body>[12:30] Log in</body></html>", "text/html");
    // The body is the accepted one; the status alone must refuse it.
    QTest::newRow("status 500") << answer(500, "Order received [SR:1000001]");
    QTest::newRow("empty body") << answer(200, "");
    QTest::newRow("error inside brackets") << answer(200, "[error:1]");
    QTest::newRow("brackets without colon") << answer(200, "[SR1000001]");
    LoopbackTlsServer::Reply drop;
    drop.drop = true;
    QTest::newRow("dropped connection") << drop;
    // No answer ever comes, so only the call's time-out can end this row.
    LoopbackTlsServer::Reply silent;
    silent.silent = true;
    QTest::newRow("time-out") << silent;
}

void TestPendingUploadCalls::refusedReplyKeepsTheOrder()
{
    QFETCH(LoopbackTlsServer::Reply, reply);
    m_server->setReply("/Services/CreateOrder", reply);
    // Keeps the silent row far below the 60 seconds that runUpload waits.
    PendingUpload::setCallTimeout(1500ms);
    addOrder(u"OFFLINE"_s, u"New"_s, u"A"_s, 3);
    runUpload();
    m_server->closeConnections();

    QCOMPARE(pendingIds(), QStringList{u"A"_s});
    QVERIFY(m_removed.isEmpty());
    const QList<Order> stayed = ManagedObject::listAs<Order>(
        context().executeFetchRequest(PendingUpload::pendingListRequest()));
    // A refused order keeps its OFFLINE mark and is not turned into an ERROR one.
    QCOMPARE(stayed.first().projectcode(), u"OFFLINE"_s);
    QCOMPARE(stayed.first().shipping_facilityname(), u"Clinique & Fils A"_s);
    QCOMPARE(stayed.first().toOrderDetails().size(), 3);
    QCOMPARE(alertTitles(), QStringList{u"Upload Not Complete"_s});
    // The stamp and the reload follow whatever the records did.
    QVERIFY(!m_stamp.isEmpty());
    QCOMPARE(m_reloads, 1);
}

// Sends the three kinds of record in one run, each to its own service, with the call report
// failing between two accepted ones.
void TestPendingUploadCalls::disbursementAndCallReport()
{
    m_server->setReply("/CreateCallReport", answer(500, "failure"));
    addOrder(u"OFFLINE"_s, u"Disbursement"_s, u"A-DISB"_s, 2);
    Order report = addOrder(u"OFFLINE"_s, u"CallReport"_s, u"B-CR"_s, 0);
    // The byte 0x01 is not allowed in XML 1.0, so an equal request body shows that the stored
    // bytes were sent without being parsed or rebuilt.
    report.setStored_xml("<CallReport>\x01 as stored</CallReport>"_ba);
    addOrder(u"OFFLINE"_s, u"New"_s, u"C-ORDER"_s);
    int badges = 0;
    PendingUpload::Host host;
    host.updateSyncBadge = [&] { ++badges; };
    runUpload(host);

    const QList<LoopbackTlsServer::Request> disbursements =
        requestsTo("/Services/CreateDisbursement");
    QCOMPARE(disbursements.size(), 1);
    // One lot code for each of the two lines.
    QCOMPARE(disbursements.first().body.count("<LotCode>"), 2);
    const QList<LoopbackTlsServer::Request> reports = requestsTo("/CreateCallReport");
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().body, "<CallReport>\x01 as stored</CallReport>"_ba);
    QCOMPARE(reports.first().header("Content-Type"), "text/html; charset=utf-8"_ba);
    // The upload went on after the call report's failure.
    QCOMPARE(requestsTo("/Services/CreateOrder").size(), 1);
    QCOMPARE(pendingIds(), QStringList{u"B-CR"_s});
    QCOMPARE(m_report.serverErrors, 1);
    QCOMPARE(badges, 2); // after the server error, and at the end
    // The call report's failure raises its own alert before the closing one. A refused order, even
    // at status 500, raises just the closing one.
    QCOMPARE(alertTitles(), (QStringList{u"Error Contacting Server"_s, u"Upload Not Complete"_s}));
}

void TestPendingUploadCalls::goingOfflineSkipsTheRest()
{
    addOrder(u"OFFLINE"_s, u"New"_s, u"A"_s);
    addOrder(u"OFFLINE"_s, u"New"_s, u"B"_s);
    addOrder(u"ERROR"_s, u"New"_s, u"C"_s);
    int checks = 0;
    PendingUpload::Host host;
    // True for the first record and false from then on. The upload asks again before each record,
    // hence three checks for one request.
    host.deepReachable = [&] { return ++checks == 1; };
    runUpload(host);
    QCOMPARE(requestsTo("/Services/CreateOrder").size(), 1);
    QCOMPARE(checks, 3);
    QCOMPARE(m_report.notSent, 2);
    QCOMPARE(pendingIds().size(), 2);
    // The reload still follows when records were skipped.
    QCOMPARE(m_reloads, 1);
    QCOMPARE(alertTitles(), QStringList{u"Upload Not Complete"_s});
}

void TestPendingUploadCalls::orderSavedDuringTheUploadWaits()
{
    addOrder(u"OFFLINE"_s, u"New"_s, u"A"_s);
    // By the first pause the upload has already fetched its list, so this order has to wait for
    // the next run.
    m_onFirstPause = [this] {
        addOrder(u"OFFLINE"_s, u"New"_s, u"0-SAVED-DURING"_s);
        QVERIFY(context().save());
    };
    runUpload();
    const QList<LoopbackTlsServer::Request> sent = requestsTo("/Services/CreateOrder");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(elementText(sent.first().body, u"iPadOrderId"_s), u"A"_s);
    QCOMPARE(pendingIds(), QStringList{u"0-SAVED-DURING"_s});
    QCOMPARE(m_report.pending, 1);
}

void TestPendingUploadCalls::acceptedWithoutItsReferenceStays()
{
    Order order = addOrder(u"OFFLINE"_s, u"New"_s, u"A"_s);
    // Removal goes by the unique reference. Without one the accepted order cannot be named for
    // removal, so it stays pending although the server took it.
    order.setUnique_reference(QString());
    runUpload();
    QCOMPARE(m_report.accepted, 1);
    QVERIFY(m_removed.isEmpty());
    QCOMPARE(pendingIds(), QStringList{u"A"_s});
}

QTEST_MAIN(TestPendingUploadCalls)
#include "tst_PendingUpload.moc"
