/*
 * Runs the sign-in screen from its load to the hand-over to the tab bar. viewDidLoad first builds
 * the view and SignIn, because the later steps write to them, and ends by requesting the client
 * configuration with the base URL and client id chosen on the way. The button and the return key
 * both lead to LoginButton, which passes the typed text to SignIn; SignIn answers through the
 * callbacks set in buildView. The busy indicator doubles as the state of an attempt: while it is
 * not hidden, another is refused. Remembered credentials appear as placeholders, so the fields'
 * own text stays empty.
 */
#include "login/LoginViewController.h"

#include "app/AppDelegate.h"
#include "app/AppScenes.h"
#include "app/KBKeyboardHandler.h"
#include "app/ServiceAddress.h"
#include "app/TabBarController.h"
#include "app/UserDefaultKeys.h"
#include "login/ClientConfigurationLoader.h"
#include "login/ClientTable.h"
#include "login/LoginScenes.h"
#include "login/LoginView.h"
#include "login/SignIn.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/InstallationSettings.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UrlOpener.h"
#include "platform/ui/ViewTags.h"
#include "platform/ui/Window.h"
#include "security/PXRCrypter.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The length is fixed, so the mask tells nothing about the length of what is stored.
const QString maskedPlaceholder = QStringLiteral("*************");

// The QPointer turns null by itself when the handler is deleted, so callers test it before use.
QPointer<KBKeyboardHandler>& keyboardHandlerSlot()
{
    static QPointer<KBKeyboardHandler> slot;
    return slot;
}
} // namespace

LoginViewController::LoginViewController(QWidget* parent)
    : ViewController(parent)
{
    setAccessibleName(QStringLiteral("Sign in"));
}

// The handler belongs to qApp and can outlive this screen. Clearing its delegate here keeps it
// from holding pointers to a destroyed object.
LoginViewController::~LoginViewController()
{
    if (KBKeyboardHandler* handler = keyboardHandlerSlot())
        handler->setDelegate(nullptr, nullptr);
}

KBKeyboardHandler* LoginViewController::keyboardHandler()
{
    return keyboardHandlerSlot();
}

// Before viewDidLoad there is no SignIn yet, and the answer is false.
bool LoginViewController::isLoggedIn() const
{
    return m_signIn != nullptr && m_signIn->isLoggedIn;
}

void LoginViewController::viewDidLoad()
{
    buildView();
    restNotSignedIn();
    lockTabsUntilSignIn();
    prepareCredentialFields();
    chooseBaseUrl();
    applyClientRow();
    showLogoAndBackground();
    prepareRememberMe();
    setCaptionsAndActions();
    startKeyboardHandler();
    startLocationWhereTracked();
    showVersion();
    loadClientConfiguration();
}

void LoginViewController::buildView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new LoginView(this);
    layout->addWidget(m_view);
    m_signIn = new SignIn(this);
    // The callbacks let SignIn act on the screen without knowing its widgets. The switch is read
    // when SignIn asks, so a change made after the load still counts.
    m_signIn->stopIndicator = [this] { stopIndicator(); };
    m_signIn->rememberSwitchOn = [this] { return m_view->Remember_Button->isChecked(); };
    m_signIn->openApplication = [this] { openApplication(); };
}

void LoginViewController::restNotSignedIn()
{
    m_signIn->isLoggedIn = false;
    stopIndicator();
}

// Outside a tab bar there is nothing to lock; openApplication handles that case separately.
void LoginViewController::lockTabsUntilSignIn()
{
    TabBarControllerBase* tabs = tabBarController();
    if (tabs == nullptr)
        return;
    AppDelegate* app = AppDelegate::shared();
    // Indexed by tag, so tag 2 gives "Orders". Slot 0 is null and must not reach localized, which
    // is why the range test below starts at 1; a new title needs its upper bound raised too.
    static const char* const titles[] = {nullptr, "Home",    "Orders", "HCPs",
                                         "Sync",  "Reports", "Help"};
    for (ViewController* child : tabs->viewControllers()) {
        TabBarItem* item = child->tabBarItem();
        const int tag = item->tag();
        if (tag >= 1 && tag <= 6)
            item->setTitle(localized(QLatin1String(titles[tag])));
        // The item tagged 0 keeps its state; the others, including tags outside the titles' range,
        // stay disabled until openApplication enables them.
        if (tag != 0)
            item->setEnabled(false);
        // A count of 3 gives the badge "3"; a count of 0 passes no value instead of showing "0".
        if (tag == TabBarController::SyncTag)
            item->setBadgeValue(
                app->numberOfflineRecords != 0
                    ? std::optional<QString>(QString::number(app->numberOfflineRecords))
                    : std::nullopt);
    }
    tabs->setTabBarHidden(true);
}

void LoginViewController::prepareCredentialFields()
{
    QLineEdit* user = m_view->txtUserName;
    QLineEdit* password = m_view->txtPassword;
    // The editing handlers recognise the two fields by these tags and leave a field with another
    // tag alone.
    ViewTags::setTag(user, userNameTag);
    ViewTags::setTag(password, passwordTag);
    password->setEchoMode(QLineEdit::Password);
    user->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    password->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText |
                                  Qt::ImhSensitiveData);
    // Focus changes reach textFieldDidBeginEditing and textFieldDidEndEditing through eventFilter,
    // which sees them because of these two calls.
    user->installEventFilter(this);
    password->installEventFilter(this);
}

void LoginViewController::chooseBaseUrl()
{
    // The environment picks the base URL; any other value keeps the stored one.
    const QString environment = BundleInfo::environment().toLower();
    if (const std::optional<QString> base = ServiceAddress::baseUrlForEnvironment(environment))
        UserDefaultKeys::globalBaseUrl.write(*base);
    // Read back after the write, so a recognised environment's address is the one used here.
    // SignIn is given its value once per load; a later change to globalBaseUrl has to be passed on
    // again.
    globalBaseUrl = UserDefaultKeys::globalBaseUrl.read();
    m_signIn->globalBaseUrl = globalBaseUrl;
}

void LoginViewController::applyClientRow()
{
    // The client's row of the built-in table, then the screen's copies of what sign-in needs.
    AppDelegate* app = AppDelegate::shared();
    // This has to run before the assignments below, which take their values from the app
    // delegate's fields.
    ClientTable::apply(*app, BundleInfo::client());
    globalClientId = app->globalClientId;
    globalClientName = app->globalClientName;
    globalLoginMsgDisplay = app->globalLoginMsgDisplay;
    globalLoginMsgEn = app->globalLoginMsgEn;
    globalLoginMsgFr = app->globalLoginMsgFr;
    m_signIn->globalClientId = globalClientId;
    m_signIn->globalClientName = globalClientName;
}

void LoginViewController::showLogoAndBackground()
{
    // The client name is lower-cased for the file name: a client "Abc" looks for "logo_abc.png".
    const QPixmap logo = ImageLibrary::image(
        QStringLiteral("logo_") + BundleInfo::client().toLower() + QStringLiteral(".png"));
    // Scaling keeps the proportions, so a 400 x 192 logo becomes 200 x 96. A missing image is
    // tested first, since Qt warns when asked to scale a null pixmap.
    m_view->logo_hdr->setPixmap(logo.isNull() ? QPixmap()
                                              : logo.scaledToHeight(96, Qt::SmoothTransformation));
    // Set here because resize events that came before buildView found no view to update. A square
    // window counts as landscape.
    updateBackground(width() >= height());
}

void LoginViewController::prepareRememberMe()
{
    setPlaceholders();
    // Checked before the connection is made, so the initial state does not run onRememberPassword.
    // That slot ignores globalClientOptionDontRememberPwd and could put the mask back over the
    // password hint setPlaceholders has just chosen.
    m_view->Remember_Button->setChecked(hasRememberedUser());
    connect(m_view->Remember_Button, &QCheckBox::toggled, this,
            &LoginViewController::onRememberPassword);
}

void LoginViewController::setCaptionsAndActions()
{
    QLineEdit* user = m_view->txtUserName;
    QLineEdit* password = m_view->txtPassword;
    m_view->lblUsername->setText(localized(QStringLiteral("User Name")));
    m_view->lblPassword->setText(localized(QStringLiteral("Password")));
    m_view->lblRememberMe->setText(localized(QStringLiteral("Remember Me")));
    m_view->btnForgotPassword->setText(localized(QStringLiteral("Forgot password")));
    m_view->UserLoginBtn->setText(localized(QStringLiteral("Sign In")));
    // Accessible names are taken from the captions, so the captions must be set first; a screen
    // reader then speaks the translated text.
    user->setAccessibleName(m_view->lblUsername->text());
    password->setAccessibleName(m_view->lblPassword->text());
    m_view->Remember_Button->setAccessibleName(m_view->lblRememberMe->text());
    m_view->btnForgotPassword->setAccessibleName(m_view->btnForgotPassword->text());
    m_view->UserLoginBtn->setAccessibleName(m_view->UserLoginBtn->text());
    connect(m_view->UserLoginBtn, &QPushButton::clicked, this, &LoginViewController::LoginButton);
    // returnPressed does not say which field sent it, so each lambda captures its own.
    connect(user, &QLineEdit::returnPressed, this, [this, user] { textFieldShouldReturn(user); });
    connect(password, &QLineEdit::returnPressed, this,
            [this, password] { textFieldShouldReturn(password); });
    connect(m_view->btnPrivacy, &QPushButton::clicked, this, &LoginViewController::goPrivacyUrl);
    connect(m_view->btnPolitique, &QPushButton::clicked, this,
            &LoginViewController::goPolitiqueUrl);
    connectSegue(m_view->btnForgotPassword, LoginScenes::forgotPasswordSegue);
}

void LoginViewController::startKeyboardHandler()
{
    // One handler for the process, made afresh by each load, with this screen as its delegate.
    if (KBKeyboardHandler* old = keyboardHandlerSlot())
        old->deleteLater();
    // deleteLater removes the old handler only once control is back in the event loop, so the slot
    // is repointed below without waiting for that. With qApp as parent, the new handler is not
    // deleted along with this screen.
    auto* handler = new KBKeyboardHandler(qApp);
    handler->setDelegate(this, this);
    keyboardHandlerSlot() = handler;
}

// The match is exact: with "yes" or no value, m_locationManager stays null.
void LoginViewController::startLocationWhereTracked()
{
    // Where the client tracks location; the fixes are not used on this screen.
    if (AppDelegate::shared()->globalLocationTrack == QStringLiteral("YES"))
        m_locationManager = ScreenRoutines::CurrentLocationIdentifier(this, {});
}

void LoginViewController::showVersion()
{
    // Version "2.4" with build "17" reads "v2.4.17".
    m_view->lblAppVersion->setText(
        QStringLiteral("v%1.%2").arg(BundleInfo::shortVersion(), BundleInfo::buildVersion()));
    // Read as it shows.
    m_view->lblAppVersion->setAccessibleName(m_view->lblAppVersion->text());
}

void LoginViewController::loadClientConfiguration()
{
    // The load waits for the configuration. The screen loads while it is already showing, so its
    // view is shown first: the representative sees it during the wait.
    m_view->show();
    // The callback repeats the resting state of restNotSignedIn, so the button is enabled and
    // isLoggedIn is false once it has run.
    ClientConfigurationLoader::updateClientData(this, globalBaseUrl, globalClientId, [this] {
        stopIndicator();
        m_signIn->isLoggedIn = false;
    });
}

// The presence of the stored name decides. It is not deciphered here, so a name that cannot be
// deciphered still counts as remembered.
bool LoginViewController::hasRememberedUser() const
{
    return UserDefaultKeys::usernameKey.exists();
}

// Both fields get the mask first, then each client option may replace one of them. With both
// options at "YES", the user field shows the deciphered name and the password field its plain
// caption.
void LoginViewController::setPlaceholders()
{
    AppDelegate* app = AppDelegate::shared();
    QLineEdit* user = m_view->txtUserName;
    QLineEdit* password = m_view->txtPassword;
    if (hasRememberedUser()) {
        user->setPlaceholderText(maskedPlaceholder);
        password->setPlaceholderText(maskedPlaceholder);
        if (app->globalClientOptionRememberUsername == QStringLiteral("YES")) {
            // A name that cannot be deciphered leaves an empty hint, not the mask.
            const OptionalText remembered = UserDefaultKeys::usernameKey.read();
            user->setPlaceholderText(
                PXRCrypter::deciphraData(textOrEmpty(remembered)).value_or(QString()));
        }
        if (app->globalClientOptionDontRememberPwd == QStringLiteral("YES"))
            password->setPlaceholderText(localized(QStringLiteral("password")));
    } else {
        user->setPlaceholderText(localized(QStringLiteral("user name")));
        password->setPlaceholderText(localized(QStringLiteral("password")));
    }
}

// Here one option decides both hints, unlike in setPlaceholders. Turning the switch off changes
// the hints alone; the stored name is not removed here, so turning it on again brings the
// remembered hints back.
void LoginViewController::onRememberPassword()
{
    AppDelegate* app = AppDelegate::shared();
    QLineEdit* user = m_view->txtUserName;
    QLineEdit* password = m_view->txtPassword;
    if (m_view->Remember_Button->isChecked() && hasRememberedUser()) {
        if (app->globalClientOptionRememberUsername == QStringLiteral("YES")) {
            const OptionalText remembered = UserDefaultKeys::usernameKey.read();
            user->setPlaceholderText(
                PXRCrypter::deciphraData(textOrEmpty(remembered)).value_or(QString()));
            password->setPlaceholderText(localized(QStringLiteral("password")));
        } else {
            user->setPlaceholderText(maskedPlaceholder);
            password->setPlaceholderText(maskedPlaceholder);
        }
    } else {
        user->setPlaceholderText(localized(QStringLiteral("user name")));
        password->setPlaceholderText(localized(QStringLiteral("password")));
    }
}

void LoginViewController::keyboardSizeChanged(const QSizeF& delta)
{
    // A height of 351 lifts the card by 100 and closes the logo spacing; 350 or less, including 0,
    // restores 0 and 80, the values LoginView starts with.
    if (delta.height() > 350.0)
        m_view->setCardOffset(-100, 0);
    else
        m_view->setCardOffset(0, 80);
}

// The hint goes as soon as the field has focus, so a mask is not mistaken for text already
// entered.
void LoginViewController::textFieldDidBeginEditing(QLineEdit* field)
{
    const int tag = ViewTags::tag(field);
    if (tag == userNameTag || tag == passwordTag)
        field->setPlaceholderText(QString());
}

void LoginViewController::textFieldDidEndEditing(QLineEdit* field)
{
    const int tag = ViewTags::tag(field);
    // A field that holds text needs no hint, because Qt shows the placeholder only in an empty
    // one.
    if ((tag != userNameTag && tag != passwordTag) || !field->text().isEmpty())
        return;
    if (hasRememberedUser())
        field->setPlaceholderText(maskedPlaceholder);
    else
        field->setPlaceholderText(localized(tag == userNameTag ? QStringLiteral("user name")
                                                               : QStringLiteral("password")));
}

// Return submits from either field, even if the other is still empty. The connections in
// setCaptionsAndActions ignore the result.
bool LoginViewController::textFieldShouldReturn(QLineEdit* field)
{
    Q_UNUSED(field)
    LoginButton();
    return false;
}

// isHidden reports the indicator's own state, so the test also works while the whole screen is not
// on display.
void LoginViewController::LoginButton()
{
    // One attempt at a time: the return key must not start a second one while the first waits.
    if (!m_view->myActIndicator->isHidden())
        return;
    // Nothing here stops the indicator again. SignIn must call stopIndicator when an attempt ends,
    // or later ones are refused.
    startIndicator();
    m_signIn->ProcessLogin(m_view->txtUserName->text(), m_view->txtPassword->text());
}

void LoginViewController::startIndicator()
{
    m_view->myActIndicator->setText(localized(QStringLiteral("Signing in…")));
    m_view->myActIndicator->setAccessibleName(m_view->myActIndicator->text());
    m_view->myActIndicator->show();
    // This blocks clicks; the return key bypasses the button and is held back by the test in
    // LoginButton.
    m_view->UserLoginBtn->setEnabled(false);
    // The next step may block this thread: show the indicator first.
    m_view->repaint();
}

// Calling this while nothing is running is harmless, and before buildView it does nothing.
void LoginViewController::stopIndicator()
{
    if (m_view == nullptr)
        return;
    m_view->myActIndicator->hide();
    m_view->UserLoginBtn->setEnabled(true);
}

void LoginViewController::openApplication()
{
    TabBarControllerBase* tabs = tabBarController();
    if (tabs == nullptr) {
        // Not inside a tab bar: a fresh one, on Home, becomes the root.
        AppDelegate* app = AppDelegate::shared();
        // This screen's own storyboard is preferred to the application's. With neither, or with no
        // window, the method returns and the sign-in screen stays.
        const Storyboard* board = storyboard() != nullptr ? storyboard() : app->storyboard();
        if (board == nullptr || app->window == nullptr)
            return;
        auto* fresh = qobject_cast<TabBarControllerBase*>(
            board->instantiateViewControllerWithIdentifier(AppScenes::tabCon));
        // The cast gives null when the storyboard's controller is of another type; the current
        // root then stays.
        if (fresh == nullptr)
            return;
        fresh->setSelectedIndex(1);
        app->window->setRootViewController(fresh);
        return;
    }
    // The reverse of lockTabsUntilSignIn, except that the item tagged 0 is now disabled.
    for (ViewController* child : tabs->viewControllers())
        child->tabBarItem()->setEnabled(child->tabBarItem()->tag() != 0);
    tabs->setTabBarHidden(false);
    const QList<ViewController*> children = tabs->viewControllers();
    // The login screen goes away with its tab; Home comes first and shows.
    if (!children.isEmpty())
        tabs->removeViewController(children.first());
    // Removing the first tab moves Home from index 1 to 0; the fresh tab bar above loses no tab,
    // so it selects 1. Only the local pointer is used after the removal, not this screen's
    // members.
    tabs->setSelectedIndex(0);
}

void LoginViewController::goPrivacyUrl()
{
    openPrivacyPage(QStringLiteral("/en/privacy-policy/"));
}

void LoginViewController::goPolitiqueUrl()
{
    openPrivacyPage(QStringLiteral("/fr/privacy-policy/"));
}

// The host can be replaced in the installation settings. If the resulting address is refused,
// nothing opens and no message is shown.
void LoginViewController::openPrivacyPage(const QString& path)
{
    QString host = InstallationSettings::instance().text(QLatin1String(privacyHostKey),
                                                         QLatin1String(defaultPrivacyHost));
    // The path begins with a slash, so a host ending in "//" loses both and the joined address has
    // a single one.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    // Strict mode makes a malformed address invalid instead of repairing it. An empty host leaves
    // a bare path without a scheme, which the https test refuses.
    const QUrl url(host + path, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("https") && UrlOpener::canOpenUrl(url))
        UrlOpener::openUrl(url);
}

// A resize can arrive before viewDidLoad has built the view, hence the null test.
void LoginViewController::updateBackground(bool landscape)
{
    if (m_view == nullptr)
        return;
    QString name =
        landscape ? QStringLiteral("Default-Landscape") : QStringLiteral("Default-Portrait");
    // The environment is lower-cased before the test, so "QA" in landscape gives
    // "Default-Landscape_qa.png".
    if (BundleInfo::environment().toLower() == QLatin1String("qa"))
        name.append(QLatin1String("_qa"));
    name.append(QLatin1String(".png"));
    m_view->backgroundImage->setPixmap(ImageLibrary::image(name));
}

bool LoginViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            textFieldDidBeginEditing(field);
        else if (event->type() == QEvent::FocusOut)
            textFieldDidEndEditing(field);
    }
    // The event is passed on instead of being consumed here, because the field needs it for its
    // own focus handling.
    return ViewController::eventFilter(watched, event);
}

void LoginViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // A rotation on a tablet, a resize here.
    updateBackground(width() >= height());
}
