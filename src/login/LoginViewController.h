#pragma once

#include "app/KBKeyboardHandlerDelegate.h"
#include "platform/foundation/OptionalText.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class KBKeyboardHandler;
class LocationProvider;
class LoginView;
class QLineEdit;
class SignIn;

// The first tab's screen: prepares sign-in when it loads (tabs, base URL, the client's row,
// the credential fields, the client configuration) and starts it from the button or the
// return key.
class LoginViewController : public ViewController, public KBKeyboardHandlerDelegate
{
    Q_OBJECT
public:
    static constexpr int userNameTag = 11;
    static constexpr int passwordTag = 12;
    static constexpr const char* privacyHostKey = "ui/privacyPolicyHost";
    static constexpr const char* defaultPrivacyHost = "https://www.brenmoor.com";

    explicit LoginViewController(QWidget* parent = nullptr);
    ~LoginViewController() override;

    LoginView* view() const { return m_view; }
    SignIn* signIn() const { return m_signIn; }
    bool isLoggedIn() const;

    // The copies taken at load.
    OptionalText globalBaseUrl;
    OptionalText globalClientId;
    OptionalText globalClientName;
    OptionalText globalLoginMsgDisplay;
    OptionalText globalLoginMsgEn;
    OptionalText globalLoginMsgFr;

    void keyboardSizeChanged(const QSizeF& delta) override;
    void textFieldDidBeginEditing(QLineEdit* field);
    void textFieldDidEndEditing(QLineEdit* field);
    bool textFieldShouldReturn(QLineEdit* field);
    void LoginButton();
    void onRememberPassword();
    void goPrivacyUrl();
    void goPolitiqueUrl();
    // The background of an orientation: landscape when width ≥ height.
    void updateBackground(bool landscape);

    // The keyboard handler of the process (one slot, made afresh by each load).
    static KBKeyboardHandler* keyboardHandler();

signals:
    void forgotPasswordRequested();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The load, in order.
    void buildView();
    void restNotSignedIn();
    void lockTabsUntilSignIn();
    void prepareCredentialFields();
    void chooseBaseUrl();
    void applyClientRow();
    void showLogoAndBackground();
    void prepareRememberMe();
    void setCaptionsAndActions();
    void startKeyboardHandler();
    void startLocationWhereTracked();
    void showVersion();
    void loadClientConfiguration();

    void startIndicator();
    void stopIndicator();
    void setPlaceholders();
    bool hasRememberedUser() const;
    void openApplication();
    void openPrivacyPage(const QString& path);

    LoginView* m_view = nullptr;
    SignIn* m_signIn = nullptr;
    LocationProvider* m_locationManager = nullptr;
};
