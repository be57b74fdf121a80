/*
 * Opens the orders-by-facility report from the reports menu and checks it at both ends, in the
 * requests the server recorded and in the grid built from its reply. The screen depends on two
 * calls in sequence: the allocation reply supplies the product ids, and the order details call
 * posts them. Faults, certificate settings and reachability are therefore set before the screen
 * opens. Each test runs on a freshly reset server with a new signed-in application.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "net/ServerTrust.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusOverlay.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "reports/CustomCollectionViewLayout.h"
#include "reports/FacilityReport.h"
#include "reports/MEMenuViewController.h"
#include "reports/myFacilityViewController.h"
#include "support/ApplicationHarness.h"
#include "support/DevServerProcess.h"
#include "support/SignedInApplication.h"
#include "support/SyncSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

// The orders-by-facility report through its grid: the body it posts, the rows it shows, the
// pinned header and column, the error bar, and the server-trust rule of both calls.
class tst_myFacilityViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void postsTheProductsAndShowsTheirLines();
    void scrolledGridStaysPinned();
    void transportFailureShowsTheErrorBar();
    void pinnedOutsideQaAndWww_data();
    void pinnedOutsideQaAndWww();
    void offlineMakesNoCall();
    void insetsFollowTheOrientation();

private:
    myFacilityViewController* open();
    QJsonObject lastRequest(const QString& path) const;

    // Declared ahead of the session built on it, and so destroyed after it.
    std::unique_ptr<DevServerProcess> m_server;
    std::unique_ptr<SignedInApplication> m_session;
};

void tst_myFacilityViewController::initTestCase()
{
    m_server = std::make_unique<DevServerProcess>();
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
}

void tst_myFacilityViewController::init()
{
    QVERIFY(m_server->reset());
    m_session = std::make_unique<SignedInApplication>(*m_server);
    QVERIFY(m_session->start());
    // The gate answers from reachability alone, without a probe.
    m_session->app()->offlineModeAllowed = u"NO"_s;
    // The message bar and the overlay's history are reached through static functions, not through
    // the session, so they are cleared here by hand.
    MessageBar::dismiss();
    StatusOverlay::clearHistory();
}

void tst_myFacilityViewController::cleanup()
{
    m_session.reset();
}

// Gives null when the menu is not on top or the fourth row leads elsewhere. The short wait lets
// queued work run before the caller looks at the screen.
myFacilityViewController* tst_myFacilityViewController::open()
{
    NavigationController* reports = m_session->showTab(TabBarController::ReportsTag);
    auto* menu = qobject_cast<MEMenuViewController*>(SignedInApplication::top(reports));
    if (menu == nullptr)
        return nullptr;
    QTest::mouseClick(menu->rowCells().at(3), Qt::LeftButton);
    auto* screen = qobject_cast<myFacilityViewController*>(SignedInApplication::top(reports));
    QTest::qWait(20);
    return screen;
}

// Walks the whole list and lets later matches overwrite earlier ones, so the last request for the
// path wins. With no match the object is empty, and so is any body read from it.
QJsonObject tst_myFacilityViewController::lastRequest(const QString& path) const
{
    QJsonObject found;
    for (const QJsonValue& entry : m_server->requests()) {
        if (entry.toObject().value("path"_L1).toString() == path)
            found = entry.toObject();
    }
    return found;
}

void tst_myFacilityViewController::postsTheProductsAndShowsTheirLines()
{
    myFacilityViewController* screen = open();
    QVERIFY(screen != nullptr);
    // The ids of the allocation reply, in order, duplicates kept.
    const QJsonObject allocation =
        QJsonDocument::fromJson(
            SyncSession::fetch(m_server->baseUrl().toString(), u"Services/GetAllocationByRepId"_s))
            .object();
    QStringList ids;
    for (const QJsonValue& territory : allocation.value("Territories"_L1).toArray())
        for (const QJsonValue& item : territory[u"AvailableOrderItems"_s].toArray())
            ids.append(item[u"ProductId"_s].isString()
                           ? item[u"ProductId"_s].toString()
                           : QString::number(item[u"ProductId"_s].toInteger()));
    // Guards the test data: without a repeated id, the next check could not tell a list that keeps
    // duplicates from one that drops them.
    QVERIFY(ids.size() > QSet<QString>(ids.cbegin(), ids.cend()).size()); // duplicates kept
    QCOMPARE(screen->arrayProductsID, std::optional(ids));

    const QJsonObject request = lastRequest(u"/Services/OrderDetailsByProductReport"_s);
    const QByteArray body = request.value("body"_L1).toString().toUtf8();
    // Checks the layout of the body as well as its content: the key stands on a line of its own,
    // indented by four spaces.
    QVERIFY2(body.contains("\n    \"prodId\""), body.constData());
    // The ids travel as one comma-separated string, not as an array: 12, 7 and 12 would be sent as
    // "12,7,12".
    QCOMPARE(QJsonDocument::fromJson(body).object().value("prodId"_L1).toString(), ids.join(u','));

    const QList<FacilityReport::Record> records = screen->storeRcdsJSON();
    QVERIFY(!records.isEmpty());
    CollectionView* grid = screen->collectionView;
    // A section is one line of the grid and its items are the columns. Section 0 holds the titles,
    // so there is one section more than there are records.
    QCOMPARE(grid->numberOfSections(), int(records.size()) + 1);
    QCOMPARE(grid->numberOfItemsInSection(1), 17);
    // With 17 columns the last index is 16.
    QCOMPARE(screen->grid().text(0, 16), u"Shipping Postal Code"_s);
    for (qsizetype i = 1; i < records.size(); ++i)
        QVERIFY(QString::compare(records.at(i - 1).value(u"DetailsFacilityName"_s),
                                 records.at(i).value(u"DetailsFacilityName"_s),
                                 Qt::CaseInsensitive) <= 0);
    QVERIFY(StatusOverlay::history().contains(u"Loading Complete!"_s));
}

void tst_myFacilityViewController::scrolledGridStaysPinned()
{
    myFacilityViewController* screen = open();
    QVERIFY(screen != nullptr);
    CollectionView* grid = screen->collectionView;
    grid->layoutIfNeeded();
    grid->setContentOffset(QPointF(400, 300));
    grid->layoutIfNeeded();
    // Read back after the layout, not assumed to be 400 and 300. Both parts must be above zero, or
    // a pinned cell could not be told from one that never moved.
    const QPointF offset = grid->contentOffset();
    QVERIFY(offset.x() > 0 && offset.y() > 0);
    // An unchecked cast: it relies on the screen having given its grid this layout.
    auto* layout = static_cast<CustomCollectionViewLayout*>(grid->collectionViewLayout());
    // Takes the row as the section and the column as the item, and returns the frame in content
    // coordinates. A pinned cell's frame therefore moves with the offset.
    const auto frame = [layout](int section, int item) {
        return layout->layoutAttributesForItemAtIndexPath({section, item})->frame;
    };
    QCOMPARE(frame(0, 0).topLeft(), offset); // the corner
    QCOMPARE(frame(0, 5).y(), offset.y());   // the header row
    QCOMPARE(frame(9, 0).x(), offset.x());   // the facility column
    // Rows are 40 high, so row 9 starts at 9 * 40 = 360 whatever the offset, while its first cell
    // follows the offset sideways.
    QCOMPARE(frame(9, 5).y(), 9 * 40.0);     // content scrolls
    CollectionViewCell* corner = grid->cellForItemAtIndexPath({0, 0});
    QVERIFY(corner != nullptr);
    QCOMPARE(corner->edgeLineWidth(Qt::RightEdge), 3);
}

void tst_myFacilityViewController::transportFailureShowsTheErrorBar()
{
    // The fault covers all paths, so the allocation call already fails and there are no ids to
    // post.
    QVERIFY(m_server->setFault(u"*"_s, u"handshake"_s));
    myFacilityViewController* screen = open();
    QVERIFY(screen != nullptr);
    // The optional stays empty when no reply came, which is different from a reply holding an
    // empty list of ids.
    QVERIFY(!screen->arrayProductsID.has_value());
    QVERIFY(MessageBar::isVisible());
    QCOMPARE(MessageBar::title(), u"Error"_s);
    QCOMPARE(MessageBar::subtitle(),
             u"Server could not be contacted in this moment. Please try later"_s);
    // Not even the title row is shown, so the grid has no sections at all.
    QCOMPARE(screen->collectionView->numberOfSections(), 0);
    QVERIFY(m_server->clearFaults());
}

// rightPin selects which certificate file is set as the pinned one; shown is the expected result.
void tst_myFacilityViewController::pinnedOutsideQaAndWww_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("rightPin");
    QTest::addColumn<bool>("shown");
    QTest::newRow("qa, any pin") << u"qa"_s << false << true;
    QTest::newRow("www, any pin") << u"www"_s << false << true;
    QTest::newRow("production, the server's certificate") << u"prod"_s << true << true;
    QTest::newRow("production, another certificate") << u"prod"_s << false << false;
    // The environment's name is matched by case: QA in capitals does not get the exemption that qa
    // has, so the wrong certificate is refused.
    QTest::newRow("QA in capitals, another certificate") << u"QA"_s << false << false;
}

void tst_myFacilityViewController::pinnedOutsideQaAndWww()
{
    QFETCH(QString, environment);
    QFETCH(bool, rightPin);
    QFETCH(bool, shown);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXREnvironment"_s, environment);
    // The CA's certificate is a valid certificate, but not the server's.
    settings.setValue(QLatin1String(ServerTrust::pinnedCertificateKey),
                      rightPin ? m_server->certificateFile() : m_server->caFile());
    myFacilityViewController* screen = open();
    QVERIFY(screen != nullptr);
    // The grid, the error bar and the ids must agree: either the lines show without a bar, or the
    // bar shows and both calls' results are missing.
    QCOMPARE(screen->collectionView->numberOfSections() > 0, shown);
    QCOMPARE(MessageBar::isVisible(), !shown);
    QCOMPARE(screen->arrayProductsID.has_value(), shown);
}

void tst_myFacilityViewController::offlineMakesNoCall()
{
    m_session->app()->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QTest::qWait(20);
    // Taken once the change of status has been handled, so the later comparison covers the opening
    // of the report alone.
    const qsizetype calls = m_server->requests().size();
    myFacilityViewController* screen = open();
    QVERIFY(screen != nullptr);
    AlertPresenter::instance().reset();
    QCOMPARE(m_server->requests().size(), calls);
    QCOMPARE(screen->collectionView->numberOfSections(), 0);
    // The empty grid shows a background view in place of its lines.
    QVERIFY(screen->collectionView->backgroundView() != nullptr);
}

void tst_myFacilityViewController::insetsFollowTheOrientation()
{
    myFacilityViewController* screen = open();
    QVERIFY(screen != nullptr);
    Window* window = m_session->harness().window();
    // The window is expected to start wider than high; transposed() swaps the two sides, so 1024
    // by 768 would become 768 by 1024.
    const QSize landscape = window->size();
    QCOMPARE(screen->collectionView->contentInset().bottom(), 260.0);
    window->resize(landscape.transposed());
    QCoreApplication::processEvents();
    // Polled, since the inset may change some time after the resize. The way back to landscape is
    // checked as well, so the inset must follow both turns.
    QTRY_COMPARE(screen->collectionView->contentInset().bottom(), 5.0);
    QCOMPARE(screen->collectionView->contentInset().top(), 0.0);
    window->resize(landscape);
    QTRY_COMPARE(screen->collectionView->contentInset().bottom(), 260.0);
}

// The moc output is included here because the Q_OBJECT class lives in this source file.
QTEST_MAIN(tst_myFacilityViewController)
#include "tst_myFacilityViewController.moc"
