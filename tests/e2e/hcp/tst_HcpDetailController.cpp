/*
 * Opens the detail screen of one HCP in a running application, signed in to the development
 * server, and checks what the screen shows, which calls it makes and what it stores. openHcp() is
 * the common path: it starts the harness, signs in, stores the HCP, marks the journal, fixes the
 * clock and opens the screen. Tests then script a fault, tap a row and wait for the load. Calls
 * are counted from the journal mark, so a test's own requests must come before it. Section 3 holds
 * the orders and section 4, shown only for some clients, the POL orders.
 */
#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpDetailCell.h"
#include "hcp/HcpDetailController.h"
#include "hcp/HcpListViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/net/NetworkSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "store/ActiveOrder.h"
#include "store/Allocation.h"
#include "store/HealthCareProfessional.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/HcpSession.h"
#include "support/OpenWebCalls.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {
// Service paths without a leading slash, as requests and faults take them; journalOf() adds the
// slash that the journal has.
const QString kOrders = u"Services/GetOrdersByTerritoryId"_s;
const QString kPolOrders = u"Services/GetLastPhysiciansOnlineOrders"_s;
const QString kByHcp = u"Services/GetAllocationByRepAndHcpId"_s;
const QString kByRep = u"Services/GetAllocationByRepId"_s;

QJsonValue parsed(const QByteArray& body)
{
    // Text that is not JSON gives a null document and so an empty object, and toArray() on that
    // gives an empty list. A bad body therefore reads as no entries instead of failing here.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}
} // namespace

// The HCP detail screen against the development back end: an HCP's histories as rows with
// their days outstanding for a fixed clock, every kind of bad reply the back end can script,
// and a request started from the HCP with the allocation refresh by HCP or by representative.
class tst_HcpDetailController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void orderHistory_data();
    void orderHistory();
    void polHistoryLeavesTheOtherSection();
    void badReplies_data();
    void badReplies();
    void overlayEndsWithItsScreen();
    void historyStatusReadsWhileTheCallWaits_data();
    void historyStatusReadsWhileTheCallWaits();
    void requestRefreshesTheAllocations_data();
    void requestRefreshesTheAllocations();

private:
    // Only for use after openHcp() has started the harness, as it goes through the application
    // delegate.
    ManagedObjectContext& context() { return *m_harness.app()->managedObjectContext(); }
    QString baseUrl() const { return m_server->baseUrl().toString(); }
    // Signs in, stores the chosen HCP and opens its detail screen.
    HcpDetailController* openHcp();
    QJsonArray historyOf(const QString& path, const QString& hcpId);
    // The calls of a service since the last mark.
    void markJournal();
    QList<QJsonObject> journalOf(const QString& path) const;
    QString label(HcpDetailController* detail, int section, int row, int tag) const;
    bool waitForLoad(HcpDetailController* detail, OrderHistory::Kind kind);

    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    QJsonObject m_hcp; // the reference-data record of the HCP with the most orders
    QJsonArray m_postalAreas;
    // The fixed "now" of the tests. openHcp() installs it only after signing in and storing the
    // HCP.
    QDateTime m_now;
    // The number of journal entries to skip; journalOf() looks at those from this index on.
    qsizetype m_journalMark = 0;
};

void tst_HcpDetailController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // Set once for the whole class; cleanup does not touch it.
    SyncSession::useShortProbeWaits();
}

void tst_HcpDetailController::init()
{
    QVERIFY(m_server->reset());
    // The reset empties the journal, so the mark has to go back too: an old mark of 12 would hide
    // the first twelve new calls.
    m_journalMark = 0;
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(*m_server);
    InstallationSettings& settings = InstallationSettings::instance();
    // These settings go in before openHcp() starts the application, which then finds them in
    // place.
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"net/reachabilityStatus"_s, u"2"_s);
    // The tests compare texts shown on the screen, such as "Loading Orders...", so the language
    // must not depend on the machine.
    Localization::setPreferredLanguages({u"en"_s});
    m_now = QDateTime(QDate(2025, 12, 1), QTime(12, 0), Clock::timeZone());
}

void tst_HcpDetailController::cleanup()
{
    // A failed check returns from its test at once and can leave the observer installed. It refers
    // to a local variable of that test, so it is removed before anything else here.
    NetworkSession::setWaitObserver(nullptr);
    // The application stops while its sandbox still exists.
    m_harness.stop();
    m_sandbox.reset();
    Clock::useSystemTime();
    StatusOverlay::dismiss();
    Localization::setPreferredLanguages({});
}

QJsonArray tst_HcpDetailController::historyOf(const QString& path, const QString& hcpId)
{
    QJsonObject body{{u"hcpId"_s, hcpId}};
    // Only the orders take a limit, and it is sent as a text. orderHistory() and
    // polHistoryLeavesTheOtherSection() check that the screen's own calls follow the same rule.
    if (path == kOrders)
        body.insert(u"limit"_s, u"5"_s);
    return parsed(SyncSession::fetch(baseUrl(), path,
                                     QJsonDocument(body).toJson(QJsonDocument::Compact)))
        .toArray();
}

void tst_HcpDetailController::markJournal()
{
    m_journalMark = m_server->requests().size();
}

QList<QJsonObject> tst_HcpDetailController::journalOf(const QString& path) const
{
    QList<QJsonObject> entries;
    const QJsonArray journal = m_server->requests();
    // With a mark of 12 and 15 entries, only the entries at 12, 13 and 14 are looked at.
    for (qsizetype i = m_journalMark; i < journal.size(); ++i) {
        if (journal.at(i).toObject().value("path"_L1).toString() == u'/' + path)
            entries.append(journal.at(i).toObject());
    }
    return entries;
}

HcpDetailController* tst_HcpDetailController::openHcp()
{
    m_harness.start();
    QTest::qWait(50);
    // Failures here are reported as a null pointer, which every caller must check: the QVERIFY
    // macros return without a value and cannot be used in a function that returns one.
    if (!SyncSession::signIn(m_harness, u"repa1"_s, u"Demo-repa1"_s))
        return nullptr;
    // Drops alerts raised during sign-in, so that the first alert a test reads is one from the
    // detail screen.
    AlertPresenter::instance().reset();
    // The HCP whose identity has the most orders in the back end's data (the same data after
    // every reset, so it is looked for once).
    if (m_hcp.isEmpty()) {
        const QJsonArray hcps =
            parsed(SyncSession::fetch(baseUrl(), u"Services/GetActiveHcpsInARepsReach"_s))
                .toArray();
        qsizetype most = 0;
        for (const QJsonValue& value : hcps) {
            const QJsonObject hcp = value.toObject();
            const qsizetype orders = historyOf(kOrders, hcp.value("Id"_L1).toString()).size();
            // Strictly greater, so the first of several HCPs with equal counts is kept.
            // historyOf() asks for five orders at most, which also caps this count.
            if (orders > most) {
                most = orders;
                m_hcp = hcp;
            }
        }
        // One order is not enough: orderHistory() needs a second to show that an order row follows
        // the lines of the one before.
        if (most < 2)
            return nullptr;
        m_postalAreas =
            parsed(SyncSession::fetch(baseUrl(), u"Services/GetFSAByUserId"_s)).toArray();
    }
    // Its record as the reference-data load stores it, and the postal areas.
    HealthCareProfessional row(context().insertNewObject(HealthCareProfessional::entityName()));
    // Two ids that are easy to mix up: histories are asked for by Id, while the screen is opened
    // and allocations are requested by AddressId.
    row.setIdentitymanagerid(m_hcp.value("Id"_L1).toString());
    row.setShiptoaddressid(m_hcp.value("AddressId"_L1).toString());
    row.setFirstname(m_hcp.value("FirstName"_L1).toString());
    row.setLastname(m_hcp.value("LastName"_L1).toString());
    row.setPostal(m_hcp.value("PostalCode"_L1).toString());
    for (const QJsonValue& value : std::as_const(m_postalAreas)) {
        const QJsonObject area = value.toObject();
        // The areas link a postal code to a territory and its shipping days, from which a request
        // gets the HCP's territory and its delivery estimate.
        ManagedObject fsa = context().insertNewObject(u"TerritoryFSA"_s);
        fsa.setValue(u"fsa"_s, area.value("FSA"_L1).toString());
        fsa.setValue(u"territory_id"_s, area.value("TerritoryId"_L1).toString());
        fsa.setValue(u"fsaGrnShipDays"_s, area.value("FSAGrnShipDays"_L1).toString());
        fsa.setValue(u"fsaAirShipDays"_s, area.value("FSAAirShipDays"_L1).toString());
    }
    if (!context().save())
        return nullptr;
    // After the searches and before the screen opens, so that the calls above do not count and
    // those of the screen do.
    markJournal();
    // Also before the screen opens, since the days outstanding are worked out against this time.
    Clock::setNow(m_now);
    HcpDetailController* detail =
        HcpSession::openDetail(HcpSession::showHcpTab(m_harness), row.shiptoaddressid());
    if (detail != nullptr)
        detail->loadViewIfNeeded();
    return detail;
}

QString tst_HcpDetailController::label(HcpDetailController* detail, int section, int row,
                                       int tag) const
{
    // A missing cell or label gives "(none)", which differs from a label with no text. A wrong row
    // then fails its comparison with a readable value instead of a crash.
    HcpDetailCell* cell = detail->cellAt(section, row);
    auto* found =
        cell != nullptr ? qobject_cast<QLabel*>(ViewTags::viewWithTag(cell, tag)) : nullptr;
    return found != nullptr ? found->text() : u"(none)"_s;
}

bool tst_HcpDetailController::waitForLoad(HcpDetailController* detail, OrderHistory::Kind kind)
{
    // Waits for this kind of history only, as the two sections load separately. The event loop
    // runs meanwhile, so the answer can be handled on the main thread.
    if (!QTest::qWaitFor([detail, kind] { return !detail->isLoading(kind); }, 20000))
        return false;
    // The overlay's ending follows 0.4 s later.
    QTest::qWait(500);
    return true;
}

void tst_HcpDetailController::orderHistory_data()
{
    QTest::addColumn<QString>("way"); // how the placeholder is tapped
    QTest::newRow("a tap") << u"tap"_s;
    QTest::newRow("its press action") << u"press"_s;
    QTest::newRow("Return after tabbing to it") << u"Return"_s;
}

void tst_HcpDetailController::orderHistory()
{
    QFETCH(QString, way);
    HcpDetailController* detail = openHcp();
    QVERIFY(detail != nullptr);
    // Fetched straight from the back end as the reference for the rows. The journal is marked
    // after it, or it would count as a second call.
    const QJsonArray expected = historyOf(kOrders, m_hcp.value("Id"_L1).toString());
    QVERIFY(expected.size() >= 2 && expected.size() <= 5);
    markJournal();

    StatusOverlay::clearHistory();
    // All three ways must lead to the same single call and the same rows; the checks below do not
    // look at the way again.
    if (way == u"press"_s) {
        QVERIFY(AccessibleTree::press(AccessibleTree::of(detail->cellAt(3, 0))));
    } else if (way == u"Return"_s) {
        // Key events go to the focused widget, and focus needs an active window. From the scroll
        // area a single Tab must land on the placeholder.
        m_harness.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_harness.window()));
        detail->findChild<QScrollArea*>()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), detail->cellAt(3, 0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        detail->cellAt(3, 0)->tap();
    }
    // Read before the event loop runs again, so the status must be up as soon as the tap returns.
    QVERIFY(StatusOverlay::history().contains(u"Loading Orders..."_s));
    QVERIFY(waitForLoad(detail, OrderHistory::Kind::Orders));
    QVERIFY(!StatusOverlay::history().contains(u"No Orders Found!"_s));

    // One call, with the HCP's person id and the limit of five.
    const QList<QJsonObject> calls = journalOf(kOrders);
    QCOMPARE(calls.size(), 1);
    const QJsonObject body = parsed(calls.first().value("body"_L1).toString().toUtf8()).toObject();
    QCOMPARE(body, (QJsonObject{{u"hcpId"_s, m_hcp.value("Id"_L1)}, {u"limit"_s, u"5"_s}}));

    // An order row with its lines after it; the days outstanding for the fixed clock.
    int row = 0;
    // Counts the line rows on their own, so that the end can prove the inner loop checked
    // something.
    int lines = 0;
    for (const QJsonValue& value : expected) {
        const QJsonObject order = value.toObject();
        // The text is split by position: characters 0 to 9 are the date, 10 is the separator and
        // the time starts at 11. It is read in the clock's time zone, so the difference to the
        // fixed "now" has no offset in it.
        const QDateTime created = QDateTime(
            QDate::fromString(order.value("datecreated"_L1).toString().left(10), Qt::ISODate),
            QTime::fromString(order.value("datecreated"_L1).toString().mid(11), u"HH:mm:ss"_s),
            Clock::timeZone());
        QVERIFY(created.isValid());
        QCOMPARE(detail->cellAt(3, row)->reuseIdentifier(), u"_showOrdHeader"_s);
        QCOMPARE(label(detail, 3, row, 102),
                 order.value("refprefix"_L1).toString() + order.value("reference"_L1).toString());
        QCOMPARE(label(detail, 3, row, 101), created.toString(u"MM-dd-yyyy"_s));
        // Whole days, rounded down: 3 days and 5 hours are 277200 s, and 277200 / 86400 gives 3.
        // The absolute value means that an order dated after "now" also shows a positive number.
        QCOMPARE(label(detail, 3, row, 104), QString::number(qAbs(created.secsTo(m_now)) / 86400));
        QCOMPARE(label(detail, 3, row, 105), u"Days Ago"_s);
        const QJsonArray items = order.value("orderLineItems"_L1).toArray();
        for (qsizetype j = 0; j < items.size(); ++j) {
            const QJsonObject item = items.at(j).toObject();
            QCOMPARE(detail->cellAt(3, row + 1 + int(j))->reuseIdentifier(), u"_showOrdDetail"_s);
            // Trimmed, so blanks around the name in the label do not matter; the back end's name
            // is taken as it is.
            QCOMPARE(label(detail, 3, row + 1 + int(j), 201).trimmed(),
                     item.value("Stored_Product_Name"_L1).toString());
            QCOMPARE(label(detail, 3, row + 1 + int(j), 202),
                     QString::number(item.value("quantityordered"_L1).toInt()));
        }
        // Moves past the order row and its lines: an order at row 0 with two lines fills rows 0 to
        // 2, and the next one starts at row 3.
        row += 1 + int(items.size());
        lines += int(items.size());
    }
    // Counts rows and not orders: two orders with two and one lines give 2 + 3 = 5.
    QCOMPARE(detail->previousOrdersRetrieved, std::optional<int>(row));
    QCOMPARE(detail->numberOfRowsInSection(3), row);
    QVERIFY(lines > 0);
}

void tst_HcpDetailController::polHistoryLeavesTheOtherSection()
{
    HcpDetailController* detail = openHcp();
    QVERIFY(detail != nullptr);
    m_harness.app()->clientOptionShowPolOrders = u"YES"_s;
    // The section exists only for a client that shows them: open the screen again.
    detail->navigationController()->popViewControllerAnimated(false);
    detail = HcpSession::openDetail(HcpSession::showHcpTab(m_harness),
                                    m_hcp.value("AddressId"_L1).toString());
    QVERIFY(detail != nullptr);
    QCOMPARE(detail->numberOfSections(), 5);
    const QJsonArray expected = historyOf(kPolOrders, m_hcp.value("Id"_L1).toString());
    markJournal();
    detail->cellAt(4, 0)->tap();
    QVERIFY(waitForLoad(detail, OrderHistory::Kind::PolOrders));
    const QList<QJsonObject> calls = journalOf(kPolOrders);
    QCOMPARE(calls.size(), 1);
    // No limit is sent for the online orders.
    QCOMPARE(parsed(calls.first().value("body"_L1).toString().toUtf8()).toObject(),
             (QJsonObject{{u"hcpId"_s, m_hcp.value("Id"_L1)}}));
    // The orders section keeps its placeholder and its count stays unset, because loading one
    // history must not mark the other as loaded.
    QCOMPARE(detail->cellAt(3, 0)->reuseIdentifier(), u"_typeD"_s);
    QVERIFY(!detail->previousOrdersRetrieved);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(detail->cellAt(4, 0)->reuseIdentifier(), u"_showPolOrdHeader"_s);
    const QJsonObject first = expected.first().toObject();
    // The prefix is the fixed text "POL" here, where an order row takes it from the refprefix of
    // its record.
    QCOMPARE(label(detail, 4, 0, 132), u"POL"_s + first.value("reference"_L1).toString());
    QCOMPARE(label(detail, 4, 0, 133), first.value("status"_L1).toString());
    QCOMPARE(label(detail, 4, 0, 135), u"Days Ago"_s);
}

void tst_HcpDetailController::badReplies_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("alert");      // title of the alert shown, or empty
    QTest::addColumn<bool>("noOrdersFound"); // the overlay's ending
    QTest::addColumn<bool>("rows");          // rows replaced the placeholder
    QTest::addColumn<bool>("datesShown");
    // noOrdersFound and rows are opposites throughout the table: either rows replace the
    // placeholder, or the overlay says that nothing was found. The alert is separate and comes
    // only with replies judged as an ended session.
    QTest::newRow("HTML") << u"html"_s << u"Ended Session"_s << true << false << false;
    QTest::newRow("500") << u"status:500"_s << QString() << true << false << false;
    QTest::newRow("an object") << u"wrong-kind"_s << QString() << true << false << false;
    QTest::newRow("[]") << u"empty-array"_s << QString() << true << false << false;
    QTest::newRow("{}") << u"empty-object"_s << QString() << true << false << false;
    QTest::newRow("null") << u"null"_s << u"Ended Session"_s << true << false << false;
    QTest::newRow("truncated") << u"truncated"_s << u"Ended Session"_s << true << false << false;
    // In this row and those after it the reply is still a list, so it gives rows even when its
    // values are odd or come late.
    QTest::newRow("values that are not orders")
        << u"non-objects"_s << QString() << false << true << true;
    QTest::newRow("numbers for texts") << u"numbers"_s << QString() << false << true << true;
    QTest::newRow("no line lists")
        << u"missing:orderLineItems"_s << QString() << false << true << true;
    // The order is still shown when its date cannot be read: the date label is empty and the days
    // are 0.
    QTest::newRow("dates in another pattern")
        << u"other-dates"_s << QString() << false << true << false;
    QTest::newRow("a slow answer") << u"delay:800"_s << QString() << false << true << true;
}

void tst_HcpDetailController::badReplies()
{
    QFETCH(QString, fault);
    QFETCH(QString, alert);
    QFETCH(bool, noOrdersFound);
    QFETCH(bool, rows);
    QFETCH(bool, datesShown);
    HcpDetailController* detail = openHcp();
    QVERIFY(detail != nullptr);
    // Taken before the tap, to show at the end that a bad reply removes no stored HCP.
    const qint64 storedHcps =
        context().countForFetchRequest(FetchRequest(HealthCareProfessional::entityName()));
    // Set after openHcp(), which may itself ask this service while it looks for the HCP with the
    // most orders.
    QVERIFY(m_server->setFault(kOrders, fault));
    StatusOverlay::clearHistory();
    detail->cellAt(3, 0)->tap();
    QVERIFY(waitForLoad(detail, OrderHistory::Kind::Orders));

    // Without an alert, value(0) gives an empty text, which matches the empty column of the table.
    QCOMPARE(ApplicationHarness::alertTexts().value(0), alert);
    QCOMPARE(StatusOverlay::history().contains(u"No Orders Found!"_s), noOrdersFound);
    QCOMPARE(detail->cellAt(3, 0)->reuseIdentifier(), rows ? u"_showOrdHeader"_s : u"_typeD"_s);
    if (rows) {
        const QString date = label(detail, 3, 0, 101);
        QCOMPARE(!date.isEmpty(), datesShown);
        // A date that cannot be read must not lead to a made-up age.
        if (!datesShown)
            QCOMPARE(label(detail, 3, 0, 104), u"0"_s);
        // With no lines to show, the second order follows directly at row 1.
        if (fault == u"missing:orderLineItems"_s)
            QCOMPARE(detail->cellAt(3, 1)->reuseIdentifier(), u"_showOrdHeader"_s);
    } else {
        // The placeholder stays and can be tapped again: one more call.
        AlertPresenter::instance().reset();
        // The second tap must meet a healthy back end, so that rows appear and prove the first
        // failure left nothing blocked.
        QVERIFY(m_server->clearFaults());
        detail->cellAt(3, 0)->tap();
        QVERIFY(waitForLoad(detail, OrderHistory::Kind::Orders));
        // The failed call and the repeated one, both since the mark that openHcp() set.
        QCOMPARE(journalOf(kOrders).size(), 2);
        QCOMPARE(detail->cellAt(3, 0)->reuseIdentifier(), u"_showOrdHeader"_s);
    }
    // Nothing stored is lost.
    QCOMPARE(context().countForFetchRequest(FetchRequest(HealthCareProfessional::entityName())),
             storedHcps);
}

void tst_HcpDetailController::overlayEndsWithItsScreen()
{
    HcpDetailController* opened = openHcp();
    QVERIFY(opened != nullptr);
    // Becomes null when the screen is destroyed, so the test can wait for that without touching
    // the raw pointer again.
    const QPointer<HcpDetailController> detail(opened);
    // The back end holds its answer until well after the screen has gone.
    QVERIFY(m_server->setFault(kOrders, u"delay:3000"_s));
    StatusOverlay::clearHistory();
    detail->cellAt(3, 0)->tap();
    // Checked while the answer is still held back, so the overlay seen here belongs to the running
    // call.
    QVERIFY(StatusOverlay::isVisible());
    QCOMPARE(StatusOverlay::status(), u"Loading Orders..."_s);

    // Back to the list with the bar's "HCPs", which the keyboard reaches under the overlay.
    const QList<QAction*> back = detail->navigationItem()->leftActions();
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first()->text(), u"HCPs"_s);
    back.first()->trigger();
    // Leaving the list of screens is not enough: the controller itself must be gone while its call
    // is still open.
    QTRY_VERIFY(detail.isNull());
    QVERIFY(!StatusOverlay::isVisible());

    // The late answer comes to nobody: once it has reached the client (the call, open while the
    // back end holds it, has closed) and its turn on the main thread has come, no overlay again,
    // no alert.
    QTRY_COMPARE(journalOf(kOrders).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(OpenWebCalls::to(u'/' + kOrders), 0, 30000);
    bool turned = false;
    // Queued once the call has closed, so that when it runs, work the late answer queued before it
    // has had its turn. Without this the checks below could pass too early.
    MainQueue::async([&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QCOMPARE(journalOf(kOrders).size(), 1);
    QVERIFY(!StatusOverlay::isVisible());
    // The whole history is compared, so a closing text such as "No Orders Found!" from the late
    // answer would show even if it had already gone.
    QCOMPARE(StatusOverlay::history(), QStringList{u"Loading Orders..."_s});
    QCOMPARE(ApplicationHarness::alertTexts(), QStringList());
}

void tst_HcpDetailController::historyStatusReadsWhileTheCallWaits_data()
{
    QTest::addColumn<bool>("pol");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("status");
    QTest::newRow("orders") << false << kOrders << u"Loading Orders..."_s;
    QTest::newRow("POL orders") << true << kPolOrders << u"Loading POL Orders..."_s;
}

void tst_HcpDetailController::historyStatusReadsWhileTheCallWaits()
{
    QFETCH(bool, pol);
    QFETCH(QString, path);
    QFETCH(QString, status);
    HcpDetailController* detail = openHcp();
    QVERIFY(detail != nullptr);
    if (pol) {
        // The section exists only for a client that shows them: open the screen again.
        m_harness.app()->clientOptionShowPolOrders = u"YES"_s;
        detail->navigationController()->popViewControllerAnimated(false);
        detail = HcpSession::openDetail(HcpSession::showHcpTab(m_harness),
                                        m_hcp.value("AddressId"_L1).toString());
        QVERIFY(detail != nullptr);
    }
    const OrderHistory::Kind kind =
        pol ? OrderHistory::Kind::PolOrders : OrderHistory::Kind::Orders;
    // The back end holds the answer; the worker tells when its wait begins.
    QVERIFY(m_server->setFault(path, u"delay:1500"_s));
    // Atomic because the worker sets it while the main thread reads it.
    std::atomic<bool> waiting = false;
    // Captures a local by reference, so it must be taken out before the test returns; cleanup does
    // this when a check fails first.
    NetworkSession::setWaitObserver([&waiting, path](const NetworkRequest& request) {
        // The path of the URL begins with a slash that the service path lacks, hence endsWith.
        if (request.url.path().endsWith(path))
            waiting = true;
    });
    // Reads the statuses as a screen reader gets them, through the accessible tree of the window
    // and not from StatusOverlay. The busy mark is part of the text, so a status that has lost it
    // fails the comparison.
    const auto readStatuses = [this] {
        QStringList read;
        for (QAccessibleInterface* shown : AccessibleTree::shownWithRole(
                 AccessibleTree::of(m_harness.window()), QAccessible::StatusBar))
            read.append(AccessibleTree::name(shown) + (shown->state().busy ? u" (busy)"_s : u""_s));
        return read;
    };
    // The statuses of the screens before (the Home tab's load) have ended.
    QTRY_VERIFY_WITH_TIMEOUT(!StatusOverlay::isVisible(), 5000);
    detail->cellAt(pol ? 4 : 3, 0)->tap();
    // Read from the tap on, before the wait begins and while it runs: the main thread is free
    // to answer the screen reader.
    QCOMPARE(readStatuses(), QStringList{status + u" (busy)"_s});
    QTRY_VERIFY(waiting);
    // The 1.5 s delay must still be running, or the second reading would say nothing about the
    // wait.
    QVERIFY(detail->isLoading(kind));
    QCOMPARE(readStatuses(), QStringList{status + u" (busy)"_s});
    QVERIFY(waitForLoad(detail, kind));
    NetworkSession::setWaitObserver(nullptr);
    // The status bar must leave the accessible tree too; hiding it only from view is not enough.
    QVERIFY(readStatuses().isEmpty());
}

void tst_HcpDetailController::requestRefreshesTheAllocations_data()
{
    QTest::addColumn<QString>("byHcp");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("service");
    // False means that the old allocation must survive. Both failing rows ask for the service by
    // HCP.
    QTest::addColumn<bool>("replaced");
    QTest::newRow("by HCP") << u"YES"_s << QString() << kByHcp << true;
    QTest::newRow("by representative") << u"NO"_s << QString() << kByRep << true;
    QTest::newRow("by HCP, an ended session") << u"YES"_s << u"html"_s << kByHcp << false;
    QTest::newRow("by HCP, a server error") << u"YES"_s << u"status:500"_s << kByHcp << false;
}

void tst_HcpDetailController::requestRefreshesTheAllocations()
{
    QFETCH(QString, byHcp);
    QFETCH(QString, fault);
    QFETCH(QString, service);
    QFETCH(bool, replaced);
    HcpDetailController* detail = openHcp();
    QVERIFY(detail != nullptr);
    AppDelegate* app = m_harness.app();
    app->globalClientOptionAllocationByHcp = byHcp;
    app->globalClientOptionCanDisburse = u"NO"_s;
    app->EstimatedDeliveryHour = u"00:00:00"_s;
    // An allocation stored before, of no territory of the back end.
    Allocation old(context().insertNewObject(Allocation::entityName()));
    // A territory the back end does not have serves as a marker: if it is still there at the end,
    // the stored allocations were not replaced.
    old.setTerritoryid(u"OLD"_s);
    old.setProductid(u"1"_s);
    // Saved before the tap, so that the old allocation counts as stored data and not as a pending
    // change.
    QVERIFY(context().save());
    if (!fault.isEmpty())
        QVERIFY(m_server->setFault(service, fault));

    QVERIFY(detail->requestTapped());
    QCoreApplication::processEvents();
    // Read without a waiting loop: the call must have been made by the time requestTapped() has
    // returned and the pending events have run.
    const QList<QJsonObject> calls = journalOf(service);
    QCOMPARE(calls.size(), 1);
    // The field is named hcpId but carries the AddressId here, while the histories send the Id
    // under the same name.
    if (service == kByHcp)
        QCOMPARE(parsed(calls.first().value("body"_L1).toString().toUtf8()).toObject(),
                 (QJsonObject{{u"hcpId"_s, m_hcp.value("AddressId"_L1)}}));

    // A set, because several allocations can share a territory and only the territories matter
    // here.
    QSet<QString> territories;
    for (const ManagedObject& row :
         context().executeFetchRequest(FetchRequest(Allocation::entityName())))
        territories.insert(row.value(u"territoryid"_s).toString());
    // Read after the tap, as the territory now stored for the chosen HCP; the checks below compare
    // the allocations with it.
    const std::optional<QString> territory = UserDefaultKeys::territoryId.read();
    QVERIFY(territory.has_value());
    if (!replaced) {
        // A failed refresh must neither delete the old allocations nor add new ones beside them.
        QCOMPARE(territories, QSet<QString>{u"OLD"_s});
    } else if (service == kByHcp) {
        // Only the territory of the HCP's postal area.
        QCOMPARE(territories, QSet<QString>{*territory});
    } else {
        // More than one territory shows that the reply was not narrowed to the HCP's own, which
        // must still be among them. An "OLD" entry is not checked for here.
        QVERIFY(territories.size() > 1);
        QVERIFY(territories.contains(*territory));
    }
    // Only the ended session raises an alert; after a server error the request goes on without
    // one.
    QCOMPARE(ApplicationHarness::alertTexts().value(0),
             fault == u"html"_s ? u"Ended Session"_s : QString());
    // The working lines are the allocations, the request has the HCP and its estimate.
    QCOMPARE(context().countForFetchRequest(FetchRequest(ActiveOrder::entityName())),
             context().countForFetchRequest(FetchRequest(Allocation::entityName())));
    QCOMPARE(app->globalHcpChosen, OptionalText(u"FROMHCP"_s));
    QCOMPARE(app->globalHcpDictionary.value(u"identitymanagerid"_s),
             m_hcp.value("Id"_L1).toString());
    // With "3" stored the text is " 3 day(s)", including the blank in front. A missing value shows
    // as "?" in the expected text.
    QCOMPARE(app->globalShipDays,
             OptionalText(u" "_s + UserDefaultKeys::fsaGroundShipDays.read().value_or(u"?"_s) +
                          u" day(s)"_s));
    // The request form opens in all four rows, so a failed refresh does not stop the request.
    QCOMPARE(HcpSession::topOfHcpTab(m_harness)->storyboardIdentifier(), AppScenes::requestForm);
}

QTEST_MAIN(tst_HcpDetailController)
#include "tst_HcpDetailController.moc"
