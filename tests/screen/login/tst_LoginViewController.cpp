/*
 * Launches the application offline, shows the storyboard's first controller in a window and checks
 * what the login screen does as it loads, while a field is edited, when the keyboard moves, and
 * after a failed sign-in. start() does the launch and screen() then finds the login controller
 * behind tab tag 0. A test that needs state in the delegate first makes m_app itself, and start()
 * keeps it; the badge test does without start(), because its orders must be saved between launch
 * and display. The alert presenter and the keychain provider are shared by the whole process, so
 * both are reset before and after every row.
 */
#include "app/AppDelegate.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "login/LoginView.h"
#include "login/LoginViewController.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/KeyboardMonitor.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "security/KeychainStoreProvider.h"
#include "security/PXRCrypter.h"
#include "storyboard/MainStoryboard.h"
#include "support/TestSandbox.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The login screen's load, offline (no back end is needed for what it shows).
class tst_LoginViewController : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabsLockedWithPendingBadge_data();
    void tabsLockedWithPendingBadge();
    void environmentPicksBaseUrl_data();
    void environmentPicksBaseUrl();
    void rememberedPlaceholders_data();
    void rememberedPlaceholders();
    void keyboardMovesTheCard_data();
    void keyboardMovesTheCard();
    void placeholdersWhileEditing();
    void everyControlHasAName();
    void readAsAScreenReaderWould();

private:
    // Launches the delegate unless the test has already done so, then shows a new window and waits
    // until its root controller has appeared.
    void start();
    // Usable only once m_window has its root controller, so after start().
    LoginViewController* screen() const;

    // Declared in the order they are made. The implicit destruction would thus run window,
    // delegate, sandbox, the same order that cleanup() uses.
    std::unique_ptr<TestSandbox> m_sandbox;
    std::unique_ptr<AppDelegate> m_app;
    std::unique_ptr<Window> m_window;
};

void tst_LoginViewController::init()
{
    m_sandbox = std::make_unique<TestSandbox>();
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"net/reachabilityStatus"_s, u"0"_s);
    settings.setValue(u"keychain/backend"_s, u"file"_s);
    settings.setValue(u"bundle/PXRClient"_s, u"demo"_s);
    settings.setValue(u"bundle/PXREnvironment"_s, u"qa"_s);
    // Comes after keychain/backend is written, so whatever the provider sets up next finds the
    // file setting in place.
    KeychainStoreProvider::reset();
    // Tests read current() and queuedCount() from this one presenter, so an alert left by an
    // earlier row would be taken for their own.
    AlertPresenter::instance().reset();
}

void tst_LoginViewController::cleanup()
{
    // Alerts are dropped while the window and the delegate still exist. After that things go in
    // the reverse of the order they were made in.
    AlertPresenter::instance().reset();
    m_window.reset();
    m_app.reset();
    m_sandbox.reset();
    KeychainStoreProvider::reset();
}

void tst_LoginViewController::start()
{
    // A delegate made by the test is kept, along with the options set on it. A second one here
    // would lose them.
    if (!m_app) {
        m_app = std::make_unique<AppDelegate>();
        m_app->setStoryboard(&MainStoryboard::instance());
        QVERIFY(m_app->applicationDidFinishLaunching());
    }
    m_window = std::make_unique<Window>();
    // The delegate gets a plain pointer and m_window stays the owner. It is set before the root
    // controller, so the delegate knows its window by the time the screens load.
    m_app->window = m_window.get();
    m_window->setRootViewController(MainStoryboard::instance().instantiateInitialViewController());
    m_window->show();
    // The login screen loads once the window is on screen.
    QTRY_VERIFY(m_window->rootViewController()->isAppeared());
}

LoginViewController* tst_LoginViewController::screen() const
{
    // The login screen is a tab like the others, under tag 0.
    auto* tabs = qobject_cast<TabBarController*>(m_window->rootViewController());
    return qobject_cast<LoginViewController*>(tabs->viewControllerWithTag(0));
}

void tst_LoginViewController::tabsLockedWithPendingBadge_data()
{
    QTest::addColumn<unsigned>("pending");
    QTest::addColumn<std::optional<QString>>("badge");
    QTest::newRow("four pending") << 4U << std::optional<QString>(u"4"_s);
    // With nothing pending the badge has no value at all; it is not "0".
    QTest::newRow("none pending") << 0U << std::optional<QString>();
}

void tst_LoginViewController::tabsLockedWithPendingBadge()
{
    QFETCH(unsigned, pending);
    QFETCH(std::optional<QString>, badge);
    // The launch is spelled out here because the orders need the delegate's context, and they have
    // to be saved before the tab bar loads and counts them. start() leaves no gap between the two.
    m_app = std::make_unique<AppDelegate>();
    m_app->setStoryboard(&MainStoryboard::instance());
    QVERIFY(m_app->applicationDidFinishLaunching());
    m_window = std::make_unique<Window>();
    m_app->window = m_window.get();
    // The tab bar counts the orders waiting for upload as it loads; the login screen, loading
    // after it, sets the badge from that count.
    ManagedObjectContext* context = m_app->managedObjectContext();
    // The project code OFFLINE is what makes an order count as waiting.
    for (unsigned i = 0; i < pending; ++i)
        context->insertNewObject(u"Order"_s).setValue(u"projectcode"_s, u"OFFLINE"_s);
    QVERIFY(context->save());
    auto* tabs = qobject_cast<TabBarController*>(
        MainStoryboard::instance().instantiateInitialViewController());
    // Made, not shown: nothing has loaded yet.
    QVERIFY(!tabs->viewControllerWithTag(0)->isViewLoaded());
    m_window->setRootViewController(tabs);
    m_window->show();
    QTRY_VERIFY(tabs->viewControllerWithTag(0)->isViewLoaded());
    QCOMPARE(m_app->numberOfflineRecords, pending);
    // Indexed by tag. The empty entry fills the place of tag 0, the login tab, which the loop
    // leaves out.
    const char* titles[] = {"", "Home", "Orders", "HCPs", "Sync", "Reports", "Help"};
    for (int tag = 1; tag <= 6; ++tag) {
        QCOMPARE(tabs->itemWithTag(tag)->title(), QLatin1String(titles[tag]));
        QVERIFY(!tabs->itemWithTag(tag)->isEnabled());
    }
    // Tag 4 is Sync, the tab that carries the count of waiting orders.
    QCOMPARE(tabs->itemWithTag(4)->badgeValue(), badge);
    QVERIFY(tabs->isTabBarHidden());
}

void tst_LoginViewController::environmentPicksBaseUrl_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<std::optional<QString>>("baseUrl");
    QTest::addColumn<QString>("background");
    QTest::newRow("qa") << u"qa"_s << std::optional<QString>(u"https://qa.example.test"_s)
                        << u"_qa"_s;
    // Case does not matter: QA and qa lead to the same address.
    QTest::newRow("QA in capitals")
        << u"QA"_s << std::optional<QString>(u"https://qa.example.test"_s) << u"_qa"_s;
    // The setting ends in a slash and the expected address does not, so this row also covers its
    // removal.
    QTest::newRow("www") << u"www"_s << std::optional<QString>(u"https://www.example.test"_s)
                         << QString();
    // Neither qa nor www, so the address stored before the launch is left as it was.
    QTest::newRow("other: the stored one stays")
        << u"staging"_s << std::optional<QString>(u"https://kept.example.test"_s) << QString();
}

void tst_LoginViewController::environmentPicksBaseUrl()
{
    QFETCH(QString, environment);
    QFETCH(std::optional<QString>, baseUrl);
    InstallationSettings& settings = InstallationSettings::instance();
    settings.setValue(u"bundle/PXREnvironment"_s, environment);
    settings.setValue(u"net/baseUrl/qa"_s, u"https://qa.example.test"_s);
    settings.setValue(u"net/baseUrl/www"_s, u"https://www.example.test/"_s);
    // Stored before start() in every row: the qa and www rows must replace it, and the last row
    // must keep it.
    UserDefaultKeys::globalBaseUrl.write(u"https://kept.example.test"_s);
    start();
    // The address has to agree in both places, the stored default and the screen's own copy.
    QCOMPARE(UserDefaultKeys::globalBaseUrl.read(), baseUrl);
    QCOMPARE(screen()->globalBaseUrl, baseUrl);
}

void tst_LoginViewController::rememberedPlaceholders_data()
{
    QTest::addColumn<QString>("rememberUsername");
    QTest::addColumn<QString>("dontRememberPassword");
    QTest::addColumn<QString>("userPlaceholder");
    QTest::addColumn<QString>("passwordPlaceholder");
    QTest::newRow("name shown") << u"YES"_s << u"NO"_s << u"repa1"_s << u"*************"_s;
    // The mask is longer than the five characters of "repa1", so it gives away neither the name
    // nor its length.
    QTest::newRow("masked") << u"NO"_s << u"NO"_s << u"*************"_s << u"*************"_s;
    QTest::newRow("password not remembered") << u"YES"_s << u"YES"_s << u"repa1"_s << u"password"_s;
}

void tst_LoginViewController::rememberedPlaceholders()
{
    QFETCH(QString, rememberUsername);
    QFETCH(QString, dontRememberPassword);
    QFETCH(QString, userPlaceholder);
    QFETCH(QString, passwordPlaceholder);
    m_app = std::make_unique<AppDelegate>();
    m_app->setStoryboard(&MainStoryboard::instance());
    QVERIFY(m_app->applicationDidFinishLaunching());
    // Set after the launch and before start() shows the screen, which reads them while it loads.
    // They are the strings "YES" and "NO", not booleans.
    m_app->globalClientOptionRememberUsername = rememberUsername;
    m_app->globalClientOptionDontRememberPwd = dontRememberPassword;
    // The stored name is enciphered, so a screen that failed to decipher it could not show
    // "repa1".
    UserDefaultKeys::usernameKey.write(PXRCrypter::enciphraData(u"repa1"_s).value());
    start();
    LoginView* view = screen()->view();
    // Holds in all three rows, also where the name itself is masked.
    QVERIFY(view->Remember_Button->isChecked());
    // A name shown as a placeholder, never as text.
    QVERIFY(view->txtUserName->text().isEmpty());
    QCOMPARE(view->txtUserName->placeholderText(), userPlaceholder);
    QCOMPARE(view->txtPassword->placeholderText(), passwordPlaceholder);
}

void tst_LoginViewController::keyboardMovesTheCard_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("spacing");
    QTest::newRow("tall keyboard") << 398 << -100 << 0;
    // The limit is exclusive: at 350 the card stays and the logo keeps its spacing of 80, while at
    // 398 the card goes up by 100 and the spacing drops to 0.
    QTest::newRow("exactly 350") << 350 << 0 << 80;
}

void tst_LoginViewController::keyboardMovesTheCard()
{
    QFETCH(int, height);
    QFETCH(int, offset);
    QFETCH(int, spacing);
    start();
    // The rectangle stands on the window's lower edge: a height of 398 puts its top at 370, and
    // 370 + 398 = 768.
    KeyboardMonitor::postWillShow(QRectF(0, 768 - height, 1024, height));
    // The offset is the card's target and changes at once, even while the card itself is still
    // travelling, so no wait is needed.
    QCOMPARE(screen()->view()->cardOffset(), offset);
    QCOMPARE(screen()->view()->logoSpacing(), spacing);
    // A top of 768 puts the whole keyboard below the window. Offset and spacing must return to
    // their resting values of 0 and 80, whichever height came before.
    KeyboardMonitor::postWillHide(QRectF(0, 768, 1024, height));
    QCOMPARE(screen()->view()->cardOffset(), 0);
    QCOMPARE(screen()->view()->logoSpacing(), 80);
}

void tst_LoginViewController::placeholdersWhileEditing()
{
    start();
    LoginViewController* login = screen();
    QLineEdit* password = login->view()->txtPassword;
    // The editing callbacks are called directly, so the test does not depend on the window having
    // keyboard focus.
    login->textFieldDidBeginEditing(password);
    QCOMPARE(password->placeholderText(), QString());
    login->textFieldDidEndEditing(password);
    // The hint comes back because the field was left empty.
    QCOMPARE(password->placeholderText(), u"password"_s);
    login->textFieldDidBeginEditing(password);
    password->setText(u"secret"_s);
    login->textFieldDidEndEditing(password);
    QCOMPARE(password->placeholderText(), QString()); // a field with text keeps it
}

void tst_LoginViewController::everyControlHasAName()
{
    start();
    for (QWidget* widget : screen()->findChildren<QWidget*>()) {
        // QAbstractButton covers push buttons and check boxes alike. Hidden controls are checked
        // too, as nothing here filters by visibility.
        const bool control =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget);
        if (control)
            QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
    }
}

void tst_LoginViewController::readAsAScreenReaderWould()
{
    start(); // offline here: no credentials gives "Invalid Login" at once
    LoginView* view = screen()->view();
    // A label reads as it shows.
    QAccessibleInterface* version = QAccessible::queryAccessibleInterface(view->lblAppVersion);
    QVERIFY(view->lblAppVersion->text().startsWith(u'v'));
    QCOMPARE(version->text(QAccessible::Name), view->lblAppVersion->text());

    // Called with both fields empty, so the attempt fails without a back end and the alert is up
    // when the call returns.
    screen()->LoginButton();
    // The busy indicator is named by the text it showed.
    QAccessibleInterface* busy = QAccessible::queryAccessibleInterface(view->myActIndicator);
    QCOMPARE(busy->text(QAccessible::Name), view->myActIndicator->text());
    QCOMPARE(view->myActIndicator->text(), u"Signing in…"_s);
    QCOMPARE(AlertPresenter::instance().current()->title(), u"Invalid Login"_s);

    // Behind the alert, Sign In answers neither the screen reader nor the return key.
    QAccessibleInterface* signIn = QAccessible::queryAccessibleInterface(view->UserLoginBtn);
    QVERIFY(signIn->state().disabled);
    signIn->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::keyClick(view->txtPassword, Qt::Key_Return);
    QTest::qWait(300); // a screen reader's press clicks a moment later
    // The alert on screen is not part of the queue. Had the press or the return key started
    // another attempt, its alert would be waiting here.
    QCOMPARE(AlertPresenter::instance().queuedCount(), 0);
    QVERIFY(AlertPresenter::instance().tap(u"OK"_s));
    // Nothing follows the dismissed alert, and Sign In is enabled again. The state is asked for
    // anew from the same interface, so it reflects the button as it is now.
    QCOMPARE(AlertPresenter::instance().current(), nullptr);
    QVERIFY(!signIn->state().disabled);
}

QTEST_MAIN(tst_LoginViewController)
#include "tst_LoginViewController.moc"
