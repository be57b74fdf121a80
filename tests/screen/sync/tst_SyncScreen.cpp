#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"
#include "security/DataFileContainer.h"
#include "support/ApplicationHarness.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/DataLoadReport.h"
#include "sync/PendingOrderList.h"
#include "sync/ProfileOverlay.h"
#include "sync/SyncView.h"
#include "sync/SyncViewController_iPad.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

// The Sync screen without a back end: the appearance alerts, the toolbar in both states, the
// automatic prompt, the offline refusals, the pending-order list and the reports.
class tst_SyncScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void appearanceAlerts_data();
    void appearanceAlerts();
    void toolbarStates();
    void autoSyncPrompt_data();
    void autoSyncPrompt();
    void offlineStartsNothing();
    void pendingList();
    void pendingRows();
    void oneLoadAtATime();
    void profileOverlay();
    void dataLoadReport_data();
    void dataLoadReport();

private:
    void start(bool online);
    void addPending(const QString& projectcode, const QString& status, int lines,
                    const QDateTime& created);
    ManagedObjectContext& context() const { return *m_harness.app()->managedObjectContext(); }

    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    SyncViewController_iPad* m_screen = nullptr;
};

void tst_SyncScreen::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    AlertPresenter::instance().reset();
}

void tst_SyncScreen::cleanup()
{
    if (m_screen != nullptr)
        SyncSession::waitForLoad(m_screen, 20000);
    m_screen = nullptr;
    m_harness.stop();
    m_sandbox.reset();
    Clock::useSystemTime();
}

void tst_SyncScreen::start(bool online)
{
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s,
                                              online ? u"2"_s : u"0"_s);
    // No server: the base URL is a closed port on loopback.
    InstallationSettings::instance().setValue(u"net/baseUrl/qa"_s, u"https://127.0.0.1:9"_s);
    InstallationSettings::instance().setValue(u"net/baseUrl/www"_s, u"https://127.0.0.1:9"_s);
    InstallationSettings::instance().setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    m_harness.start();
    QTest::qWait(20);
    AlertPresenter::instance().reset(); // the login screen's configuration call found no server
    m_screen = SyncSession::showSyncTab(m_harness);
    QVERIFY(m_screen != nullptr);
    QTest::qWait(30);
}

void tst_SyncScreen::addPending(const QString& projectcode, const QString& status, int lines,
                                const QDateTime& created)
{
    ManagedObject order = context().insertNewObject(u"Order"_s);
    order.setValue(u"projectcode"_s, projectcode);
    order.setValue(u"status"_s, status);
    order.setValue(u"reference"_s, QString(projectcode + QString::number(lines)));
    order.setValue(u"datecreated"_s, created);
    order.setValue(u"shipping_firstname"_s, u"Hélène"_s);
    order.setValue(u"shipping_lastname"_s, u"Côté"_s);
    for (int i = 0; i < lines; ++i) {
        ManagedObject line = context().insertNewObject(u"OrderLineItem"_s);
        line.setValue(u"stored_product_name"_s, u"Sérénol %1 mg"_s.arg(i + 1));
        line.setValue(u"quantityordered"_s, i + 2);
        line.setRelatedObject(u"toOrderHeader"_s, order);
    }
    QVERIFY(context().save());
}

void tst_SyncScreen::appearanceAlerts_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QStringList>("alert");
    QTest::newRow("loaded, online") << true << true << QStringList();
    QTest::newRow("loaded, offline")
        << true << false
        << QStringList{u"Syncing of Data Requires An Internet Connection"_s,
                       u"Internet connection is required to load data"_s};
    QTest::newRow("never loaded, online")
        << false << true
        << QStringList{u"Please load data to enable features"_s,
                       u"Initial Setup Requires Loading of Data"_s};
    QTest::newRow("never loaded, offline")
        << false << false
        << QStringList{u"Initial Load Requires An Internet Connection"_s,
                       u"Internet connection is required to load data"_s};
}

void tst_SyncScreen::appearanceAlerts()
{
    QFETCH(bool, loaded);
    QFETCH(bool, online);
    QFETCH(QStringList, alert);
    if (loaded)
        UserDefaultKeys::allocationId.write(u"AL"_s);
    start(online);
    QCOMPARE(ApplicationHarness::alertTexts(), alert);
    if (!alert.isEmpty())
        QCOMPARE(AlertPresenter::instance().current()->actionTitles(), QStringList{u"OK"_s});
    // Every appearance while the condition holds.
    AlertPresenter::instance().reset();
    m_screen->disappear(false);
    m_screen->appear(false);
    QCOMPARE(ApplicationHarness::alertTexts(), alert);
}

void tst_SyncScreen::toolbarStates()
{
    start(true);
    QTRY_VERIFY(m_screen->view()->toolbarOnline());
    QCOMPARE(m_screen->view()->btnSync->text(), u"Sync"_s);
    QVERIFY(m_screen->view()->toolbar->styleSheet().contains(u"#abf58a"_s)); // 0.67 0.96 0.54
    QVERIFY(m_screen->view()->btnSync->styleSheet().contains(u"#0f63ad"_s));
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    m_screen->updateSyncUIWithDeepReachability();
    QTRY_VERIFY(!m_screen->view()->toolbarOnline());
    QVERIFY(m_screen->view()->toolbar->styleSheet().contains(u"#eb9999"_s)); // 0.92 0.6 0.6
    QVERIFY(m_screen->view()->btnSync->styleSheet().contains(u"#8f0a0a"_s));
}

void tst_SyncScreen::autoSyncPrompt_data()
{
    QTest::addColumn<QString>("autoSync");
    QTest::addColumn<int>("pending");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("syncing");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("upper case") << u"TRUE"_s << 2 << true << false << true;
    QTest::newRow("any letter case") << u"tRuE"_s << 1 << true << false << true;
    QTest::newRow("option off") << u"FALSE"_s << 2 << true << false << false;
    QTest::newRow("nothing pending") << u"TRUE"_s << 0 << true << false << false;
    QTest::newRow("offline") << u"TRUE"_s << 2 << false << false << false;
    QTest::newRow("a synchronisation runs") << u"TRUE"_s << 2 << true << true << false;
}

void tst_SyncScreen::autoSyncPrompt()
{
    QFETCH(QString, autoSync);
    QFETCH(int, pending);
    QFETCH(bool, online);
    QFETCH(bool, syncing);
    QFETCH(bool, prompt);
    UserDefaultKeys::allocationId.write(u"AL"_s);
    start(online);
    for (int i = 0; i < pending; ++i)
        addPending(u"OFFLINE"_s, u"New"_s, 1, Clock::now());
    AppDelegate* app = m_harness.app();
    app->globalClientAutoSync = autoSync;
    app->numberOfflineRecords = 0; // stale: the prompt counts afresh
    if (syncing)
        app->isInSyncingProcess = u"YES"_s;
    AlertPresenter::instance().reset();
    m_screen->disappear(false);
    m_screen->appear(false);
    QTest::qWait(30);
    const QStringList expected =
        prompt
            ? QStringList{u"Synchronization required"_s,
                          u"Offline orders have been detected, the synchronization process is required"_s}
            : QStringList();
    if (online || prompt)
        QCOMPARE(ApplicationHarness::alertTexts(), expected);
    if (prompt) {
        QCOMPARE(app->numberOfflineRecords, unsigned(pending));
        QCOMPARE(AlertPresenter::instance().current()->actionTitles(), QStringList{u"OK"_s});
        // The appearance and the online toolbar update both test it: one prompt all the same.
        QCOMPARE(AlertPresenter::instance().queuedCount(), 0);
        m_screen->willRotateToInterfaceOrientation();
        QCOMPARE(AlertPresenter::instance().queuedCount(), 0);
    }
    app->isInSyncingProcess.reset();
}

void tst_SyncScreen::offlineStartsNothing()
{
    UserDefaultKeys::allocationId.write(u"AL"_s);
    start(false);
    AlertPresenter::instance().reset();
    m_screen->executeSyncingProcess();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"No internet connection"_s,
                          u"Internet connection is required to sync orders"_s}));
    QVERIFY(!m_screen->isBusy());
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    m_screen->btnLoadHCPsClick();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"Connection Required"_s,
                          u"Internet connection is required to use this app!"_s}));
    QVERIFY(!m_screen->isBusy());
    QVERIFY(!UserDefaultKeys::lastSyncDate.exists());
}

void tst_SyncScreen::pendingList()
{
    start(false);
    QCOMPARE(m_screen->view()->syncTableView->count(), 0);
    QVERIFY(m_screen->view()->emptyNote->isVisibleTo(m_screen));
    const QDateTime now = Clock::now();
    addPending(u"OFFLINE"_s, u"New"_s, 2, now);
    addPending(u"ERROR"_s, u"New"_s, 0, now);
    addPending(u"DRAFT"_s, u"DRAFT"_s, 1, now);
    QTRY_COMPARE(m_screen->pendingOrderCount(), 2);
    // Sections of 4 and 2 rows with one gap between them.
    QCOMPARE(m_screen->view()->syncTableView->count(), 4 + 1 + 2);
    QVERIFY(!m_screen->view()->emptyNote->isVisibleTo(m_screen));
}

void tst_SyncScreen::pendingRows()
{
    start(false);
    Clock::setTimeZone(QTimeZone(QByteArrayLiteral("America/Toronto")));
    const QDateTime created(QDate(2025, 3, 4), QTime(9, 5),
                            QTimeZone(QByteArrayLiteral("America/Toronto")));
    addPending(u"ERROR"_s, u"New"_s, 0, created);
    addPending(u"OFFLINE"_s, u"New"_s, 2, created);
    const QList<ManagedObject> orders = context().executeFetchRequest(FetchRequest(u"Order"_s));
    const QList<PendingOrderList::Row> error =
        PendingOrderList::rows(orders.at(0), created.addSecs(3600));
    QCOMPARE(error.size(), 2);
    QCOMPARE(error.at(0).prototype, u"_orderListHDR"_s);
    QCOMPARE(error.at(0).title, u"Mar 04, 2025 09:05"_s);
    QCOMPARE(error.at(0).detail, u"HÉLÈNE, CÔTÉ"_s);
    QCOMPARE(error.at(1).prototype, u"_orderListSUM"_s);
    QCOMPARE(error.at(1).title, u"Error"_s);
    QCOMPARE(error.at(1).detail, u"0 DAYS OUTSTANDING"_s);
    const QList<PendingOrderList::Row> offline =
        PendingOrderList::rows(orders.at(1), created.addDays(3).addSecs(60));
    QCOMPARE(offline.size(), 4);
    QCOMPARE(offline.at(1).prototype, u"_orderListDTL"_s);
    QCOMPARE(offline.at(1).title, u"Sérénol 1 mg [2]"_s);
    QCOMPARE(offline.at(3).title, u"New"_s);
    QCOMPARE(offline.at(3).detail, u"3 DAYS OUTSTANDING"_s);
}

void tst_SyncScreen::oneLoadAtATime()
{
    start(true);
    AlertPresenter::instance().reset();
    const auto overlays = [this] {
        return m_screen->view()->synctopview->findChildren<ProgressOverlay*>().size();
    };
    m_screen->btnLoadHCPsClick();
    QVERIFY(m_screen->isBusy());
    QCOMPARE(overlays(), 1);
    m_screen->btnLoadHCPsClick();
    m_screen->executeSyncingProcess();
    m_screen->manualReload();
    QCOMPARE(overlays(), 1);
    // No server answers: the load stops with the interrupted-connection alert.
    QVERIFY(SyncSession::waitForLoad(m_screen, 20000));
    QTRY_COMPARE(ApplicationHarness::alertTexts(),
                 (QStringList{u"INTERRUPTED CONNECTION"_s,
                              u"Data sync could not complete - Please try again"_s}));
    QVERIFY(!m_screen->isBusy());
    QVERIFY(UserDefaultKeys::lastSyncDate.exists());
    QCOMPARE(m_screen->view()->_hcp_stamp->text(),
             UserDefaultKeys::lastSyncDate.read().value_or(QString()));
}

void tst_SyncScreen::profileOverlay()
{
    start(false);
    for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) {
        ManagedObject territory = context().insertNewObject(u"Territory"_s);
        territory.setValue(u"name"_s, name);
    }
    QVERIFY(context().save());
    QCOMPARE(DataLoadReport::profileText(context()),
             u"PROFILE INFORMATION\n\nREP-TERRITORY(S):  A \nB \nC \n\n\n"_s);
    // Before any report: empty values.
    QCOMPARE(DataLoadReport::recordsText(context()),
             u"RECORDS RECIEVED\n\n LAST SYNC:  Time: \n \n \n \n \n \n \n"_s);
    QVERIFY(DataFileContainer::writeDataFile(
        u"ALLOC"_s,
        R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"p"}],"Allocations":[{"ProductId":"p"}]}]})",
        *m_harness.app()->storagePivot));
    m_harness.app()->globalClientName = u"demo"_s;
    m_screen->dspProfile();
    auto* overlay = m_harness.window()->findChild<ProfileOverlay*>();
    QVERIFY(overlay != nullptr);
    QVERIFY(overlay->text().startsWith(
        u"SETTINGS\n\nCLIENT NAME:  DEMO\nENVIRONMENT:  https://127.0.0.1:9\n"_s));
    QVERIFY(overlay->text().contains(u"WEB-SUPPORT ACTIVE:(null)"_s));
    QVERIFY(overlay->text().contains(u"REP-TERRITORY(S):  A \nB \nC \n"_s));
    // Showing it rebuilt the allocations from the ALLOC file.
    QCOMPARE(context().countForFetchRequest(FetchRequest(u"Allocation"_s)), 1);
    overlay->closeButton()->click();
    QTRY_VERIFY(m_harness.window()->findChild<ProfileOverlay*>() == nullptr);
}

void tst_SyncScreen::dataLoadReport_data()
{
    QTest::addColumn<qint64>("noHcp");
    QTest::addColumn<qint64>("noAllocation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("recorded");
    QTest::newRow("complete") << qint64(0) << qint64(0)
                              << u"Total Time:4(s)\nHcp(s):20\nProduct(s):12\nTerritory(s):5\n"
                                 "Allocated Product(s):40\nOrder(s):30"_s
                              << true;
    QTest::newRow("no HCP") << qint64(1) << qint64(0) << u"Warning! No HCP Records Recieved"_s
                            << false;
    QTest::newRow("neither: the allocation warning alone")
        << qint64(1) << qint64(1) << u"Warning! No Allocation Records Recieved."_s << false;
}

void tst_SyncScreen::dataLoadReport()
{
    QFETCH(qint64, noHcp);
    QFETCH(qint64, noAllocation);
    QFETCH(QString, message);
    QFETCH(bool, recorded);
    start(false);
    ManagedObject credentials = context().insertNewObject(u"Tokenized_Credentials"_s);
    credentials.setValue(u"id"_s, u"current_rep"_s);
    QVERIFY(context().save());
    LoadReport& report = m_screen->report;
    report.tot_time = 4;
    report.tot_hcp = 20;
    report.tot_prod = 12;
    report.tot_terr = 5;
    report.tot_alloc = 40;
    report.tot_orders = 30;
    report.tot_disb = 8;
    report.tot_repinv = 10;
    report.noHcpFound = noHcp;
    report.noAllocationFound = noAllocation;
    AlertPresenter::instance().reset();
    m_screen->showAlert();
    QCOMPARE(ApplicationHarness::alertTexts(), (QStringList{u"Data Load Complete"_s, message}));
    const ManagedObject row =
        context().executeFetchRequest(FetchRequest(u"Tokenized_Credentials"_s)).first();
    QCOMPARE(row.value(u"received_disb"_s).toString(), recorded ? u"disbursement: 8"_s : QString());
    if (recorded) {
        QCOMPARE(
            row.value(u"sync_data_report"_s).toStringList(),
            (QStringList{u"total time 4"_s, u"hcp(s) 20"_s, u"prod(s) 12"_s, u"territory(s) 5"_s,
                         u"allocated product(s) 40"_s, u"order(s) 30"_s}));
        QCOMPARE(row.value(u"received_repinv"_s).toString(), u"rep inventory: 10"_s);
        QVERIFY(DataLoadReport::recordsText(context()).contains(u" hcps: 20\n products: 12\n"_s));
    }
}

QTEST_MAIN(tst_SyncScreen)
#include "tst_SyncScreen.moc"
