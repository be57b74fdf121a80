/*
 * Runs the shared screen routines against a real app delegate, window and storyboard, with a local
 * development server standing in for the production site. The server starts once for the whole
 * run, while the sandbox, app and window are built anew for each data row and torn down after it.
 * Cases read their results from the tab bar, the alert presenter and the server's request journal.
 * Since some effects arrive on a later turn of the event loop, a case has to process events before
 * it checks them, and it resets the journal before it counts probes.
 */
#include "app/AppDelegate.h"
#include "app/ServiceAddress.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "net/EmailValidator.h"
#include "net/OfflineBar.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilityMonitor.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "storyboard/MainStoryboard.h"
#include "support/DevServerProcess.h"
#include "support/DevServerSettings.h"
#include "support/TestSandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

// QTest::addColumn accepts only types known to the meta-object system, so the column types used
// below are declared here, ahead of their first use in a data function.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(ReachabilityMonitor::Status)

namespace {

// A screen with an offline bar, kept current the way the order list and the HCP list do it.
class OfflineScreen : public ViewController
{
public:
    // The layout and the bar are children of the screen, so Qt deletes them with it and m_bar
    // needs no cleanup of its own.
    OfflineScreen()
    {
        auto* layout = new QVBoxLayout(this);
        m_bar = new OfflineBar(this);
        layout->addWidget(m_bar);
        layout->addStretch();
    }
    // The observer registered in viewDidLoad captures this. Without the removal, a status change
    // after the screen is gone would call into a deleted object.
    ~OfflineScreen() override { NotificationCenter::defaultCenter().removeObserver(this); }

    OfflineBar* bar() const { return m_bar; }

protected:
    // Passing mainReachability as the object ties the observer to that one monitor. It is read
    // when the view loads, so the app delegate must exist by then.
    void viewDidLoad() override
    {
        NotificationCenter::defaultCenter().addObserver(
            this, QLatin1String(ReachabilityMonitor::changedNotification),
            AppDelegate::shared()->mainReachability,
            [this](const Notification&) { OfflineBar::reachabilityChanged(this); });
    }
    // A status change that came before viewDidLoad never reached this screen, so the bar takes the
    // current state here and depends on notifications only from then on.
    void viewWillAppear(bool) override { OfflineBar::updateUIWithReachability(this, false); }

private:
    OfflineBar* m_bar;
};

} // namespace

// The shared screen routines on the offscreen platform: e-mail validation, the nil guard, the
// Sync badge, the offline bar following reachability and the ended-session alert's way back to
// sign-in.
class ScreenRoutinesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void validateEmailWithString_data();
    void validateEmailWithString();
    void stringOrEmptyString_data();
    void stringOrEmptyString();
    void updateSyncBadge_data();
    void updateSyncBadge();
    void offlineBarFollowsReachability_data();
    void offlineBarFollowsReachability();
    void endedSessionLoginShowsAFreshLoginTab_data();
    void endedSessionLoginShowsAFreshLoginTab();

private:
    // Looks the root up again on every call, so after a sign-in has replaced the tab bar this
    // returns the new one. The result is null when the root is some other controller, as it is
    // once the offline bar test has installed its own screen.
    TabBarController* tabs() const
    {
        return qobject_cast<TabBarController*>(m_window->rootViewController());
    }
    void addOrders(const QStringList& projectCodes);
    // Counts the journal entries since the last m_server.reset() whose path is the probe path.
    // Other requests are ignored, so start-up traffic does not disturb the number.
    int probesSent() const;

    // Declared first and therefore destroyed last: the server outlives the app objects that talk
    // to it.
    DevServerProcess m_server;
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
};

void ScreenRoutinesTest::initTestCase()
{
    // The offline bar's deep check probes the production site: the development back end here.
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
}

// Order matters here: the sandbox and the server settings are in place before the app delegate is
// built, and the storyboard and window are assigned before the launch call. The simulated WiFi
// status comes before the first screen is created, so every case starts online whatever the
// network of the machine.
void ScreenRoutinesTest::init()
{
    QVERIFY(m_server.reset());
    m_sandbox = std::make_unique<TestSandbox>();
    DevServerSettings::apply(m_server);
    AlertPresenter::instance().reset();
    m_app = std::make_unique<AppDelegate>();
    m_app->setStoryboard(&MainStoryboard::instance());
    m_window = std::make_unique<Window>();
    m_app->window = m_window.get();
    QVERIFY(m_app->applicationDidFinishLaunching());
    m_app->mainReachability->simulateStatus(ReachabilityMonitor::ReachableViaWiFi);
    m_window->setRootViewController(MainStoryboard::instance().instantiateInitialViewController());
    m_window->show();
    // The login screen applies the client configuration on a later turn; let it, and start
    // every case from a clean journal.
    QCoreApplication::processEvents();
    QVERIFY(m_server.reset());
}

// The test object lives through all cases, so its members have to be released by hand. The window
// goes first with its screens, then the app delegate, then the sandbox, which is the reverse of
// their creation.
void ScreenRoutinesTest::cleanup()
{
    AlertPresenter::instance().reset();
    m_window.reset();
    m_app.reset();
    m_sandbox.reset();
}

// Inserts one Order per code and saves once at the end. A code given several times yields several
// orders, which is how the badge cases reach their totals.
void ScreenRoutinesTest::addOrders(const QStringList& projectCodes)
{
    ManagedObjectContext* context = m_app->managedObjectContext();
    for (const QString& code : projectCodes)
        context->insertNewObject(u"Order"_s).setValue(u"projectcode"_s, code);
    QVERIFY(context->save());
}

int ScreenRoutinesTest::probesSent() const
{
    int count = 0;
    for (const QJsonValue& entry : m_server.requests()) {
        if (entry.toObject().value("path"_L1).toString() ==
            QLatin1String(ServiceAddress::probePath))
            ++count;
    }
    return count;
}

// Each row gives the verdict of both validators for one text. They differ only where something
// surrounds a valid address: the trimming form accepts it, the plain form does not.
void ScreenRoutinesTest::validateEmailWithString_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<bool>("trimmingForm"); // the request form
    QTest::addColumn<bool>("plainForm");    // password recovery

    auto text = [](const QString& value) { return std::optional<QString>(value); };
    QTest::newRow("address") << text(u"repa1@example.com"_s) << true << true;
    QTest::newRow("upper case") << text(u"REPA1@EXAMPLE.CA"_s) << true << true;
    QTest::newRow("every allowed sign")
        << text(u"a.b_c%d+e-f@mail-1.example.org"_s) << true << true;
    // With the 5-letter and 1-letter rows below, this pins the length of the last part: "info"
    // passes, "store" and "c" fail in both forms.
    QTest::newRow("4-letter top-level domain") << text(u"rep@example.info"_s) << true << true;
    QTest::newRow("5-letter top-level domain") << text(u"rep@example.store"_s) << false << false;
    QTest::newRow("1-letter top-level domain") << text(u"rep@example.c"_s) << false << false;
    QTest::newRow("digits in the top-level domain") << text(u"rep@example.c0m"_s) << false << false;
    QTest::newRow("leading blanks") << text(u"   repa1@example.com"_s) << true << false;
    QTest::newRow("blanks around") << text(u"  repa1@example.com  "_s) << true << false;
    QTest::newRow("tabs around") << text(u"\trepa1@example.com\t"_s) << true << false;
    QTest::newRow("no-break spaces around")
        << text(u"\u00a0repa1@example.com\u00a0"_s) << true << false;
    // "$" also matches before a final line break; the whole-text match does not.
    QTest::newRow("trailing newline") << text(u"repa1@example.com\n"_s) << true << false;
    QTest::newRow("blanks and a trailing newline")
        << text(u"  repa1@example.com\n"_s) << true << false;
    // Trimming removes blanks, tabs and no-break spaces but not line breaks. A trailing newline
    // passes only through the "$" rule, so the same newline in front makes the address fail.
    QTest::newRow("leading newline") << text(u"\nrepa1@example.com"_s) << false << false;
    QTest::newRow("two lines") << text(u"repa1@example.com\nrepa2@example.com"_s) << false << false;
    QTest::newRow("blank inside") << text(u"repa1 @example.com"_s) << false << false;
    QTest::newRow("no at sign") << text(u"repa1.example.com"_s) << false << false;
    QTest::newRow("two at signs") << text(u"repa1@mail@example.com"_s) << false << false;
    QTest::newRow("no dot after the at sign") << text(u"repa1@example"_s) << false << false;
    QTest::newRow("nothing before the at sign") << text(u"@example.com"_s) << false << false;
    QTest::newRow("accented letter") << text(u"rép@example.com"_s) << false << false;
    QTest::newRow("only blanks") << text(u"   "_s) << false << false;
    // The trimming form gets the same empty text from this row and the next. The plain form takes
    // the optional itself, so it is tried with an empty value here and with no value at all below.
    QTest::newRow("empty") << text(QString()) << false << false;
    QTest::newRow("none") << std::optional<QString>() << false << false;
}

void ScreenRoutinesTest::validateEmailWithString()
{
    QFETCH(std::optional<QString>, text);
    QFETCH(bool, trimmingForm);
    QFETCH(bool, plainForm);
    // The request form hands over the field's text, which is empty when there is none.
    QCOMPARE(EmailValidator::validateTrimmed(text.value_or(QString())), trimmingForm);
    QCOMPARE(EmailValidator::validatePlain(text), plainForm);
}

// Only nil and null are replaced by the fallback; any other value has to come back unchanged and
// in its own type.
void ScreenRoutinesTest::stringOrEmptyString_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("fallback");
    QTest::addColumn<QVariant>("expected");

    const QVariant empty(QString{u""_s});
    const QVariant blank(u" "_s);
    const QVariant zero(u"0"_s);
    const QVariant nil;
    const QVariant null = QVariant::fromValue(nullptr);
    QTest::newRow("nil, most screens") << nil << empty << empty;
    QTest::newRow("nil, synchronisation") << nil << blank << blank;
    QTest::newRow("nil, dashboard") << nil << zero << zero;
    QTest::newRow("null, dashboard") << null << zero << zero;
    // QJsonValue turns a JSON null into a QVariant holding nullptr, which is valid as a variant. A
    // test for isValid() alone would let it through instead of using the fallback.
    QTest::newRow("JSON null, synchronisation")
        << QJsonValue(QJsonValue::Null).toVariant() << blank << blank;
    // The invalid fallback is a marker for the test function, which then calls the routine without
    // a second argument.
    QTest::newRow("default fallback is the empty text") << nil << QVariant() << empty;
    QTest::newRow("integer stays a number") << QVariant(12) << zero << QVariant(12);
    QTest::newRow("zero stays a number") << QVariant(0) << empty << QVariant(0);
    QTest::newRow("decimal stays a number") << QVariant(2.5) << zero << QVariant(2.5);
    QTest::newRow("text") << QVariant(u"Lefebvre"_s) << zero << QVariant(u"Lefebvre"_s);
    // Empty text with the fallback "0" must stay empty: emptiness does not count as a missing
    // value.
    QTest::newRow("empty text is a value") << empty << zero << empty;
    QTest::newRow("null text is a value") << QVariant(QString()) << zero << QVariant(QString());
}

void ScreenRoutinesTest::stringOrEmptyString()
{
    QFETCH(QVariant, value);
    QFETCH(QVariant, fallback);
    QFETCH(QVariant, expected);
    const QVariant result = fallback.isValid()
                                ? ScreenRoutines::stringOrEmptyString(value, fallback)
                                : ScreenRoutines::stringOrEmptyString(value);
    // QVariant compares numbers of different types by value, so 12 and 12.0 would be equal.
    // Comparing the type first catches a number that was converted on the way.
    QCOMPARE(result.typeId(), expected.typeId());
    QCOMPARE(result, expected);
}

void ScreenRoutinesTest::updateSyncBadge_data()
{
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<std::optional<QString>>("badgeBefore");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::optional<QString>>("badge");

    // Both OFFLINE and ERROR orders count as pending: 7 + 5 = 12. The first row adds a DRAFT and a
    // SENT order, making 14 in the store, and still expects 12.
    QStringList twelve;
    for (int i = 0; i < 7; ++i)
        twelve << u"OFFLINE"_s;
    for (int i = 0; i < 5; ++i)
        twelve << u"ERROR"_s;
    QTest::newRow("12 pending") << (twelve + QStringList{u"DRAFT"_s, u"SENT"_s})
                                << std::optional<QString>() << 12
                                << std::optional<QString>(u"12"_s);
    QTest::newRow("12 pending replace an old number")
        << twelve << std::optional<QString>(u"3"_s) << 12 << std::optional<QString>(u"12"_s);
    // The old badge "3" has to disappear, not turn into "0": a count of 0 is returned, but the
    // badge becomes an empty optional.
    QTest::newRow("none pending removes the badge")
        << QStringList{u"DRAFT"_s, u"SENT"_s} << std::optional<QString>(u"3"_s) << 0
        << std::optional<QString>();
    QTest::newRow("no orders: no badge, not 0")
        << QStringList() << std::optional<QString>() << 0 << std::optional<QString>();
}

void ScreenRoutinesTest::updateSyncBadge()
{
    QFETCH(QStringList, orders);
    QFETCH(std::optional<QString>, badgeBefore);
    QFETCH(int, count);
    QFETCH(std::optional<QString>, badge);

    TabBarController* controller = tabs();
    QVERIFY(controller != nullptr);
    // Puts the badge in a known state first, so that a stale number must be replaced or removed by
    // the routine itself.
    controller->itemWithTag(TabBarController::SyncTag)->setBadgeValue(badgeBefore);
    // Saved behind the tab bar's back: only the routine shows them.
    addOrders(orders);
    auto* ordersTab = qobject_cast<NavigationController*>(
        controller->viewControllerWithTag(TabBarController::OrdersTag));
    QVERIFY(ordersTab != nullptr);

    // The routine is handed a screen inside the orders tab, not the tab bar, and has to find the
    // Sync item from there.
    QCOMPARE(ScreenRoutines::updateSyncBadge(ordersTab->topViewController()), count);

    QCOMPARE(controller->itemWithTag(TabBarController::SyncTag)->badgeValue(), badge);
    // The other tabs must stay without a badge, which would show a number written to the wrong
    // item.
    for (int tag : {0, 1, 2, 3, 5, 6})
        QVERIFY(!controller->itemWithTag(tag)->badgeValue().has_value());
}

// Each row describes one status change: the two offline settings, the fault, the status before and
// after, the bar before and after, and the probes expected in the journal.
void ScreenRoutinesTest::offlineBarFollowsReachability_data()
{
    QTest::addColumn<std::optional<QString>>("offlineModeAllowed");
    QTest::addColumn<bool>("workingOffline");
    QTest::addColumn<QString>("probeFault"); // for every service; empty: none
    QTest::addColumn<ReachabilityMonitor::Status>("from");
    QTest::addColumn<ReachabilityMonitor::Status>("to");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("shownAfter");
    QTest::addColumn<int>("probes");

    const auto no = std::optional<QString>(u"NO"_s);
    const auto yes = std::optional<QString>(u"YES"_s);
    const auto none = ReachabilityMonitor::NotReachable;
    const auto wifi = ReachabilityMonitor::ReachableViaWiFi;
    const auto wwan = ReachabilityMonitor::ReachableViaWWAN;
    QTest::newRow("network lost") << no << false << QString() << wifi << none << false << true << 0;
    QTest::newRow("network back") << no << false << QString() << none << wifi << true << false << 0;
    QTest::newRow("mobile data") << no << false << QString() << none << wwan << true << false << 0;
    QTest::newRow("offline mode not allowed: the flag does not count")
        << no << true << QString() << none << wifi << true << false << 0;
    // The flag is cleared before the gate is asked, so the gate probes instead of answering 0.
    QTest::newRow("offline mode allowed, working offline, network back: the probe answers")
        << yes << true << QString() << none << wifi << true << false << 1;
    // The failed handshake keeps the request out of the journal, so 0 probes are expected. The bar
    // stays visible and the app is back in offline mode afterwards.
    QTest::newRow("offline mode allowed, working offline, network back: the probe fails")
        << yes << true << u"handshake"_s << none << wifi << true << true << 0;
    QTest::newRow("offline mode allowed, network lost: no probe")
        << yes << false << QString() << wifi << none << false << true << 0;
}

void ScreenRoutinesTest::offlineBarFollowsReachability()
{
    QFETCH(std::optional<QString>, offlineModeAllowed);
    QFETCH(bool, workingOffline);
    QFETCH(QString, probeFault);
    QFETCH(ReachabilityMonitor::Status, from);
    QFETCH(ReachabilityMonitor::Status, to);
    QFETCH(bool, shownBefore);
    QFETCH(bool, shownAfter);
    QFETCH(int, probes);

    // Set before the screen exists, so the screen's opening state comes from viewWillAppear and
    // only the second change tests the notification.
    m_app->mainReachability->simulateStatus(from);
    m_app->offlineModeAllowed = offlineModeAllowed;
    m_app->workingInOfflineMode = workingOffline;
    auto* screen = new OfflineScreen();
    QPointer<OfflineBar> bar = screen->bar();
    m_window->setRootViewController(screen);
    // The tab bar goes now, so that only the screen under test follows reachability.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Tab screens that followed the first status change may have probed; count from here.
    QVERIFY(m_server.reset());
    // isVisibleTo asks whether the bar would show if the screen did, so the answer does not depend
    // on the window being mapped. The fault is set only after this check and meets nothing but the
    // second status change.
    QCOMPARE(bar->isVisibleTo(screen), shownBefore);
    if (!probeFault.isEmpty())
        QVERIFY(m_server.setFault(u"*"_s, probeFault));

    m_app->mainReachability->simulateStatus(to);
    // The gate has answered; the bar follows on a later turn of the main loop.
    QCOMPARE(bar->isVisibleTo(screen), shownBefore);
    QCOMPARE(probesSent(), probes);
    QCoreApplication::processEvents();
    QCOMPARE(bar->isVisibleTo(screen), shownAfter);
    // The flag ends up set only in the row with a fault. In the rows that begin with it set and
    // have none, the change to a reachable network must have cleared it.
    QCOMPARE(m_app->workingInOfflineMode, !probeFault.isEmpty());
    QCOMPARE(bar->accessibleName(), u"Offline"_s);
    QVERIFY(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// Travels through the data table as an int and is cast back in the test, so the enum needs no
// metatype declaration.
enum class EndedFrom { SignedInTab, PresentedScreen };

void ScreenRoutinesTest::endedSessionLoginShowsAFreshLoginTab_data()
{
    QTest::addColumn<int>("from");
    QTest::newRow("a tab after sign-in, the login tab gone") << int(EndedFrom::SignedInTab);
    QTest::newRow("a screen presented over the tabs") << int(EndedFrom::PresentedScreen);
}

void ScreenRoutinesTest::endedSessionLoginShowsAFreshLoginTab()
{
    QFETCH(int, from);
    UserDefaultKeys::allocationId.write(u"77"_s);
    QPointer<TabBarController> old = tabs();
    QVERIFY(old != nullptr);
    // With the login tab removed and another tab selected, the old tab bar cannot satisfy the
    // checks at the end; only a newly built one can.
    old->removeViewController(old->viewControllerWithTag(TabBarController::LoginTag));
    old->setSelectedIndex(old->indexOfTag(TabBarController::OrdersTag));
    auto* ordersTab = qobject_cast<NavigationController*>(
        old->viewControllerWithTag(TabBarController::OrdersTag));
    QVERIFY(ordersTab != nullptr);
    ViewController* screen = ordersTab->topViewController();
    if (EndedFrom(from) == EndedFrom::PresentedScreen) {
        auto* presented = new ViewController();
        screen->presentViewController(presented, false);
        screen = presented;
    }

    // In the second row the presented controller is passed, so the routine has to reach the
    // window's root from a screen that lies outside the tab bar's own tabs.
    ScreenRoutines::showEndedSessionAlert(screen);

    AlertController* alert = AlertPresenter::instance().current();
    QVERIFY(alert != nullptr);
    QCOMPARE(alert->title(), u"Ended Session"_s);
    QCOMPARE(alert->message(), u"Session has expired"_s);
    QCOMPARE(alert->actionTitles(), QStringList{u"Login"_s});
    QCOMPARE(alert->actions().first().style, AlertController::Action::Style::Destructive);
    // Nothing changes until the user answers.
    QCOMPARE(tabs(), old.data());

    QVERIFY(AlertPresenter::instance().tap(u"Login"_s));
    TabBarController* fresh = tabs();
    QVERIFY(fresh != nullptr);
    QVERIFY(fresh != old);
    QCOMPARE(fresh->selectedIndex(), 0);
    QCOMPARE(fresh->selectedViewController()->tabBarItem()->tag(), int(TabBarController::LoginTag));
    QVERIFY(fresh->isTabBarHidden());
    // Going back to sign-in builds new screens but must leave the stored allocation id as it was
    // written at the start.
    QCOMPARE(UserDefaultKeys::allocationId.read().value(), u"77"_s);
    // The old tree goes.
    QTRY_VERIFY(old.isNull());
}

// Provides the application object that widgets need and runs init and cleanup around every data
// row. The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ScreenRoutinesTest)
#include "tst_ScreenRoutines.moc"
