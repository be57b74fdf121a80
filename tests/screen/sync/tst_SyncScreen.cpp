/*
 * Drives the Sync screen inside a started application, with a settings sandbox, an adjustable
 * clock and a base URL where nothing listens. Test bodies call start, which writes the settings,
 * launches the application and opens the Sync tab; orders then go into the application's own store
 * through addPending, and the screen follows the saves. Results are read from the alert presenter,
 * the widgets, the stored defaults and the accessibility tree. Those are shared by the whole
 * process, so init and cleanup run around every data row and put them back.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Window.h"
#include "security/DataFileContainer.h"
#include "support/AccessibleTree.h"
#include "support/ApplicationHarness.h"
#include "support/SyncSession.h"
#include "support/TestSandbox.h"
#include "sync/DataLoadReport.h"
#include "sync/PendingOrderList.h"
#include "sync/PendingUpload.h"
#include "sync/ProfileOverlay.h"
#include "sync/SyncView.h"
#include "sync/SyncViewController_iPad.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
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
    // QtTest calls init and cleanup around each row of a data-driven test, so no row inherits
    // alerts, settings or clock from the one before.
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
    void daysOutstanding_data();
    void daysOutstanding();
    void unreadablePendingList();
    void rotation();
    void turnWhileHidden();
    void oneLoadAtATime();
    void profileOverlay();
    void profileOverlayHoldsTheInput();
    void stampsReadWithTheirCaptions();
    void lastSyncInEasternStandardTime_data();
    void lastSyncInEasternStandardTime();
    void dataLoadReport_data();
    void dataLoadReport();

private:
    // Sets reachability and opens the Sync tab. Defaults that the first appearance depends on,
    // such as allocationId, must be written before the call.
    void start(bool online);
    void addPending(const QString& projectcode, const QString& status, int lines,
                    const QDateTime& created);
    // Valid between start and the stop of the harness in cleanup, because the application owns the
    // store.
    ManagedObjectContext& context() const { return *m_harness.app()->managedObjectContext(); }
    // The title and detail texts of the pending list's rows, as shown.
    QList<QStringList> shownRows() const;

    // Declared before the harness, so it is also destroyed after it should cleanup not have run.
    std::unique_ptr<TestSandbox> m_sandbox;
    ApplicationHarness m_harness;
    // Not owned. Null until start has opened the tab, and cleared before the harness stops.
    SyncViewController_iPad* m_screen = nullptr;
};

void tst_SyncScreen::init()
{
    // The sandbox has to be in place before the first setting is written.
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    AlertPresenter::instance().reset();
}

void tst_SyncScreen::cleanup()
{
    // A load may still be running when a test ends, as in unreadablePendingList. It gets up to 20
    // seconds to finish before the application is taken down under it.
    if (m_screen != nullptr)
        SyncSession::waitForLoad(m_screen, 20000);
    m_screen = nullptr;
    // Faults and the replaced sleeper are process-wide and would otherwise leak into the next
    // test.
    StoreFaultInjection::reset();
    PendingUpload::setSleeper({});
    // The application stops while its sandbox still exists; the reverse order would take the
    // storage away from a running application.
    m_harness.stop();
    m_sandbox.reset();
    Clock::useSystemTime();
}

void tst_SyncScreen::start(bool online)
{
    // All settings are written before the harness starts, so that the application finds them from
    // its first read. Reachability is text: 2 for the online cases, 0 for the offline ones.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s,
                                              online ? u"2"_s : u"0"_s);
    // No server: the base URL is a closed port on loopback.
    InstallationSettings::instance().setValue(u"net/baseUrl/qa"_s, u"https://127.0.0.1:9"_s);
    InstallationSettings::instance().setValue(u"net/baseUrl/www"_s, u"https://127.0.0.1:9"_s);
    InstallationSettings::instance().setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    m_harness.start();
    // Lets the event loop deliver the login screen's failure, so that the reset below clears an
    // alert that has already arrived.
    QTest::qWait(20);
    AlertPresenter::instance().reset(); // the login screen's configuration call found no server
    // This appearance may raise an alert of its own, and it is left standing. Tests interested in
    // later alerts reset the presenter first.
    m_screen = SyncSession::showSyncTab(m_harness);
    QVERIFY(m_screen != nullptr);
    QTest::qWait(30);
}

// Stores one order with the given number of lines and saves it. The project code and status decide
// whether the screen lists it: OFFLINE or ERROR with status New counts, a DRAFT does not. The
// screen catches up after the save, so callers wait with QTRY before they read the list.
void tst_SyncScreen::addPending(const QString& projectcode, const QString& status, int lines,
                                const QDateTime& created)
{
    ManagedObject order = context().insertNewObject(u"Order"_s);
    order.setValue(u"projectcode"_s, projectcode);
    order.setValue(u"status"_s, status);
    order.setValue(u"reference"_s, QString(projectcode + QString::number(lines)));
    order.setValue(u"datecreated"_s, created);
    // Accented letters, so that pendingRows can check that upper-casing covers them.
    order.setValue(u"shipping_firstname"_s, u"Hélène"_s);
    order.setValue(u"shipping_lastname"_s, u"Côté"_s);
    for (int i = 0; i < lines; ++i) {
        ManagedObject line = context().insertNewObject(u"OrderLineItem"_s);
        line.setValue(u"stored_product_name"_s, u"Sérénol %1 mg"_s.arg(i + 1));
        // Quantities start at 2 and product numbers at 1: the first line is product 1 with
        // quantity 2, the second product 2 with quantity 3. A mix-up of the two numbers would
        // therefore show.
        line.setValue(u"quantityordered"_s, i + 2);
        // The link is set on the line's side, and it is what makes the line a row of its order in
        // the list.
        line.setRelatedObject(u"toOrderHeader"_s, order);
    }
    QVERIFY(context().save());
}

QList<QStringList> tst_SyncScreen::shownRows() const
{
    QList<QStringList> rows;
    QListWidget* list = m_screen->view()->syncTableView;
    for (int i = 0; i < list->count(); ++i) {
        QWidget* widget = list->itemWidget(list->item(i));
        // The count of the list widget includes the gap items; the result here does not. Orders of
        // 3 and 4 rows thus give 7 entries from 8 items.
        if (widget == nullptr)
            continue; // the gap between two orders
        QStringList texts;
        for (const QLabel* label : widget->findChildren<QLabel*>())
            texts.append(label->text());
        rows.append(texts);
    }
    return rows;
}

void tst_SyncScreen::appearanceAlerts_data()
{
    // An empty alert list means that no alert may show; otherwise it holds title and message, in
    // the order alertTexts gives them.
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
    // A stored allocation id is what makes the screen treat its data as loaded. It is written
    // before start because the first appearance already tests it.
    if (loaded)
        UserDefaultKeys::allocationId.write(u"AL"_s);
    start(online);
    QCOMPARE(ApplicationHarness::alertTexts(), alert);
    if (!alert.isEmpty())
        QCOMPARE(AlertPresenter::instance().current()->actionTitles(), QStringList{u"OK"_s});
    // Every appearance while the condition holds.
    AlertPresenter::instance().reset();
    // The appearance hooks are called directly, so the tab does not have to change.
    m_screen->disappear(false);
    m_screen->appear(false);
    QCOMPARE(ApplicationHarness::alertTexts(), alert);
}

void tst_SyncScreen::toolbarStates()
{
    start(true);
    // The online look arrives after an asynchronous check, hence the wait.
    QTRY_VERIFY(m_screen->view()->toolbarOnline());
    QCOMPARE(m_screen->view()->btnSync->text(), u"Sync"_s);
    // Each fraction is scaled to 255 and rounded: 0.67 gives 171 or ab, 0.96 gives 245 or f5, 0.54
    // gives 138 or 8a.
    QVERIFY(m_screen->view()->toolbar->styleSheet().contains(u"#abf58a"_s)); // 0.67 0.96 0.54
    QVERIFY(m_screen->view()->btnSync->styleSheet().contains(u"#0f63ad"_s));
    // Writing the setting stands for losing the network; the call that follows makes the screen
    // check again.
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
    // The prompt needs four things at once: the option on in any letter case, at least one pending
    // order, a connection and no synchronisation under way. Each row that expects no prompt breaks
    // exactly one of them.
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
    // The orders come after start because they need the application's store. The prompt is then
    // provoked by a second appearance, once the option is set as well.
    for (int i = 0; i < pending; ++i)
        addPending(u"OFFLINE"_s, u"New"_s, 1, Clock::now());
    AppDelegate* app = m_harness.app();
    app->globalClientAutoSync = autoSync;
    app->numberOfflineRecords = 0; // stale: the prompt counts afresh
    // An optional text that counts as running when set to YES. The test empties it again at its
    // end.
    if (syncing)
        app->isInSyncingProcess = u"YES"_s;
    AlertPresenter::instance().reset();
    m_screen->disappear(false);
    m_screen->appear(false);
    // The online toolbar update comes later than the appearance and may prompt too; the wait lets
    // it happen before alerts are counted.
    QTest::qWait(30);
    // Offline, the appearance's own alert shows, and no prompt waits behind it.
    const QStringList appearance =
        online ? QStringList()
               : QStringList{u"Syncing of Data Requires An Internet Connection"_s,
                             u"Internet connection is required to load data"_s};
    const QStringList expected =
        prompt
            ? QStringList{u"Synchronization required"_s,
                          u"Offline orders have been detected, the synchronization process is required"_s}
            : appearance;
    QCOMPARE(ApplicationHarness::alertTexts(), expected);
    // The appearance and the online toolbar update both test it: one prompt all the same.
    QCOMPARE(AlertPresenter::instance().queuedCount(), 0);
    if (prompt) {
        // The count was forced to 0 above, so a value of 2 for two orders proves that it was taken
        // from the store again.
        QCOMPARE(app->numberOfflineRecords, unsigned(pending));
        QCOMPARE(AlertPresenter::instance().current()->actionTitles(), QStringList{u"OK"_s});
    }
    // Before a turn it is tested again: still one prompt, or none.
    m_screen->willRotateToInterfaceOrientation();
    QTest::qWait(30);
    QCOMPARE(ApplicationHarness::alertTexts(), expected);
    QCOMPARE(AlertPresenter::instance().queuedCount(), 0);
    // The prompt merely informs. It does not start a synchronisation by itself.
    QVERIFY(!m_screen->isBusy());
    app->isInSyncingProcess.reset();
}

void tst_SyncScreen::offlineStartsNothing()
{
    UserDefaultKeys::allocationId.write(u"AL"_s);
    start(false);
    AlertPresenter::instance().reset();
    // Both entry points refuse before any work begins, each with its own wording. That no
    // lastSyncDate is stored shows that a refused start leaves no trace of a sync.
    m_screen->executeSyncingProcess();
    QCOMPARE(ApplicationHarness::alertTexts(),
             (QStringList{u"No internet connection"_s,
                          u"Internet connection is required to sync orders"_s}));
    QVERIFY(!m_screen->isBusy());
    // The first alert has to go, or alertTexts would still report it when the second refusal is
    // checked.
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
    // The note is tied to an empty list that could be read. unreadablePendingList covers an empty
    // list that could not.
    QCOMPARE(m_screen->view()->syncTableView->count(), 0);
    QVERIFY(m_screen->view()->emptyNote->isVisibleTo(m_screen));
    const QDateTime now = Clock::now();
    addPending(u"OFFLINE"_s, u"New"_s, 2, now);
    addPending(u"ERROR"_s, u"New"_s, 0, now);
    addPending(u"DRAFT"_s, u"DRAFT"_s, 1, now);
    // Three orders are saved and two are counted, since the draft is not waiting for upload.
    QTRY_COMPARE(m_screen->pendingOrderCount(), 2);
    // Sections of 4 and 2 rows with one gap between them.
    QCOMPARE(m_screen->view()->syncTableView->count(), 4 + 1 + 2);
    QVERIFY(!m_screen->view()->emptyNote->isVisibleTo(m_screen));
}

void tst_SyncScreen::pendingRows()
{
    start(false);
    // Titles print the creation time in the clock's zone, so it is fixed to the zone of the test
    // date. Elsewhere 09:05 would come out as another hour.
    Clock::setTimeZone(QTimeZone(QByteArrayLiteral("America/Toronto")));
    const QDateTime created(QDate(2025, 3, 4), QTime(9, 5),
                            QTimeZone(QByteArrayLiteral("America/Toronto")));
    addPending(u"ERROR"_s, u"New"_s, 0, created);
    addPending(u"OFFLINE"_s, u"New"_s, 2, created);
    // The request has no sort order, so the indexes below count on insertion order: the ERROR
    // order first, the OFFLINE one second.
    const QList<ManagedObject> orders = context().executeFetchRequest(FetchRequest(u"Order"_s));
    const QList<PendingOrderList::Row> error =
        PendingOrderList::rows(orders.at(0), created.addSecs(3600));
    QCOMPARE(error.size(), 2);
    QCOMPARE(error.at(0).prototype, u"_orderListHDR"_s);
    QCOMPARE(error.at(0).title, u"Mar 04, 2025 09:05"_s);
    QCOMPARE(error.at(0).detail, u"HÉLÈNE, CÔTÉ"_s);
    QCOMPARE(error.at(1).prototype, u"_orderListSUM"_s);
    // Both orders have the status New. The ERROR project code takes precedence in the summary,
    // while the OFFLINE order shows its status.
    QCOMPARE(error.at(1).title, u"Error"_s);
    QCOMPARE(error.at(1).detail, u"0 DAYS OUTSTANDING"_s);
    const QList<PendingOrderList::Row> offline =
        PendingOrderList::rows(orders.at(1), created.addDays(3).addSecs(60));
    QCOMPARE(offline.size(), 4);
    QCOMPARE(offline.at(1).prototype, u"_orderListDTL"_s);
    // The number in brackets is the quantity ordered, 2 for the first line.
    QCOMPARE(offline.at(1).title, u"Sérénol 1 mg [2]"_s);
    QCOMPARE(offline.at(3).title, u"New"_s);
    QCOMPARE(offline.at(3).detail, u"3 DAYS OUTSTANDING"_s);
}

void tst_SyncScreen::daysOutstanding_data()
{
    // The device in a zone with daylight saving; days are counted on its calendar.
    QTest::addColumn<QDateTime>("created");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("shown");
    const QTimeZone toronto(QByteArrayLiteral("America/Toronto"));
    // Builds a wall-clock time in 2025, when the zone's clocks change on 9 March and 2 November.
    // The rows rely on those two dates.
    const auto at = [&toronto](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2025, month, day), QTime(hour, minute), toronto);
    };
    // Only 23 hours pass here, and dividing by 24 hours would give 0. By the calendar the same
    // time of day has come round, so it is 1.
    QTest::newRow("spring forward: a day of 23 hours")
        << at(3, 8, 12, 0) << at(3, 9, 12, 0) << u"1 DAYS OUTSTANDING"_s;
    QTest::newRow("spring forward: a minute short of the day")
        << at(3, 8, 12, 0) << at(3, 9, 11, 59) << u"0 DAYS OUTSTANDING"_s;
    // 71 hours pass, which in blocks of 24 would make 2 days instead of 3.
    QTest::newRow("three days across the spring change")
        << at(3, 7, 9, 5) << at(3, 10, 9, 5) << u"3 DAYS OUTSTANDING"_s;
    // The opposite case: a full 24 hours pass, but the wall clock reads 11:00 and not yet 12:00,
    // so the day is not complete.
    QTest::newRow("fall back: 24 hours, an hour short of the day")
        << at(11, 1, 12, 0) << at(11, 2, 11, 0) << u"0 DAYS OUTSTANDING"_s;
    QTest::newRow("fall back: a day of 25 hours")
        << at(11, 1, 12, 0) << at(11, 2, 12, 0) << u"1 DAYS OUTSTANDING"_s;
    // Midnight alone does not add a day; a changed date with one hour gone is still 0.
    QTest::newRow("created late, seen early next morning")
        << at(6, 10, 23, 30) << at(6, 11, 0, 30) << u"0 DAYS OUTSTANDING"_s;
}

void tst_SyncScreen::daysOutstanding()
{
    QFETCH(QDateTime, created);
    QFETCH(QDateTime, now);
    QFETCH(QString, shown);
    start(false);
    // Zone and time are fixed before the order is saved, because the screen works out the days
    // when it rebuilds its list.
    Clock::setTimeZone(QTimeZone(QByteArrayLiteral("America/Toronto")));
    Clock::setNow(now);
    // Without lines the order has two rows, which puts the summary at index 1.
    addPending(u"OFFLINE"_s, u"New"_s, 0, created);
    QTRY_COMPARE(shownRows().size(), 2);
    QCOMPARE(shownRows().at(1), (QStringList{u"New"_s, shown}));
}

void tst_SyncScreen::unreadablePendingList()
{
    UserDefaultKeys::allocationId.write(u"AL"_s);
    start(true);
    addPending(u"OFFLINE"_s, u"New"_s, 1, Clock::now());
    addPending(u"ERROR"_s, u"New"_s, 2, Clock::now());
    QTRY_COMPARE(m_screen->pendingOrderCount(), 2);
    // Fetched while reads still work. Once the fault is on, this request would fail too.
    ManagedObject order = context().executeFetchRequest(FetchRequest(u"Order"_s)).first();
    AlertPresenter::instance().reset();
    QStringList shown;
    // The connection ends with this object. It is declared after the list it fills, so it goes
    // first and no alert can reach a list already destroyed.
    QObject watcher;
    // Collects every alert as it is shown. The alert on screen alone could not tell whether the
    // same text came up once or twice.
    QObject::connect(&AlertPresenter::instance(), &AlertPresenter::alertShown, &watcher,
                     [&shown](AlertController* alert) {
                         shown.append(alert->title() + u" / "_s + alert->message());
                     });
    const QString failure = u"Error! / The local data could not be read."_s;

    // A change to the orders while the store stops answering reads: the list cannot be read
    // again. The user is told; the list does not claim that nothing waits.
    StoreFaultInjection::failFromNthRead(1);
    // Reads fail from the next one on, but saves still work, and it is this save that makes the
    // screen read its list again.
    order.setValue(u"status"_s, u"Changed"_s);
    QVERIFY(context().save());
    QTRY_COMPARE(shown.count(failure), 1);
    // The old rows go, since they may no longer be true, and the note stays hidden, since an
    // unread store is not an empty one.
    QCOMPARE(m_screen->view()->syncTableView->count(), 0);
    QVERIFY(!m_screen->view()->emptyNote->isVisibleTo(m_screen));
    // Further changes while it stays unreadable raise no second alert.
    order.setValue(u"status"_s, u"Changed again"_s);
    QVERIFY(context().save());
    // The absence of an alert cannot be polled for, so a short fixed wait gives a second one time
    // to appear.
    QTest::qWait(30);
    QCOMPARE(shown.count(failure), 1);

    // Sync over orders it could not read: told again, and nothing starts.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QTest::mouseClick(m_screen->view()->btnSync, Qt::LeftButton);
    // An explicit Sync reports the failure again, unlike the background refreshes, which stay
    // silent after the first.
    QTRY_COMPARE(shown.count(failure), 2);
    QVERIFY(!m_screen->isBusy());
    QCOMPARE(m_screen->view()->synctopview->findChildren<ProgressOverlay*>().size(), 0);
    QVERIFY(!UserDefaultKeys::lastSyncDate.exists());

    // The store answers again: the next Sync reads the orders and uploads them first.
    StoreFaultInjection::reset();
    // The upload's pauses go through this function; an empty one makes them take no time.
    PendingUpload::setSleeper([](std::chrono::milliseconds) {});
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QTest::mouseClick(m_screen->view()->btnSync, Qt::LeftButton);
    // No wait here: the click itself reads the orders before it returns. The list then has 3 rows
    // for the order with one line and 4 for the one with two.
    QCOMPARE(m_screen->pendingOrderCount(), 2);
    QCOMPARE(shownRows().size(), 3 + 4);
    QVERIFY(m_screen->isBusy());
    QVERIFY(m_screen->HUD);
    // The load is left running at this point. cleanup waits for it.
    QCOMPARE(m_screen->HUD->labelText(), u"Connecting"_s);
    QCOMPARE(shown.count(failure), 2);
}

void tst_SyncScreen::rotation()
{
    UserDefaultKeys::allocationId.write(u"AL"_s);
    start(true);
    Window* window = m_harness.window();
    window->resize(1024, 768);
    addPending(u"OFFLINE"_s, u"New"_s, 1, Clock::now());
    // Set after start, so the first appearance could not prompt yet.
    m_harness.app()->globalClientAutoSync = u"TRUE"_s;
    QToolButton* sync = m_screen->view()->btnSync;
    QToolBar* toolbar = m_screen->view()->toolbar;
    QTRY_VERIFY(sync->isVisible());
    // The width before any turn. It must be clearly below the screen's, or the checks for a
    // full-width item would pass without a change.
    const int natural = sync->width();
    QVERIFY(natural < m_screen->width() / 2);
    const QStringList prompt{
        u"Synchronization required"_s,
        u"Offline orders have been detected, the synchronization process is required"_s};
    // As wide as the screen within the toolbar's own margins, and on the toolbar (not in its
    // overflow).
    const auto spansTheBar = [&] {
        return sync->isVisible() && toolbar->rect().contains(sync->geometry()) &&
               sync->width() >= m_screen->width() - 8;
    };

    // A turn to portrait: the prompt is tested again before it, the Sync item is as wide as
    // the screen after it.
    AlertPresenter::instance().reset();
    window->resize(768, 1024);
    // Compared without a wait, because the prompt comes during the resize, ahead of the new
    // layout.
    QCOMPARE(ApplicationHarness::alertTexts(), prompt);
    QTRY_COMPARE(m_screen->width(), 768);
    QTRY_VERIFY(spansTheBar());

    // Back to landscape: the same again, at the new width.
    AlertPresenter::instance().reset();
    window->resize(1024, 768);
    QCOMPARE(ApplicationHarness::alertTexts(), prompt);
    QTRY_COMPARE(m_screen->width(), 1024);
    QTRY_VERIFY(spansTheBar());

    // A resize that keeps the orientation is no turn; the item still fits the narrower bar.
    AlertPresenter::instance().reset();
    // 900 by 760 is still wider than high, so there is no turn and no prompt.
    window->resize(900, 760);
    QCOMPARE(ApplicationHarness::alertTexts(), QStringList());
    QTRY_COMPARE(m_screen->width(), 900);
    QTRY_VERIFY(spansTheBar());
}

void tst_SyncScreen::turnWhileHidden()
{
    UserDefaultKeys::allocationId.write(u"AL"_s);
    start(true);
    Window* window = m_harness.window();
    window->resize(1024, 768);
    QToolButton* sync = m_screen->view()->btnSync;
    QTRY_VERIFY(sync->isVisible());
    // Kept to show that the item's width is untouched while the screen is out of view.
    const int natural = sync->width();
    // Turned while another tab is in view: nothing happens to the hidden screen ...
    TabBarController* tabs = m_harness.tabs();
    tabs->setSelectedIndex(tabs->indexOfTag(TabBarController::HomeTag));
    // The tab change has to be complete before the turn, or the screen would still react to it as
    // visible.
    QTRY_VERIFY(!m_screen->isAppeared());
    window->resize(768, 1024);
    QTest::qWait(30);
    QCOMPARE(sync->width(), natural);
    // ... until it comes into view in the new orientation.
    QVERIFY(SyncSession::showSyncTab(m_harness) == m_screen);
    QTRY_VERIFY(sync->width() >= m_screen->width() - 8);
}

void tst_SyncScreen::oneLoadAtATime()
{
    start(true);
    AlertPresenter::instance().reset();
    // Counts the progress overlays, of which each accepted start would add one.
    const auto overlays = [this] {
        return m_screen->view()->synctopview->findChildren<ProgressOverlay*>().size();
    };
    m_screen->btnLoadHCPsClick();
    QVERIFY(m_screen->isBusy());
    QCOMPARE(overlays(), 1);
    // Every way to start a load is tried while one runs. None may add an overlay or disturb the
    // running one.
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
    // An interrupted load still stores a sync date, and the label shows that stored text. A start
    // refused offline stores none.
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
    // Each territory is followed by a space and a line break, and the block ends with two more
    // breaks.
    QCOMPARE(DataLoadReport::profileText(context()),
             u"PROFILE INFORMATION\n\nREP-TERRITORY(S):  A \nB \nC \n\n\n"_s);
    // Before any report: empty values.
    QCOMPARE(DataLoadReport::recordsText(context()),
             u"RECORDS RECIEVED\n\n LAST SYNC:  Time: \n \n \n \n \n \n \n"_s);
    // One territory with one allocation, so the count of 1 further down can come only from this
    // file.
    QVERIFY(DataFileContainer::writeDataFile(
        u"ALLOC"_s,
        R"({"Territories":[{"AvailableOrderItems":[{"ProductId":"p"}],"Allocations":[{"ProductId":"p"}]}]})",
        *m_harness.app()->storagePivot));
    m_harness.app()->globalClientName = u"demo"_s;
    m_screen->dspProfile();
    auto* overlay = m_harness.window()->findChild<ProfileOverlay*>();
    QVERIFY(overlay != nullptr);
    // The client name is shown in upper case, and the environment is the base URL that start
    // configured.
    QVERIFY(overlay->text().startsWith(
        u"SETTINGS\n\nCLIENT NAME:  DEMO\nENVIRONMENT:  https://127.0.0.1:9\n"_s));
    // No part of the system sets the support option: its value shows empty.
    QVERIFY(overlay->text().contains(u"\nWEB-SUPPORT ACTIVE:\n\n PROFILE INFORMATION"_s));
    QVERIFY(overlay->text().contains(u"REP-TERRITORY(S):  A \nB \nC \n"_s));
    // Showing it rebuilt the allocations from the ALLOC file.
    QCOMPARE(context().countForFetchRequest(FetchRequest(u"Allocation"_s)), 1);
    overlay->closeButton()->click();
    // The overlay may outlive the click by a turn of the event loop, so its removal is waited for.
    QTRY_VERIFY(m_harness.window()->findChild<ProfileOverlay*>() == nullptr);
}

void tst_SyncScreen::profileOverlayHoldsTheInput()
{
    start(false);
    AlertPresenter::instance().reset(); // the appearance's first-load alert
    m_harness.app()->globalClientName = u"demo"_s;
    // The press goes through the accessibility interface, as an assistive tool would do it, and
    // not through a mouse event.
    QAccessibleInterface* profile = AccessibleTree::of(m_screen->view()->btnProfile);
    QAccessibleInterface* report = AccessibleTree::of(m_screen->view()->btnReport);
    QVERIFY(AccessibleTree::press(profile)); // a click a moment later
    QTRY_VERIFY(m_harness.window()->findChild<ProfileOverlay*>() != nullptr);
    auto* overlay = m_harness.window()->findChild<ProfileOverlay*>();
    // A modal dialog, as a presented sheet: named, and nothing under it takes a press.
    QAccessibleInterface* dialog = AccessibleTree::of(overlay);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QVERIFY(dialog->state().modal);
    QCOMPARE(dialog->text(QAccessible::Name), u"Settings and Profile"_s);
    // The button under the overlay is disabled by the modal state, not by a change of its own; it
    // becomes usable again once the overlay is gone.
    QVERIFY(report->state().disabled);
    QVERIFY(!AccessibleTree::canPress(report));
    // A press that went through puts the button down at once (its click follows later).
    report->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!m_screen->view()->btnReport->isDown());
    // The mouse is the second way in. An alert would mean that the report had opened beneath the
    // overlay.
    QTest::mouseClick(m_screen->view()->btnReport, Qt::LeftButton);
    QVERIFY(ApplicationHarness::alertTexts().isEmpty());
    QVERIFY(AccessibleTree::of(m_harness.window()->rootViewController())->state().disabled);

    // Closed, the screen takes presses again.
    QVERIFY(AccessibleTree::press(AccessibleTree::of(overlay->closeButton())));
    QTRY_VERIFY(m_harness.window()->findChild<ProfileOverlay*>() == nullptr);
    QVERIFY(!report->state().disabled);
    QVERIFY(AccessibleTree::press(report));
    QTRY_COMPARE(ApplicationHarness::alertTexts().value(0), u"Data Load Complete"_s);
    // The alert is dismissed before the Escape part, so that the key is left for the overlay.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));

    // Escape closes it as its close button does, as a sheet's Cancel.
    m_harness.window()->activateWindow();
    // Key events depend on an active window, so the test waits for it first.
    QVERIFY(QTest::qWaitForWindowActive(m_harness.window()));
    m_screen->dspProfile();
    QVERIFY(m_harness.window()->findChild<ProfileOverlay*>() != nullptr);
    // The key goes to the main window, not to the overlay, and still has to close it.
    QTest::keyClick(m_harness.window(), Qt::Key_Escape);
    QTRY_VERIFY(m_harness.window()->findChild<ProfileOverlay*>() == nullptr);
    QVERIFY(!report->state().disabled);
}

void tst_SyncScreen::stampsReadWithTheirCaptions()
{
    start(false);
    const SyncView* view = m_screen->view();
    view->_hcp_stamp->setText(u"2026-12-18 10:00:00"_s);
    // Each stamp is labelled by its caption, and follows it in the reading order.
    const QList<std::pair<QLabel*, QString>> stamps{
        {view->_hcp_stamp, u"LAST HCP UPDATE"_s}, {view->_data_stamp, u"LAST DATA SYNC UPDATE"_s}};
    for (const auto& [stamp, caption] : stamps) {
        QAccessibleInterface* value = AccessibleTree::of(stamp);
        // A label relation lets a screen reader announce the caption with the value, which would
        // otherwise be a bare date.
        const auto labels = value->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(AccessibleTree::name(labels.first().first), caption);
        QAccessibleInterface* card = value->parent();
        // The child just before the value in the same card must be its caption. A caption placed
        // elsewhere would pass the relation check and fail here.
        QCOMPARE(AccessibleTree::name(card->child(card->indexOfChild(value) - 1)), caption);
    }
}

void tst_SyncScreen::lastSyncInEasternStandardTime_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("shown");
    // The expected time is UTC less five hours on every date: 17:30 becomes 12:30.
    QTest::newRow("winter") << QDateTime(QDate(2025, 1, 15), QTime(17, 30), QTimeZone::utc())
                            << u"2025-01-15 12:30:00"_s;
    // 16:00 UTC becomes 11:00, while clocks in Toronto show 12:00 at that moment.
    QTest::newRow("summer: no daylight time")
        << QDateTime(QDate(2025, 7, 1), QTime(16, 0), QTimeZone::utc()) << u"2025-07-01 11:00:00"_s;
    // 02:30 does not exist on a Toronto clock that night, since it jumps from 02:00 to 03:00. A
    // conversion through that zone could not produce it.
    QTest::newRow("the night of the spring change")
        << QDateTime(QDate(2025, 3, 9), QTime(7, 30), QTimeZone::utc()) << u"2025-03-09 02:30:00"_s;
    // Toronto is still on daylight time at this moment and shows 01:30, not 00:30.
    QTest::newRow("the night of the fall change")
        << QDateTime(QDate(2025, 11, 2), QTime(5, 30), QTimeZone::utc())
        << u"2025-11-02 00:30:00"_s;
}

void tst_SyncScreen::lastSyncInEasternStandardTime()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, shown);
    start(false);
    // The device's own zone has daylight saving; the report's time does not follow it.
    Clock::setTimeZone(QTimeZone(QByteArrayLiteral("America/Toronto")));
    Clock::setNow(now);
    AlertPresenter::instance().reset(); // the appearance's first-load alert
    // The report is kept in the row with this id, so the row has to exist before the report button
    // is pressed.
    ManagedObject credentials = context().insertNewObject(u"Tokenized_Credentials"_s);
    credentials.setValue(u"id"_s, u"current_rep"_s);
    QVERIFY(context().save());
    // Showing the report also records its time, taken from the fixed clock. The profile overlay
    // opened next reads it back.
    QTest::mouseClick(m_screen->view()->btnReport, Qt::LeftButton);
    QCOMPARE(ApplicationHarness::alertTexts().value(0), u"Data Load Complete"_s);
    // Dismissed first, so that the alert does not stand in the way of the Profile button.
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    QTest::mouseClick(m_screen->view()->btnProfile, Qt::LeftButton);
    auto* overlay = m_harness.window()->findChild<ProfileOverlay*>();
    QVERIFY(overlay != nullptr);
    QVERIFY2(overlay->text().contains(u"LAST SYNC:  Time: "_s + shown + u"\n"_s),
             qPrintable(overlay->text()));
}

void tst_SyncScreen::dataLoadReport_data()
{
    QTest::addColumn<qint64>("noHcp");
    QTest::addColumn<qint64>("noAllocation");
    QTest::addColumn<QString>("message");
    // True where the totals are expected in the store as well as in the alert.
    QTest::addColumn<bool>("recorded");
    QTest::newRow("complete") << qint64(0) << qint64(0)
                              << u"Total Time:4(s)\nHcp(s):20\nProduct(s):12\nTerritory(s):5\n"
                                 "Allocated Product(s):40\nOrder(s):30"_s
                              << true;
    QTest::newRow("no HCP") << qint64(1) << qint64(0) << u"Warning! No HCP Records Recieved"_s
                            << false;
    // With both flags set the allocation warning wins and the HCP one is left out; the two are not
    // joined.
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
    // A reference to the screen's own report, so these values are the ones showAlert uses.
    LoadReport& report = m_screen->report;
    // All totals differ, so a value printed under the wrong caption would be noticed. The last
    // two, 8 and 10, do not appear in the alert and are checked in the stored row.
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
    // Shows the alert and, for a complete load, writes the totals to the credentials row.
    m_screen->showAlert();
    QCOMPARE(ApplicationHarness::alertTexts(), (QStringList{u"Data Load Complete"_s, message}));
    const ManagedObject row =
        context().executeFetchRequest(FetchRequest(u"Tokenized_Credentials"_s)).first();
    // After a warning the field stays unset, which reads as an empty text.
    QCOMPARE(row.value(u"received_disb"_s).toString(), recorded ? u"disbursement: 8"_s : QString());
    if (recorded) {
        // The order of the entries is part of the check.
        QCOMPARE(
            row.value(u"sync_data_report"_s).toStringList(),
            (QStringList{u"total time 4"_s, u"hcp(s) 20"_s, u"prod(s) 12"_s, u"territory(s) 5"_s,
                         u"allocated product(s) 40"_s, u"order(s) 30"_s}));
        QCOMPARE(row.value(u"received_repinv"_s).toString(), u"rep inventory: 10"_s);
        // Closes the loop: the profile text is built from the stored row, under captions different
        // from those in the alert.
        QVERIFY(DataLoadReport::recordsText(context()).contains(u" hcps: 20\n products: 12\n"_s));
    }
}

QTEST_MAIN(tst_SyncScreen)
#include "tst_SyncScreen.moc"
