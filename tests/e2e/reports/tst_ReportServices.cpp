/*
 * Runs a signed-in application against a development back end started for the test, and checks
 * what the report services answer and how the screens take bad answers. initTestCase() starts the
 * server and signs in once; init() then clears the scripted faults and stores three allocation
 * rows before each case. Two cases fetch replies directly and check their fields. The others set a
 * fault, open the screen that calls the service, and look at the stored rows afterwards. Server,
 * session and store are shared, so each case leans on init() for a known start.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "dashboard/HomeViewController.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reports/MEMenuViewController.h"
#include "reports/ReportTableViewController.h"
#include "reports/myFacilityViewController.h"
#include "store/Allocation.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/SignedInApplication.h"
#include "support/SyncSession.h"

#include <QElapsedTimer>
#include <QSet>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// These names serve both as the path to fetch and as the key a fault is set under.
// everyScriptedReply_data() cuts the nine characters of "Services/" off with mid(9) for its row
// names.
const QString kAllocation = u"Services/GetAllocationByRepId"_s;
const QString kInventory = u"Services/GetRepInventoryByRepId"_s;
const QString kUsage = u"Services/GetUsageReportData"_s;
const QString kTeam = u"Services/GetTeamReport"_s;
const QString kDetails = u"Services/OrderDetailsByProductReport"_s;

// Every reply the back end can script that ends in an answer within a second.
QStringList faults()
{
    // Twelve faults against five services make 60 rows, so one more entry here adds five. The
    // refused handshake is left to refusedHandshake(), which sets it once under "*".
    return {u"html"_s,    u"status:500"_s,        u"empty-array"_s,  u"empty-object"_s,
            u"null"_s,    u"truncated"_s,         u"wrong-kind"_s,   u"non-objects"_s,
            u"numbers"_s, u"missing:ProductId"_s, u"missing:Name"_s, u"delay:300"_s};
}
} // namespace

// The report services of the development back end as the application reads them, and every
// scriptable reply of each service through the screen that calls it: no crash, a bounded wait,
// the stored allocation rows kept.
class tst_ReportServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void replyShapes();
    void orderLinesOfTheProductsAsked();
    void everyScriptedReply_data();
    void everyScriptedReply();
    void refusedHandshake();

private:
    QJsonArray fetchArray(const QString& path, const QByteArray& body = {}) const;
    void openScreen(const QString& service);
    qint64 storedAllocations() const;

    // Declared before the session, so destroyed after it: the session is built on this server.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_session;
};

void tst_ReportServices::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // One sign-in for every case: the cases script replies, none ends the session itself.
    m_session = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_session->start());
    m_session->app()->offlineModeAllowed = u"NO"_s;
    m_session->app()->globalClientOptionCanDisburse = u"YES"_s;
    m_session->app()->clientOptionShowDisbProdctsOnDashboard = u"YES"_s;
}

void tst_ReportServices::init()
{
    // Qt Test calls init() before each data row too, so a fault set for one row cannot reach the
    // next.
    QVERIFY(m_server->clearFaults());
    ManagedObjectContext* context = m_session->app()->managedObjectContext();
    // Deleting first keeps the count at exactly three, whatever a reply in the case before has
    // stored.
    QVERIFY(context->deleteAllObjects(Allocation::entityName()));
    for (int i = 0; i < 3; ++i) {
        Allocation row(context->insertNewObject(Allocation::entityName()));
        row.setTerritoryname(u"Stored"_s);
        row.setProductname(u"P%1"_s.arg(i));
    }
    QVERIFY(context->save());
}

void tst_ReportServices::cleanup()
{
    // Message bar and alert presenter are reached through static calls, so what one case leaves up
    // would still be there in the next.
    MessageBar::dismiss();
    AlertPresenter::instance().reset();
}

void tst_ReportServices::cleanupTestCase()
{
    m_session.reset();
}

QJsonArray tst_ReportServices::fetchArray(const QString& path, const QByteArray& body) const
{
    // A reply that is no JSON, or whose JSON is not an array, comes out as an empty array. A
    // caller that expects content must therefore check isEmpty() before it loops.
    return QJsonDocument::fromJson(SyncSession::fetch(m_server->baseUrl().toString(), path, body))
        .array();
}

qint64 tst_ReportServices::storedAllocations() const
{
    return m_session->app()->managedObjectContext()->countForFetchRequest(
        FetchRequest(Allocation::entityName()));
}

void tst_ReportServices::replyShapes()
{
    const QJsonArray lots = fetchArray(kInventory);
    QVERIFY(!lots.isEmpty());
    for (const QJsonValue& lot : lots) {
        QVERIFY(lot[u"ProductName"_s].isString());
        QVERIFY(lot[u"LotCode"_s].isString());
        QVERIFY(lot[u"QtyAvailable"_s].isDouble());
    }
    const QJsonArray usage = fetchArray(kUsage);
    QVERIFY(usage.size() > 2);
    QStringList names;
    int withoutMonths = 0;
    for (const QJsonValue& product : usage) {
        names.append(product[u"ProductName"_s].toString());
        withoutMonths += product[u"MonthUsage"_s].toArray().isEmpty() ? 1 : 0;
        QVERIFY(product[u"YTDusage"_s].isDouble());
    }
    QStringList sorted = names;
    sorted.sort(Qt::CaseInsensitive);
    QVERIFY(names != sorted);
    QCOMPARE(withoutMonths, 1);
    // isNull() holds for an explicit JSON null; a missing field reads as undefined and fails here.
    QVERIFY(usage.at(1)[u"CurrentAllocationName"_s].isNull());

    const QJsonArray team = fetchArray(kTeam);
    QVERIFY(team.size() >= 2);
    // The last team must be empty, while the check below needs a member without a phone in the
    // second team. So these are two different teams, and the reply needs at least three.
    QVERIFY(team.last()[u"Members"_s].toArray().isEmpty());
    bool noPhone = false;
    for (const QJsonValue& member : team.at(1)[u"Members"_s].toArray())
        noPhone = noPhone || !member.toObject().contains(u"Phone"_s);
    QVERIFY(noPhone);

    const QJsonObject allocation =
        QJsonDocument::fromJson(SyncSession::fetch(m_server->baseUrl().toString(), kAllocation))
            .object();
    QSet<QString> kinds;
    bool fractional = false;
    bool emptyTerritory = false;
    for (const QJsonValue& territory : allocation[u"Territories"_s].toArray()) {
        emptyTerritory = emptyTerritory || territory[u"Allocations"_s].toArray().isEmpty();
        for (const QJsonValue& a : territory[u"Allocations"_s].toArray()) {
            const QJsonValue has = a[u"HasAvailableInventory"_s];
            // Whatever is neither boolean nor number is filed as text. Three entries in the set
            // thus mean that each of the three kinds was seen at least once.
            kinds.insert(has.isBool() ? u"bool"_s : has.isDouble() ? u"number"_s : u"text"_s);
            const double p = a[u"PercentageUsed"_s].toDouble();
            // 12.5 differs from its floor 12 and counts as fractional; 40 does not.
            fractional = fractional || p != std::floor(p);
            QVERIFY(a.toObject().contains(u"TotalMax"_s));
            QVERIFY(a.toObject().contains(u"QuantityUsed"_s));
        }
    }
    QCOMPARE(kinds.size(), 3);
    QVERIFY(fractional);
    QVERIFY(emptyTerritory);
}

void tst_ReportServices::orderLinesOfTheProductsAsked()
{
    // The line breaks, the blanks and the repeated id matter: the journal is searched below for
    // exactly these bytes.
    const QByteArray body = "{\n    \"prodId\": \"20001,20002,20001\"\n}\n";
    const QJsonArray lines = fetchArray(kDetails, body);
    QVERIFY(!lines.isEmpty());
    bool nullPostal = false;
    for (const QJsonValue& line : lines) {
        const QString name = line[u"ProdName"_s].toString();
        QVERIFY(name.startsWith(u"Arvelia"_s) || name.startsWith(u"Bexitrol"_s));
        QVERIFY(line[u"QuantityOrdered"_s].isDouble());
        QVERIFY(QDateTime::fromString(line[u"DateCreated"_s].toString(), Qt::ISODate).isValid());
        nullPostal = nullPostal || line[u"DetailsPostalcode"_s].isNull();
    }
    QVERIFY(nullPostal);
    QVERIFY(fetchArray(kDetails, "{\"prodId\": \"\"}").isEmpty());
    // The body is in the journal, as the application sent it.
    bool journalled = false;
    for (const QJsonValue& entry : m_server->requests())
        journalled = journalled || entry[u"body"_s].toString().toUtf8() == body;
    QVERIFY(journalled);
}

void tst_ReportServices::openScreen(const QString& service)
{
    if (service == kInventory) {
        auto* home = qobject_cast<HomeViewController*>(
            SignedInApplication::top(m_session->showTab(TabBarController::HomeTag)));
        QVERIFY(home != nullptr);
        home->btnInventory->show();
        home->btnInventory->setSelectedSegmentIndex(1);
        home->segmentSwitch();
        return;
    }
    // Menu rows: usage 0, allocation 1, team 2, order details 3. Allocation is the fallback at the
    // end of the chain, so a service added without a branch of its own would open row 1.
    const int row = service == kUsage ? 0 : service == kTeam ? 2 : service == kDetails ? 3 : 1;
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    // The row before may have left its report on top of the menu, and the cast below would then
    // yield null.
    reports->popToRootViewControllerAnimated(false);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    QVERIFY(menu != nullptr);
    QTest::mouseClick(menu->rowCells().at(row), Qt::LeftButton);
    QVERIFY(SignedInApplication::top(reports) != menu);
}

void tst_ReportServices::everyScriptedReply_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("fault");
    for (const QString& service : {kAllocation, kInventory, kUsage, kTeam, kDetails})
        for (const QString& fault : faults())
            QTest::addRow("%s %s", qPrintable(service.mid(9)), qPrintable(fault))
                << service << fault;
}

void tst_ReportServices::everyScriptedReply()
{
    QFETCH(QString, service);
    QFETCH(QString, fault);
    QVERIFY(m_server->setFault(service, fault));
    QElapsedTimer clock;
    clock.start();
    openScreen(service);
    // A failed QVERIFY in openScreen() returns from that function only, so the case has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(clock.elapsed() < 10000);
    // Whatever came back, the stored allocation rows are there: the old ones or a fresh copy
    // (which has none when no allocation names its product).
    if (service == kAllocation && fault == u"missing:ProductId"_s)
        QCOMPARE(storedAllocations(), 0);
    else
        QVERIFY(storedAllocations() > 0);
    AlertPresenter::instance().reset();
    // The application runs inside the test process, so a crash would end the run before this line.
    QVERIFY(m_session->harness().window()->isVisible());
}

void tst_ReportServices::refusedHandshake()
{
    QVERIFY(m_server->setFault(u"*"_s, u"handshake"_s));
    for (const QString& service : {kAllocation, kUsage, kTeam, kDetails}) {
        openScreen(service);
        AlertPresenter::instance().reset();
    }
    QCOMPARE(storedAllocations(), 3);
    // No init() follows the last case, so the fault is lifted here, before cleanupTestCase() ends
    // the session.
    QVERIFY(m_server->clearFaults());
}

QTEST_MAIN(tst_ReportServices)
#include "tst_ReportServices.moc"
