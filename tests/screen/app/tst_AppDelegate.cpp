/*
 * Takes the application delegate through launch, tab badges, network changes, background and
 * foreground, termination and a damaged store, and checks what the user sees and what stays
 * stored. init() builds a sandbox, a delegate and a shown window for each data row, and the tests
 * act on the delegate and read the result from the tab bar, the user defaults, the alert presenter
 * or the store file. Time, reachability and failing commits are simulated, so no test waits for a
 * real timeout or needs a network. The alert presenter is one object for the whole process, so it
 * is emptied before and after each test.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreFaultInjection.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "store/KestrovaModel.h"
#include "store/StoreStack.h"
#include "storyboard/MainStoryboard.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Qt Test calls the private slots by name: init() and cleanup() run around every data row, and a
// slot called x takes its rows from x_data.
class tst_AppDelegate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsWithOnlyLoginTab();
    void badgeByTag_data();
    void badgeByTag();
    void reachabilityChangeEndsOfflineAndRecounts();
    void backgroundStamp_data();
    void backgroundStamp();
    void idleExpiryReturnsToLogin();
    void terminationKeepsOnlyListedKeys();
    void terminationSaveIsRetriedOnce_data();
    void terminationSaveIsRetriedOnce();
    void barColours_data();
    void barColours();
    void backButtonStretchesBetweenItsCaps();
    void corruptedStoreIsReported();

private:
    // Looks the controller up afresh on each call, because the idle expiry puts a new tab bar in
    // the window. Null when the root is not a tab bar.
    TabBarController* tabs() const
    {
        return qobject_cast<TabBarController*>(m_window->rootViewController());
    }
    // Orders with these project codes ("" for none), saved.
    void addOrders(const QStringList& projectCodes);

    // Members are destroyed in reverse order, so the window goes first and the sandbox last, the
    // same order as in cleanup().
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
};

// An empty code leaves the attribute unset instead of storing "". Saving does not refresh the
// badge; a test has to trigger the recount itself. A failed QVERIFY here leaves only this helper,
// while the calling test goes on.
void tst_AppDelegate::addOrders(const QStringList& projectCodes)
{
    ManagedObjectContext* context = m_app->managedObjectContext();
    for (const QString& code : projectCodes) {
        ManagedObject order = context->insertNewObject(u"Order"_s);
        if (!code.isEmpty())
            order.setValue(u"projectcode"_s, code);
    }
    QVERIFY(context->save());
}

// The order matters: the sandbox stands before any setting is written or the delegate is made, and
// the delegate has its storyboard and window before launch.
void tst_AppDelegate::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    // No back end here: the login screen loads its configuration as offline, from no file.
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    InstallationSettings::instance().setValue(u"keychain/backend"_s, u"file"_s);
    // An alert left by an earlier test would otherwise be taken for this test's current() alert.
    AlertPresenter::instance().reset();
    m_app = std::make_unique<AppDelegate>();
    m_app->setStoryboard(&MainStoryboard::instance());
    m_window = std::make_unique<Window>();
    // The delegate gets a plain pointer; m_window keeps the ownership.
    m_app->window = m_window.get();
    QVERIFY(m_app->applicationDidFinishLaunching());
    m_window->setRootViewController(MainStoryboard::instance().instantiateInitialViewController());
    m_window->show();
    // The first screen loads once the window is on screen.
    QTRY_VERIFY(m_window->rootViewController()->isAppeared());
}

// Takes things down in the reverse order of init(). It may run twice, or after a test has already
// dropped the window and delegate, since resetting an empty pointer does nothing.
void tst_AppDelegate::cleanup()
{
    AlertPresenter::instance().reset();
    m_window.reset();
    m_app.reset();
    m_sandbox.reset();
}

void tst_AppDelegate::startsWithOnlyLoginTab()
{
    TabBarController* controller = tabs();
    QVERIFY(controller != nullptr);
    QVERIFY(controller->isTabBarHidden());
    // Tags 0 to 6 all have an item from the start; before sign-in the others are disabled, not
    // absent.
    for (int tag = 0; tag <= 6; ++tag) {
        TabBarItem* item = controller->itemWithTag(tag);
        QVERIFY2(item != nullptr, qPrintable(QString::number(tag)));
        QCOMPARE(item->isEnabled(), tag == 0);
    }
    QCOMPARE(controller->selectedIndex(), 0);
    // The permission is a text, "YES" or "NO" style, while the working mode is a bool, so the two
    // are compared differently.
    QCOMPARE(m_app->offlineModeAllowed, u"NO"_s);
    QVERIFY(!m_app->workingInOfflineMode);
}

void tst_AppDelegate::badgeByTag_data()
{
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<bool>("removeLoginTab");
    // An empty optional means no badge at all, which is not the same as a badge reading "0".
    QTest::addColumn<std::optional<QString>>("badge");
    // Three OFFLINE and two ERROR orders: both codes count as pending, so the badge is "5".
    const QStringList five{u"OFFLINE"_s, u"OFFLINE"_s, u"OFFLINE"_s, u"ERROR"_s, u"ERROR"_s};
    QTest::newRow("none pending: no badge, not 0")
        << QStringList{u"DRAFT"_s, u"TEMP"_s, QString()} << false << std::optional<QString>();
    QTest::newRow("3 offline, 2 error; drafts and TEMP not counted")
        << (five + QStringList{u"DRAFT"_s, u"TEMP"_s}) << false << std::optional<QString>(u"5"_s);
    QTest::newRow("lower case is not pending")
        << QStringList{u"offline"_s} << false << std::optional<QString>();
    // Guards against finding the badge's tab by position: once the login tab is gone, tag 4 sits
    // at index 3.
    QTest::newRow("login tab removed, positions shift")
        << five << true << std::optional<QString>(u"5"_s);
    QTest::newRow("login tab removed, none pending")
        << QStringList{} << true << std::optional<QString>();
}

void tst_AppDelegate::badgeByTag()
{
    QFETCH(QStringList, orders);
    QFETCH(bool, removeLoginTab);
    QFETCH(std::optional<QString>, badge);
    TabBarController* controller = tabs();
    if (removeLoginTab) {
        controller->removeViewController(controller->viewControllerWithTag(0));
        QCOMPARE(controller->indexOfTag(4), 3);
    }
    addOrders(orders);
    // Recounts the pending orders and sets the badge; the orders were saved after the launch, so
    // nothing has shown them yet.
    controller->updateInterfaceWithReachability();
    QCOMPARE(controller->itemWithTag(4)->badgeValue(), badge);
    // The delegate keeps the same count as a number, where "no badge" is 0.
    QCOMPARE(m_app->numberOfflineRecords, badge ? badge->toUInt() : 0U);
    for (int tag : {0, 1, 2, 3, 5, 6}) {
        // Tag 0 has no item in the rows that remove the login tab, hence the null test.
        if (TabBarItem* other = controller->itemWithTag(tag))
            QVERIFY(!other->badgeValue().has_value());
    }
}

void tst_AppDelegate::reachabilityChangeEndsOfflineAndRecounts()
{
    m_app->workingInOfflineMode = true;
    // Saved behind the tab bar's back: only the recount shows them.
    addOrders({u"OFFLINE"_s, u"ERROR"_s});
    QVERIFY(!tabs()->itemWithTag(4)->badgeValue());
    // A change posted for another monitor is not ours.
    QObject otherMonitor;
    // The notification has the right name but another sender, so the delegate must filter by its
    // own monitor and leave the offline mode alone.
    NotificationCenter::defaultCenter().post(
        QLatin1String(ReachabilityMonitor::changedNotification), &otherMonitor);
    QVERIFY(m_app->workingInOfflineMode);
    // Even a change to NotReachable ends the offline mode. The same change recounts, so one
    // OFFLINE and one ERROR order give "2".
    m_app->mainReachability->simulateStatus(ReachabilityMonitor::NotReachable);
    QVERIFY(!m_app->workingInOfflineMode);
    QCOMPARE(tabs()->itemWithTag(4)->badgeValue(), std::optional<QString>(u"2"_s));
}

void tst_AppDelegate::backgroundStamp_data()
{
    QTest::addColumn<std::optional<QString>>("clientTimeout");
    QTest::addColumn<QString>("stored");
    QTest::newRow("none known") << std::optional<QString>() << u"0"_s;
    QTest::newRow("client limit") << std::optional<QString>(u"15"_s) << u"15"_s;
    // Only a missing limit is replaced by "0"; a limit that is present but empty is stored as it
    // is.
    QTest::newRow("empty text stays") << std::optional<QString>(QString()) << QString();
}

void tst_AppDelegate::backgroundStamp()
{
    QFETCH(std::optional<QString>, clientTimeout);
    QFETCH(QString, stored);
    const QDateTime now = QDateTime::fromString(u"2026-12-18T09:00:00Z"_s, Qt::ISODate);
    // With the clock fixed, the stored last-used time can be compared for equality instead of
    // within a tolerance.
    Clock::setNow(now);
    m_app->globalClientTimeOut = clientTimeout;
    m_app->applicationDidEnterBackground();
    QCOMPARE(UserDefaultKeys::globalTimeout.read().value(), stored);
    QCOMPARE(UserDefaultKeys::lastUsed.read().value(), now);
    // The default is written back to the delegate as well, not just to the user defaults.
    if (!clientTimeout)
        QCOMPARE(m_app->globalClientTimeOut, std::optional<QString>(u"0"_s));
}

// The limit is in minutes and must be exceeded, not just reached: with "15", a return after 900
// seconds passes and one after 901 seconds expires the session.
void tst_AppDelegate::idleExpiryReturnsToLogin()
{
    UserDefaultKeys::allocationId.write(u"77"_s);
    const QDateTime now = QDateTime::fromString(u"2026-12-18T09:00:00Z"_s, Qt::ISODate);
    Clock::setNow(now);
    m_app->globalClientTimeOut = u"15"_s;
    m_app->applicationDidEnterBackground();

    // Exactly the limit: nothing happens.
    Clock::setNow(now.addSecs(15 * 60));
    m_app->applicationWillEnterForeground();
    QCOMPARE(AlertPresenter::instance().current(), nullptr);

    // The old tab bar stays until the user answers.
    TabBarController* old = tabs();
    // Puts the old bar in a state without a login tab, so finding tag 0 selected later proves that
    // a new bar was built.
    old->removeViewController(old->viewControllerWithTag(0));
    Clock::setNow(now.addSecs(15 * 60 + 1));
    m_app->applicationWillEnterForeground();
    AlertController* alert = AlertPresenter::instance().current();
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->title(), u"Idle Session"_s);
    QCOMPARE(alert->message(), u"Session has expired due to inactivity"_s);
    QCOMPARE(alert->actionTitles(), QStringList{u"Login"_s});
    QCOMPARE(alert->actions().first().style, AlertController::Action::Style::Destructive);
    // Expiry alone changes nothing on screen beneath the alert; the answer does.
    QCOMPARE(m_window->rootViewController(), old);

    QVERIFY(AlertPresenter::instance().tap(u"Login"_s));
    // From here the old pointer serves only as an address to compare with; it must not be
    // dereferenced, as its controller may be gone.
    TabBarController* fresh = tabs();
    QVERIFY(fresh != nullptr && fresh != old);
    QCOMPARE(fresh->selectedIndex(), 0);
    QCOMPARE(fresh->selectedViewController()->tabBarItem()->tag(), 0);
    // The expiry sends the user back to the login tab but leaves this stored value in place.
    QCOMPARE(UserDefaultKeys::allocationId.read().value(), u"77"_s);
}

void tst_AppDelegate::terminationKeepsOnlyListedKeys()
{
    // Of the seven keys set here four survive, together with LAST_USED. The key with accented
    // letters checks that removal also works for names outside ASCII.
    UserDefaults& defaults = UserDefaults::standard();
    for (const QString& key :
         {u"PXR_clientid"_s, u"PXR_token"_s, u"PXR_userid"_s, u"PXR_usernameKey"_s,
          u"PXR_allocationid"_s, u"PXR_territoryid"_s, QStringLiteral("PXŘ_lócal")})
        defaults.setString(key, u"v"_s);
    UserDefaultKeys::lastUsed.write(QDateTime::currentDateTimeUtc());
    m_app->applicationWillTerminate();
    QStringList left = defaults.allKeys();
    // Sorted so that the comparison does not depend on the order in which allKeys() lists them.
    left.sort();
    QCOMPARE(left, (QStringList{u"LAST_USED"_s, u"PXR_clientid"_s, u"PXR_token"_s, u"PXR_userid"_s,
                                u"PXR_usernameKey"_s}));
}

namespace {
// Qt takes a plain function as message handler, which cannot capture anything, so the messages are
// gathered in a global list.
QStringList g_messages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}
} // namespace

void tst_AppDelegate::terminationSaveIsRetriedOnce_data()
{
    // The number of commits in a row that fail: with 1 the retry succeeds, with 2 the retry fails
    // as well and the records are lost.
    QTest::addColumn<int>("failingCommits");
    QTest::addColumn<bool>("saved");
    QTest::newRow("the save goes through") << 0 << true;
    QTest::newRow("the first try fails, the second keeps it") << 1 << true;
    QTest::newRow("both tries fail") << 2 << false;
}

void tst_AppDelegate::terminationSaveIsRetriedOnce()
{
    QFETCH(int, failingCommits);
    QFETCH(bool, saved);
    ManagedObjectContext* context = m_app->managedObjectContext();
    const QString secret = u"OFFLINE-REQUEST-4711"_s;
    // Inserted but not saved, so the save at termination is the one that has to write these three
    // orders.
    for (int i = 0; i < 3; ++i)
        context->insertNewObject(u"Order"_s).setValue(u"projectcode"_s, secret);
    AlertPresenter::instance().reset();

    StoreFaultInjection::failNextCommits(failingCommits);
    g_messages.clear();
    // The handler is swapped only around the call, and put back before the first check, because a
    // failing QCOMPARE returns at once and would leave it installed.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    m_app->applicationWillTerminate();
    qInstallMessageHandler(previous);
    // Drops failures not used up, so they cannot hit a later save.
    StoreFaultInjection::reset();

    // A lost save shows in the status the process ends with: 1 instead of 0.
    QCOMPARE(m_app->terminationStatus(), saved ? 0 : 1);
    // Nobody would see an alert now: none is queued.
    QCOMPARE(AlertPresenter::instance().current(), nullptr);
    const QString lost = g_messages.filter(u"could not be saved at termination"_s).join(u'\n');
    if (saved) {
        QVERIFY2(lost.isEmpty(), qPrintable(lost));
    } else {
        // The log tells how many records were lost but must not reveal their contents, which is
        // why the project code is a text easy to search for.
        QVERIFY2(lost.contains(u"3 changed records are lost"_s), qPrintable(lost));
        QVERIFY(!lost.contains(secret));
    }

    // What another connection finds in the file: the three orders, or none.
    m_window.reset();
    // The delegate and its context are gone before the file is read, so the count comes from what
    // was committed and not from objects still in memory.
    m_app.reset();
    PersistentStoreCoordinator reader(KestrovaModel::create());
    QVERIFY(reader.addSqliteStore(
        QDir(Paths::documentsDirectory()).filePath(StoreStack::storeFileName())));
    ManagedObjectContext fresh(&reader);
    QCOMPARE(fresh.countForFetchRequest(FetchRequest(u"Order"_s)), saved ? 3 : 0);
}

void tst_AppDelegate::barColours_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QColor>("bar");
    // The environment is matched without regard to case, and any name other than qa gets the
    // production colour, as "staging" shows.
    QTest::newRow("qa") << u"qa"_s << AppDelegate::qaBarColour();
    QTest::newRow("QA upper case") << u"QA"_s << AppDelegate::qaBarColour();
    QTest::newRow("www") << u"www"_s << AppDelegate::productionBarColour();
    QTest::newRow("other") << u"staging"_s << AppDelegate::productionBarColour();
}

void tst_AppDelegate::barColours()
{
    QFETCH(QString, environment);
    QFETCH(QColor, bar);
    QCOMPARE(AppDelegate::barColourForEnvironment(environment), bar);
}

void tst_AppDelegate::backButtonStretchesBetweenItsCaps()
{
    // After launch (init), a pushed screen's back button draws the image "button_back": the
    // left 13 and right 6 points keep their look at any width, the middle stretches.
    auto* navigation = new NavigationController(new ViewController());
    // A second screen is needed for a back button to appear; without animation it is in place at
    // once.
    navigation->pushViewController(new ViewController(), false);
    m_window->setRootViewController(navigation);
    QTRY_VERIFY(navigation->isAppeared());
    QToolButton* back = nullptr;
    // The button is looked for by its accessible name, so the check on its text below is a
    // separate one.
    for (QToolButton* button : navigation->findChildren<QToolButton*>()) {
        if (button->accessibleName() == u"Back"_s)
            back = button;
    }
    QVERIFY(back != nullptr && back->isVisible());
    QCOMPARE(back->text(), u"Back"_s);

    // Draws the button at the given width and a fixed height of 36, in one pixel format, so images
    // of different widths can be compared strip by strip.
    const auto render = [back](int width) {
        back->setFixedSize(width, 36);
        return back->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage narrow = render(90);
    const QImage wide = render(180);
    const auto columns = [](const QImage& image, int from, int count) {
        return image.copy(from, 0, count, image.height());
    };
    QCOMPARE(columns(narrow, 0, 13), columns(wide, 0, 13));
    // The right cap starts at a different place in each image: column 84 of 90 and column 174 of
    // 180.
    QCOMPARE(columns(narrow, narrow.width() - 6, 6), columns(wide, wide.width() - 6, 6));
    // The left cap holds the chevron: light strokes on the bar's dark colour.
    int light = 0;
    // Equal caps alone would also pass if no image were drawn at all; counting bright pixels shows
    // that the chevron is there.
    const QImage cap = columns(narrow, 0, 13);
    for (int y = 0; y < cap.height(); ++y) {
        for (int x = 0; x < cap.width(); ++x) {
            if (qGray(cap.pixel(x, y)) > 200)
                ++light;
        }
    }
    QVERIFY2(light > 10, qPrintable(QString::number(light)));
}

// init() has already launched with a good store, so everything is taken down and only the sandbox
// and delegate are built again, without a window.
void tst_AppDelegate::corruptedStoreIsReported()
{
    // A file that is not a store: the user is told, the file stays as it was.
    cleanup();
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings::instance().setValue(u"net/reachabilityStatus"_s, u"0"_s);
    // The name must be the one the store is opened under; otherwise the garbage would lie unused
    // beside a new, healthy store.
    const QString path = QDir(Paths::documentsDirectory()).filePath(u"Kestrova_iOS.sqlite"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray garbage(4096, 'x');
    file.write(garbage);
    file.close();
    m_app = std::make_unique<AppDelegate>();
    // Launch still succeeds with an unreadable store, so the application can show the alert.
    QVERIFY(m_app->applicationDidFinishLaunching());
    // An unreadable store gives no count at all, which callers can tell from 0 pending orders.
    QVERIFY(!m_app->pendingOrderCount().has_value());
    AlertController* alert = AlertPresenter::instance().current();
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->message(), u"The local data could not be opened."_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Equal bytes show that the file was neither replaced by an empty store nor partly
    // overwritten.
    QCOMPARE(file.readAll(), garbage);
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_AppDelegate)
#include "tst_AppDelegate.moc"
