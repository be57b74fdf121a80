#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "hcp/OrderHistory.h"
#include "login/PasswordRecovery.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reports/MEMenuViewController.h"
#include "request_form/OrderSubmission.h"
#include "request_form/RequestCompletion.h"
#include "security/DataFileContainer.h"
#include "store/ActiveOrder.h"
#include "store/HealthCareProfessional.h"
#include "store/Order.h"
#include "store/OrderLineItem.h"
#include "store/OrderVocabulary.h"
#include "store/PendingOrders.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/FormRequestMaker.h"
#include "support/PendingOrderMaker.h"
#include "support/SignedInApplication.h"
#include "support/SyncSession.h"
#include "sync/AllocationRefresh.h"
#include "sync/PendingUpload.h"
#include "sync/ReferenceDataLoad.h"
#include "sync/SyncViewController_iPad.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Every reply kind the back end can script that the application must survive, by its fault
// text, with what the application's judge of a JSON reply makes of it.
enum class Judged { NoReply, EndedSession, Empty, Data };

struct ReplyKind
{
    const char* name;
    const char* fault;
    Judged judged;
};

constexpr ReplyKind kReplyKinds[] = {
    {"HTML at 200", "html", Judged::EndedSession},
    {"500", "status:500", Judged::NoReply},
    {"401", "status:401", Judged::NoReply},
    {"[]", "empty-array", Judged::Empty},
    {"{}", "empty-object", Judged::Empty},
    {"null", "null", Judged::EndedSession},
    {"truncated", "truncated", Judged::EndedSession},
    {"wrong top-level kind", "wrong-kind", Judged::Data},
    {"wrong types inside rows", "wrong-types", Judged::Data},
    {"a 10 MB text", "long-text", Judged::Data},
    {"1,000-deep nesting", "deep", Judged::Data},
    {"no answer", "hang", Judged::NoReply},
    {"dropped after handling", "drop", Judged::NoReply},
};

// The wait of each call in this test: a reply that never comes must end it within a second more.
constexpr std::chrono::milliseconds kCallTimeout = 1500ms;
constexpr qint64 kSlack = 1000;

// Who calls a service: the load (the Sync screen's "Reload"), the upload (its synchronisation
// with an order waiting), a report screen, an account routine, or the request form and the HCP
// screen it starts from (the submission, the allocations by HCP, the HCP's online orders).
enum class Caller { Load, Upload, Report, SignIn, Recovery, Form };

struct Service
{
    Caller caller;
    QString path;
    int reportRow = -1; // the report menu's row
};

QList<Service> services()
{
    QList<Service> list;
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        // The last step populates the store from the files; it calls no service.
        if (item.kind != QLatin1String(ReferenceDataLoad::populatingClient))
            list.append({Caller::Load, item.path});
    }
    list.append({Caller::Upload, u"Services/CreateOrder"_s});
    list.append({Caller::Report, u"Services/GetUsageReportData"_s, 0});
    list.append({Caller::Report, u"Services/GetTeamReport"_s, 2});
    list.append({Caller::Report, u"Services/OrderDetailsByProductReport"_s, 3});
    list.append({Caller::SignIn, u"/Account/SignIn"_s});
    list.append({Caller::Recovery, u"/Account/ForgotPassword"_s});
    list.append({Caller::Form, u"Services/CreateOrder"_s});
    list.append({Caller::Form, u"Services/CreateDisbursement"_s});
    list.append({Caller::Form, QLatin1String(OrderHistory::polOrdersPath)});
    list.append({Caller::Form, QLatin1String(AllocationRefresh::byHcpPath)});
    return list;
}

// The services that answer text, not JSON: a reshaping fault leaves their answer as it is.
bool answersText(const Service& service)
{
    return service.caller == Caller::Upload || service.caller == Caller::SignIn ||
           service.caller == Caller::Recovery ||
           (service.caller == Caller::Form && service.path.startsWith(u"Services/Create"_s));
}

// The data file kind the load writes a service's reply to (none for the other callers).
QString kindOf(const QString& path)
{
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        if (item.path == path)
            return item.kind;
    }
    return {};
}

bool waitsForNothing(const QString& fault)
{
    return fault == "hang"_L1 || fault == "drop"_L1;
}

} // namespace

Q_DECLARE_METATYPE(Caller)

// Every scriptable bad reply to every service the application calls, through the routine that
// calls it, against the development back end over TLS: no crash, every wait ended within its
// time-out and a second, the message of the outcome, and on a failure the stored rows, the data
// files and the orders waiting for upload as they were.
class tst_BadReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The load's services in two halves, each its own ctest test.
    void load_data() { rows(Caller::Load, 0, 6); }
    void load();
    void loadLate_data() { rows(Caller::Load, 6, 100); }
    void loadLate() { load(); }
    void upload_data() { rows(Caller::Upload); }
    void upload();
    void reports_data() { rows(Caller::Report); }
    void reports();
    void account_data();
    void account();
    void form_data() { rows(Caller::Form); }
    void form();

private:
    struct Snapshot
    {
        QMap<QString, qint64> counts;
        QMap<QString, QByteArray> contentSums; // of each data file's plain content
        QMap<QString, QByteArray> fileSums;    // of each data file's bytes
        QStringList pending;
    };
    // The same rows and the same orders waiting; the data files from the failed service (its
    // kind) on hold the same data, the failed service's file not even rewritten. A failed load
    // has written the files of the services that answered before it afresh.
    void verifyUnchanged(const Snapshot& before, const QString& failedKind = {}) const;

    // The rows of the services of one caller (those at positions first to last - 1 among them).
    static void rows(Caller caller, int first = 0, int last = 100);
    bool ensureSignedIn();
    ManagedObjectContext* context() const { return m_session->app()->managedObjectContext(); }
    Snapshot snapshot() const;
    QStringList pendingIds() const;
    // The alert titles and texts shown while work runs, in order.
    QStringList alertsDuring(const std::function<void()>& work) const;

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_session;
    SyncViewController_iPad* m_screen = nullptr;
};

void tst_BadReplies::rows(Caller caller, int first, int last)
{
    QTest::addColumn<Caller>("caller");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("reportRow");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("judged");
    QTest::addColumn<bool>("text");
    int position = -1;
    for (const Service& service : services()) {
        if (service.caller != caller)
            continue;
        ++position;
        if (position < first || position >= last)
            continue;
        int index = -1;
        for (const ReplyKind& kind : kReplyKinds) {
            ++index;
            // Each case of the load is a whole reload: the run that CI makes gives the first
            // service every kind and every other service a quarter of them, in rotation, so
            // every kind reaches three services or more; KESTROVA_BAD_REPLIES_ALL=1 runs them all.
            if (caller == Caller::Load && position > 0 && (position + index) % 4 != 0 &&
                qEnvironmentVariableIntValue("KESTROVA_BAD_REPLIES_ALL") == 0)
                continue;
            QTest::addRow("%s, %s", qPrintable(service.path.section(u'/', -1)), kind.name)
                << service.caller << service.path << service.reportRow
                << QString::fromLatin1(kind.fault) << int(kind.judged) << answersText(service);
        }
    }
}

void tst_BadReplies::account_data()
{
    rows(Caller::SignIn);
    for (const Service& service : services()) {
        if (service.caller != Caller::Recovery)
            continue;
        for (const ReplyKind& kind : kReplyKinds)
            QTest::addRow("%s, %s", qPrintable(service.path.section(u'/', -1)), kind.name)
                << service.caller << service.path << service.reportRow
                << QString::fromLatin1(kind.fault) << int(kind.judged) << true;
    }
}

void tst_BadReplies::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    SyncSession::useShortProbeWaits();
    // The upload's pauses are not what is tested here; its calls get the short wait.
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});
    PendingUpload::setCallTimeout(kCallTimeout);
    OrderSubmission::setCallTimeout(kCallTimeout);
    AllocationRefresh::setCallTimeout(kCallTimeout);
}

void tst_BadReplies::init()
{
    QVERIFY(m_server->clearFaults());
}

void tst_BadReplies::cleanup()
{
    if (m_screen != nullptr)
        SyncSession::waitForLoad(m_screen);
    QVERIFY(m_server->clearFaults());
    MessageBar::dismiss();
    AlertPresenter::instance().reset();
}

void tst_BadReplies::cleanupTestCase()
{
    PendingUpload::setCallTimeout(0ms);
    OrderSubmission::setCallTimeout(0ms);
    AllocationRefresh::setCallTimeout(0ms);
    m_screen = nullptr;
    m_session.reset();
}

bool tst_BadReplies::ensureSignedIn()
{
    if (m_session)
        return true;
    m_session = std::make_unique<SignedInApplication>(*m_server);
    if (!m_session->start())
        return false;
    m_screen = SyncSession::showSyncTab(m_session->harness());
    if (m_screen == nullptr)
        return false;
    QTest::qWait(50);
    AlertPresenter::instance().reset(); // the first-load prompt
    m_screen->load.timeout = kCallTimeout;
    if (!SyncSession::reload(m_screen))
        return false;
    AlertPresenter::instance().reset();
    // An order waiting for upload through every case: none of them may lose it.
    const Order waiting = PendingOrderMaker::offlineOrder(*context(), 1, 2);
    return !waiting.isNull() && context()->save();
}

QStringList tst_BadReplies::pendingIds() const
{
    QStringList ids;
    for (const Order& order : ManagedObject::listAs<Order>(
             context()->executeFetchRequest(PendingOrders::fetchRequest())))
        ids.append(order.iPadOrderId());
    ids.sort();
    return ids;
}

tst_BadReplies::Snapshot tst_BadReplies::snapshot() const
{
    Snapshot s;
    for (const QString& entity :
         {u"HealthCareProfessional"_s, u"Order"_s, u"OrderLineItem"_s, u"Product"_s,
          u"Allocation"_s, u"AllocationHeader"_s, u"Rep"_s, u"Territory"_s, u"TerritoryFSA"_s,
          u"RepInventory"_s, u"ClientInfo"_s})
        s.counts.insert(entity, context()->countForFetchRequest(FetchRequest(entity)));
    const QString passPhrase = m_session->app()->storagePivot.value_or(QString());
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        QFile file(DataFileContainer::dataFilePath(item.kind));
        if (file.open(QIODevice::ReadOnly))
            s.fileSums.insert(item.kind,
                              QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
        if (const std::optional<QByteArray> plain =
                DataFileContainer::readDataFile(item.kind, passPhrase))
            s.contentSums.insert(item.kind,
                                 QCryptographicHash::hash(*plain, QCryptographicHash::Sha256));
    }
    s.pending = pendingIds();
    return s;
}

void tst_BadReplies::verifyUnchanged(const Snapshot& before, const QString& failedKind) const
{
    const Snapshot now = snapshot();
    QCOMPARE(now.counts, before.counts);
    QCOMPARE(now.contentSums.keys(), before.contentSums.keys());
    // The files from the failed service on, in the load's order (every file for the other
    // callers).
    bool reached = failedKind.isEmpty();
    for (const ReferenceDataLoad::Item& item : ReferenceDataLoad::items(true)) {
        reached = reached || item.kind == failedKind;
        if (reached)
            QVERIFY2(now.contentSums.value(item.kind) == before.contentSums.value(item.kind),
                     qPrintable(item.kind));
    }
    QCOMPARE(now.pending, before.pending);
    if (!failedKind.isEmpty())
        QCOMPARE(now.fileSums.value(failedKind), before.fileSums.value(failedKind));
}

QStringList tst_BadReplies::alertsDuring(const std::function<void()>& work) const
{
    QStringList texts;
    QObject watcher;
    QObject::connect(&AlertPresenter::instance(), &AlertPresenter::alertShown, &watcher,
                     [&texts](AlertController* alert) {
                         texts.append(alert->title());
                         texts.append(alert->message());
                     });
    work();
    return texts;
}

void tst_BadReplies::load()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(int, judged);
    QVERIFY(ensureSignedIn());
    const Snapshot before = snapshot();
    QVERIFY(m_server->setFault(path, fault));

    QElapsedTimer clock;
    clock.start();
    bool ended = false;
    const QStringList alerts = alertsDuring([&] { ended = SyncSession::reload(m_screen); });
    QVERIFY(ended);
    QVERIFY(m_session->harness().window()->isVisible());
    // A reply that never comes ends that service's wait; the services before it answered.
    if (waitsForNothing(fault))
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_server->clearFaults());

    switch (Judged(judged)) {
    case Judged::NoReply:
        QCOMPARE(alerts.value(0), u"INTERRUPTED CONNECTION"_s);
        verifyUnchanged(before, kindOf(path));
        break;
    case Judged::EndedSession:
        QCOMPARE(alerts.value(0), u"Ended Session"_s);
        verifyUnchanged(before, kindOf(path));
        break;
    case Judged::Empty:
    case Judged::Data:
        // Imported as far as the data goes: at most the load's own error list, never a lost
        // order waiting for upload.
        QVERIFY2(alerts.isEmpty() || (alerts.value(0) == u"Error"_s &&
                                      alerts.value(1).startsWith(u"An error has ocurred: "_s)),
                 qPrintable(alerts.join(u" | "_s)));
        break;
    }
    QCOMPARE(pendingIds(), before.pending);
}

void tst_BadReplies::upload()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(int, judged);
    QFETCH(bool, text);
    QVERIFY(ensureSignedIn());
    const Order order = PendingOrderMaker::offlineOrder(*context(), 0, 2);
    QVERIFY(!order.isNull());
    const QString id = order.iPadOrderId();
    QVERIFY(context()->save());
    const QStringList waiting = pendingIds();
    QVERIFY(m_server->setFault(path, fault));

    QElapsedTimer clock;
    clock.start();
    const QStringList alerts = alertsDuring([&] {
        m_screen->executeSyncingProcess();
        QVERIFY(SyncSession::waitForLoad(m_screen, 120000));
    });
    QVERIFY(m_session->harness().window()->isVisible());
    // Two orders, each waiting at most its time-out and a second; the load after them answers.
    if (waitsForNothing(fault))
        QVERIFY2(clock.elapsed() < 2 * (kCallTimeout.count() + kSlack) + 15000,
                 qPrintable(QString::number(clock.elapsed())));

    // A reshaping fault leaves a text answer as it is: those orders were accepted.
    const bool accepted =
        text && Judged(judged) == Judged::Data && fault != "long-text"_L1 && fault != "deep"_L1;
    if (accepted) {
        QVERIFY(pendingIds().isEmpty());
    } else {
        QCOMPARE(pendingIds(), waiting);
        QVERIFY2(alerts.contains(u"Upload Not Complete"_s), qPrintable(alerts.join(u" | "_s)));
        // This case's order leaves; the one waiting through every case stays.
        QVERIFY(m_server->clearFaults());
        for (ManagedObject row : context()->executeFetchRequest(PendingOrders::fetchRequest())) {
            if (Order(row).iPadOrderId() == id)
                context()->deleteObject(row);
        }
        QVERIFY(context()->save());
    }
}

void tst_BadReplies::reports()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(int, reportRow);
    QFETCH(int, judged);
    // The report calls wait their full minute for an answer that never comes.
    if (fault == "hang"_L1 && qEnvironmentVariableIntValue("KESTROVA_LONG_WAITS") == 0)
        QSKIP("the report call's one-minute wait runs with KESTROVA_LONG_WAITS=1");
    QVERIFY(ensureSignedIn());
    const Snapshot before = snapshot();
    QVERIFY(m_server->setFault(path, fault));
    StatusOverlay::clearHistory();
    MessageBar::dismiss();

    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    reports->popToRootViewControllerAnimated(false);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    QVERIFY(menu != nullptr);
    QElapsedTimer clock;
    clock.start();
    const QStringList alerts =
        alertsDuring([&] { QTest::mouseClick(menu->rowCells().at(reportRow), Qt::LeftButton); });
    QVERIFY(SignedInApplication::top(reports) != menu);
    const qint64 wait = std::chrono::milliseconds(ServiceRequest::callTimeout).count();
    QVERIFY2(clock.elapsed() < (fault == "hang"_L1 ? wait + kSlack : 5000),
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_session->harness().window()->isVisible());
    const QStringList overlay = StatusOverlay::history();

    const QString last = overlay.value(overlay.size() - 1);
    if (path.endsWith(u"OrderDetailsByProductReport"_s)) {
        // The facility report: a failed call is the error bar, another status shows nothing,
        // any 200 answer shows the records it holds ("No Records Found!" for none).
        QCOMPARE(alerts, QStringList());
        if (waitsForNothing(fault)) {
            QVERIFY(MessageBar::isVisible());
            QCOMPARE(MessageBar::title(), u"Error"_s);
        } else if (Judged(judged) == Judged::NoReply)
            QVERIFY2(!overlay.contains(u"No Records Found!"_s), qPrintable(overlay.join(u", "_s)));
        else if (Judged(judged) != Judged::Data)
            QCOMPARE(last, u"No Records Found!"_s);
    } else {
        // The usage and team reports read an array: an answer that is not one is the page a
        // lost session gives; no answer is "No Records Found!" without that alert.
        switch (Judged(judged)) {
        case Judged::NoReply:
            QCOMPARE(alerts, QStringList());
            QCOMPARE(last, u"No Records Found!"_s);
            break;
        case Judged::EndedSession:
        case Judged::Empty:
            QCOMPARE(alerts.value(0), u"Ended Session"_s);
            break;
        case Judged::Data:
            // Rows it cannot read are left out; the alert, if any, is the session's.
            QVERIFY2(alerts.isEmpty() || alerts.value(0) == u"Ended Session"_s,
                     qPrintable(alerts.join(u" | "_s)));
            break;
        }
    }
    verifyUnchanged(before);
    reports->popToRootViewControllerAnimated(false);
}

void tst_BadReplies::account()
{
    QFETCH(Caller, caller);
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(int, judged);
    QVERIFY(ensureSignedIn());
    QVERIFY(m_server->setFault(path, fault));
    const Snapshot before = snapshot();
    QElapsedTimer clock;
    clock.start();

    if (caller == Caller::Recovery) {
        const PasswordRecovery::Recovery input{u"Anna"_s, u"Lefebvre"_s, u"repa1@example.com"_s};
        NetworkRequest request = PasswordRecovery::request(ServiceRequest::globalBaseUrl(), input);
        request.setTimeout(kCallTimeout);
        const PasswordRecovery::Outcome outcome =
            PasswordRecovery::classify(NetworkSession::sendSynchronousDataTaskWithRequest(request));
        QVERIFY(clock.elapsed() < kCallTimeout.count() + kSlack);
        // Only the back end's own words count: a status other than 200 or no answer fails; an
        // answer kept as it is, or cut short after its words, reads as the back end said;
        // anything else is unknown.
        const bool wordsKept =
            fault == "truncated"_L1 ||
            (Judged(judged) == Judged::Data && fault != "long-text"_L1 && fault != "deep"_L1);
        if (Judged(judged) == Judged::NoReply)
            QCOMPARE(outcome, PasswordRecovery::Outcome::Failed);
        else if (wordsKept)
            QVERIFY(outcome != PasswordRecovery::Outcome::Failed);
        else
            QCOMPARE(outcome, PasswordRecovery::Outcome::UnknownResponse);
        QVERIFY(!PasswordRecovery::message(outcome).title.isEmpty());
        verifyUnchanged(before);
        return;
    }

    // The sign-in waits its full minute for an answer that never comes.
    if (fault == "hang"_L1 && qEnvironmentVariableIntValue("KESTROVA_LONG_WAITS") == 0)
        QSKIP("the sign-in's one-minute wait runs with KESTROVA_LONG_WAITS=1");
    // Sign-in: a fresh start at the login screen, the stored data of the earlier sign-in kept.
    ApplicationHarness& harness = m_session->harness();
    harness.start();
    m_screen = nullptr;
    QTest::qWait(50);
    bool signedIn = false;
    const QStringList alerts =
        alertsDuring([&] { signedIn = SyncSession::signIn(harness, u"repa1"_s, u"Demo-repa1"_s); });
    QVERIFY(m_session->harness().window()->isVisible());
    QVERIFY2(clock.elapsed() < 60000 + kSlack, qPrintable(QString::number(clock.elapsed())));
    const bool reshapedOnly =
        Judged(judged) == Judged::Data && fault != "long-text"_L1 && fault != "deep"_L1;
    if (reshapedOnly) {
        QVERIFY(signedIn);
    } else if (Judged(judged) == Judged::NoReply) {
        QVERIFY(!signedIn);
        QCOMPARE(alerts.mid(0, 2), (QStringList{u"Error!"_s, u"Connection is not available"_s}));
    } else {
        // An answer without the back end's word is a refused sign-in.
        QVERIFY(!signedIn);
        QCOMPARE(alerts.value(0), u"Invalid Login"_s);
    }
    verifyUnchanged(before);
    // The next case starts signed in again.
    QVERIFY(m_server->clearFaults());
    AlertPresenter::instance().reset();
    if (!signedIn)
        QVERIFY(SyncSession::signIn(harness, u"repa1"_s, u"Demo-repa1"_s));
    m_screen = SyncSession::showSyncTab(harness);
    QVERIFY(m_screen != nullptr);
    QTest::qWait(50);
    AlertPresenter::instance().reset();
    m_screen->load.timeout = kCallTimeout;
}

void tst_BadReplies::form()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(int, judged);
    QFETCH(bool, text);
    QVERIFY(ensureSignedIn());
    AppDelegate* app = m_session->app();
    const HealthCareProfessional hcp(
        context()
            ->executeFetchRequest(FetchRequest(HealthCareProfessional::entityName()))
            .value(0));
    QVERIFY(!hcp.isNull());
    std::optional<RequestCompletion::Request> request;
    const bool submission = path.startsWith(u"Services/Create"_s);
    const bool disbursement = path.endsWith(u"Disbursement"_s);
    if (submission) {
        request = FormRequestMaker::request(*app);
        QVERIFY(request.has_value());
        request->inputs.disbursement = disbursement;
        for (ActiveOrder& line : request->lines)
            line.setProductlotnumber(u"LOT-1"_s); // a disbursement names the lots it draws on
    }
    const Snapshot before = snapshot();
    QVERIFY(m_server->setFault(path, fault));
    MessageBar::dismiss();

    QElapsedTimer clock;
    clock.start();
    RequestCompletion::Result result;
    OrderHistory::Result history;
    AllocationRefresh::Outcome refreshed = AllocationRefresh::Outcome::NoReply;
    const QStringList alerts = alertsDuring([&] {
        if (submission) {
            result = RequestCompletion::done(*context(), *request, true);
            RequestCompletion::showMessage(result);
        } else if (path == QLatin1String(OrderHistory::polOrdersPath)) {
            NetworkRequest call =
                OrderHistory::request(OrderHistory::Kind::PolOrders,
                                      ServiceRequest::globalBaseUrl(), hcp.identitymanagerid());
            call.setTimeout(kCallTimeout);
            history = OrderHistory::judge(NetworkSession::sendSynchronousDataTaskWithRequest(call),
                                          Clock::now(), Clock::timeZone());
        } else {
            app->globalClientOptionAllocationByHcp = u"YES"_s;
            refreshed = AllocationRefresh::getAllocationDetailData(
                m_screen, AllocationRefresh::Option::hcpDetail(hcp.shiptoaddressid()));
            app->globalClientOptionAllocationByHcp = u"NO"_s;
        }
    });
    // A reply that never comes ends the call's wait; one that comes, however long, is read.
    QVERIFY2(clock.elapsed() < (waitsForNothing(fault) ? kCallTimeout.count() + kSlack : 15000),
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(m_session->harness().window()->isVisible());
    QVERIFY(m_server->clearFaults());

    if (submission) {
        // Stored whatever the answer: taken (the back end's words kept) or waiting to be sent
        // again, with the message that says which.
        const bool accepted =
            text && Judged(judged) == Judged::Data && fault != "long-text"_L1 && fault != "deep"_L1;
        QCOMPARE(result.ending, RequestCompletion::Ending::Closed);
        QVERIFY(result.sent);
        QVERIFY(result.storage.stored);
        const Order stored = result.storage.order;
        QStringList waiting = before.pending;
        if (accepted) {
            QCOMPARE(stored.projectcode(), OrderVocabulary::projectCodeTemp());
            QCOMPARE(MessageBar::title(), u"Success"_s);
        } else {
            QCOMPARE(stored.projectcode(), OrderVocabulary::projectCodeError());
            QCOMPARE(MessageBar::subtitle(),
                     u"Server could not be contacted.  Order has been saved to Offline Mode and "
                     u"can be submitted at a later time"_s);
            waiting.append(stored.iPadOrderId());
            waiting.sort();
        }
        QCOMPARE(stored.toOrderDetails().size(), 2);
        QCOMPARE(pendingIds(), waiting);
        // The next case starts with the one order waiting through every case.
        QVERIFY(context()->deleteObject(stored));
        QVERIFY(context()->deleteObjects(
            context()->executeFetchRequest(FetchRequest(ActiveOrder::entityName()))));
        QVERIFY(context()->save());
        return;
    }
    if (path == QLatin1String(OrderHistory::polOrdersPath)) {
        switch (Judged(judged)) {
        case Judged::NoReply:
        case Judged::Empty:
            QCOMPARE(history.outcome, OrderHistory::Outcome::NoData);
            break;
        case Judged::EndedSession:
            QCOMPARE(history.outcome, OrderHistory::Outcome::EndedSession);
            break;
        case Judged::Data:
            QVERIFY(history.outcome != OrderHistory::Outcome::EndedSession);
            break;
        }
        verifyUnchanged(before);
        return;
    }
    // The allocations by HCP: replaced only by a usable reply, else kept as they were.
    switch (Judged(judged)) {
    case Judged::NoReply:
        QCOMPARE(refreshed, AllocationRefresh::Outcome::NoReply);
        QCOMPARE(alerts, QStringList());
        verifyUnchanged(before);
        break;
    case Judged::EndedSession:
        QCOMPARE(refreshed, AllocationRefresh::Outcome::EndedSession);
        QCOMPARE(alerts.value(0), u"Ended Session"_s);
        verifyUnchanged(before);
        break;
    case Judged::Empty:
        QCOMPARE(refreshed, AllocationRefresh::Outcome::NotUsable);
        verifyUnchanged(before);
        break;
    case Judged::Data:
        QVERIFY(refreshed != AllocationRefresh::Outcome::NoReply &&
                refreshed != AllocationRefresh::Outcome::StoreFailed);
        QCOMPARE(pendingIds(), before.pending);
        break;
    }
}

QTEST_MAIN(tst_BadReplies)
#include "tst_BadReplies.moc"
