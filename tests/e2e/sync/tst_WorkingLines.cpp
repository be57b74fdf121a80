/*
 * Calls the allocation refresh and the line preparation directly, with a loopback TLS server
 * giving the reply set for each service path. Certificates and server are made once, while init()
 * builds a new sandbox, application and window and stores the allocations OLD-1 and OLD-2, whose
 * presence afterwards tells a kept store from a replaced one. A test sets the reply, makes the
 * call and reads the store straight after it, so both calls must have finished with the store when
 * they return.
 */
#include "LoopbackTlsServer.h"
#include "TestCertificates.h"

#include "app/AppDelegate.h"
#include "app/ServiceAddress.h"
#include "app/UserDefaultKeys.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/Window.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "support/TestSandbox.h"
#include "sync/WorkingLines.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// Lets a Reply travel in a QVariant, as the columns of a data table and QFETCH require; the macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(LoopbackTlsServer::Reply)

namespace {

// Two cookies in one header value. init() supplies it in place of a sign-in, and refreshReplaces()
// checks that it arrives unchanged.
const QByteArray kCookie = "ASP.NET_SessionId=s1; .ASPXAUTH=a1"_ba;

LoopbackTlsServer::Reply answer(int status, const QByteArray& body,
                                const QByteArray& type = "application/json"_ba)
{
    LoopbackTlsServer::Reply reply;
    reply.status = status;
    reply.headers = {{"Content-Type"_ba, type}};
    reply.body = body;
    return reply;
}

LoopbackTlsServer::Reply dropped()
{
    LoopbackTlsServer::Reply reply;
    reply.drop = true;
    return reply;
}

// P1 is both an available order item and an allocation. P9 has an allocation but no order item and
// no EntityName, and the tests expect P1 alone to be stored.
const QByteArray kFresh = R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"P1"}],
    "Allocations":[{"TerritoryId":"T1","EntityName":"Nord","ProductId":"P1",
                    "AvailableAllocation":8},
                   {"TerritoryId":"T1","ProductId":"P9","AvailableAllocation":3}]}]})"_ba;

} // namespace

// The allocation refresh and the preparation of the working lines against a scripted server:
// what is sent, what each reply leaves in the store and on screen.
class TestWorkingLinesCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refreshReplaces_data();
    void refreshReplaces();
    void byHcpRequest();
    void preparationUnderTheOverlay();

private:
    ManagedObjectContext& context() { return *m_app->managedObjectContext(); }
    QStringList allocationProducts();
    QStringList lineProducts();

    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<LoopbackTlsServer> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
};

void TestWorkingLinesCalls::initTestCase()
{
    m_certificates = std::make_unique<TestCertificates>();
    QVERIFY2(m_certificates->isValid(), qPrintable(m_certificates->error()));
    m_server = std::make_unique<LoopbackTlsServer>(m_certificates->certificateFile(u"loopback"_s),
                                                   m_certificates->keyFile(u"loopback"_s));
    QVERIFY(m_server->isListening());
}

void TestWorkingLinesCalls::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    // The settings are written before the application is created, so that its launch already finds
    // the test's certificate authority, the loopback address and the forced network status.
    settings.setValue(QLatin1String(NetworkSession::caCertificatesKey),
                      m_certificates->trustedCaFile());
    settings.setValue(QLatin1String(ServiceAddress::productionBaseUrlKey), m_server->baseUrl());
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    settings.setValue(QLatin1String(ReachabilityMonitor::forcedStatusKey), u"2"_s);
    // The address is kept in two places, the installation setting above and this user default;
    // both must name the loopback server.
    UserDefaultKeys::globalBaseUrl.write(m_server->baseUrl());
    ServiceRequest::setCookieProvider([] { return QString::fromUtf8(kCookie); });
    m_app = std::make_unique<AppDelegate>();
    m_app->applicationDidFinishLaunching();
    m_window = std::make_unique<Window>();
    m_app->window = m_window.get();
    m_window->show();

    for (const char* product : {"OLD-1", "OLD-2"}) {
        Allocation row(context().insertNewObject(Allocation::entityName()));
        row.setProductid(QLatin1String(product));
        row.setAvail_allocation(qint64(2));
    }
    QVERIFY(context().save());
}

void TestWorkingLinesCalls::cleanup()
{
    // The alert, the overlay and the cookie provider are static and would otherwise carry over
    // into the next test.
    AlertPresenter::instance().reset();
    StatusOverlay::dismiss();
    m_server->closeConnections();
    ServiceRequest::setCookieProvider(nullptr);
    // The application holds a plain pointer to the window, so it goes before the window, and the
    // sandbox goes after both.
    m_app.reset();
    m_window.reset();
    m_sandbox.reset();
}

// Not sorted: the expected lists follow the order in which the store returns the rows, OLD-1
// before OLD-2.
QStringList TestWorkingLinesCalls::allocationProducts()
{
    QStringList products;
    for (const Allocation& row : ManagedObject::listAs<Allocation>(
             context().executeFetchRequest(FetchRequest(Allocation::entityName()))))
        products.append(row.productid());
    return products;
}

QStringList TestWorkingLinesCalls::lineProducts()
{
    QStringList products;
    for (const ActiveOrder& row : ManagedObject::listAs<ActiveOrder>(
             context().executeFetchRequest(FetchRequest(ActiveOrder::entityName()))))
        products.append(row.productid());
    return products;
}

void TestWorkingLinesCalls::refreshReplaces_data()
{
    QTest::addColumn<LoopbackTlsServer::Reply>("reply");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("alert");
    const QStringList old{u"OLD-1"_s, u"OLD-2"_s};
    QTest::newRow("fresh allocations") << answer(200, kFresh) << QStringList{u"P1"_s} << QString();
    // The body is a good one on purpose: a refresh that overlooked the status would store P1 and
    // fail the row.
    QTest::newRow("status 500 keeps the rows") << answer(500, kFresh) << old << QString();
    QTest::newRow("login page keeps the rows, session ended")
        << answer(200, "<!DOCTYPE html><html><body>Log in</body></html>", "text/html") << old
        << u"Ended Session"_s;
    QTest::newRow("dropped connection keeps the rows") << dropped() << old << QString();
    // An empty list is still a valid answer, so unlike the failures above it removes the old rows,
    // and an alert tells the user.
    QTest::newRow("no territories")
        << answer(200, R"({"Territories":[]})") << QStringList() << u"No territories defined"_s;
}

void TestWorkingLinesCalls::refreshReplaces()
{
    QFETCH(LoopbackTlsServer::Reply, reply);
    QFETCH(QStringList, rows);
    QFETCH(QString, alert);
    m_server->setReply("/Services/GetAllocationByRepId", reply);
    AllocationRefresh::getAllocationDetailData(nullptr, AllocationRefresh::Option::orderList());
    QCOMPARE(allocationProducts(), rows);
    AlertController* shown = AlertPresenter::instance().current();
    // No alert counts as an empty title, which is what the rows with QString() expect.
    QCOMPARE(shown ? shown->title() : QString(), alert);

    const LoopbackTlsServer::Request sent = m_server->requests().constLast();
    QCOMPARE(sent.method, "POST"_ba);
    QCOMPARE(sent.header("Content-Type"), "application/json"_ba);
    QCOMPARE(sent.header("Cookie"), kCookie);
    // The request is a POST that declares JSON and yet carries no body; byHcpRequest() covers the
    // one that does.
    QVERIFY(sent.body.isEmpty());
}

void TestWorkingLinesCalls::byHcpRequest()
{
    m_server->setReply("/Services/GetAllocationByRepAndHcpId", answer(200, kFresh));
    // This option, together with an hcp id, leads to the other service.
    // preparationUnderTheOverlay() also passes an id but leaves the option alone, and there the
    // reply is set for the service by rep.
    m_app->globalClientOptionAllocationByHcp = u"YES"_s;
    AllocationRefresh::getAllocationDetailData(nullptr,
                                               AllocationRefresh::Option::hcpDetail(u"SA-20001"_s));
    const LoopbackTlsServer::Request sent = m_server->requests().constLast();
    QCOMPARE(sent.target, "/Services/GetAllocationByRepAndHcpId"_ba);
    // Compared as parsed objects, so spacing in the body does not matter, while an extra key would
    // fail.
    QCOMPARE(QJsonDocument::fromJson(sent.body).object(),
             (QJsonObject{{u"hcpId"_s, u"SA-20001"_s}}));
    QCOMPARE(allocationProducts(), QStringList{u"P1"_s});
}

void TestWorkingLinesCalls::preparationUnderTheOverlay()
{
    m_server->setReply("/Services/GetAllocationByRepId", answer(200, kFresh));
    // The history is static too; once it is cleared, entry 0 is the first text this call shows.
    // value(0) gives an empty string if nothing was shown, so the check fails instead of stopping
    // the program.
    StatusOverlay::clearHistory();
    QElapsedTimer sinceReturn;
    WorkingLines::prepareActiveOrder(nullptr, WorkingLines::Option::hcpDetail(u"SA-1"_s));
    // Started only once the call has returned, so the time spent making the lines after the
    // refresh is not counted. The limit of 350 ms leaves 50 ms of the 0.4 s for that.
    sinceReturn.start();
    QCOMPARE(StatusOverlay::history().value(0), u"Updating allocation, please wait"_s);
    QVERIFY(StatusOverlay::isVisible());
    QCOMPARE(lineProducts(), QStringList{u"P1"_s});
    QTRY_VERIFY(!StatusOverlay::isVisible());
    QVERIFY2(sinceReturn.elapsed() >= 350, "dismissed about 0.4 s after the refresh returned");

    // A refresh that fails keeps the stored allocations, and the lines come from them.
    m_server->setReply("/Services/GetAllocationByRepId", answer(500, ""));
    // The first call replaced OLD-1 and OLD-2 by P1, so P1 is what the failed refresh leaves. A
    // single P1 line also shows that the lines are made anew and not added to those of the first
    // call.
    WorkingLines::prepareActiveOrder(nullptr, WorkingLines::Option::hcpDetail(u"SA-1"_s));
    QCOMPARE(lineProducts(), QStringList{u"P1"_s});
}

QTEST_MAIN(TestWorkingLinesCalls)
#include "tst_WorkingLines.moc"
