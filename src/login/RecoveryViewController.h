#pragma once

#include "login/PasswordRecovery.h"
#include "platform/ui/ViewController.h"

#include <QColor>

class OrientationFollower;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The password-recovery sheet over the login screen: first name, last name and e-mail address
// go to the back end, which mails a reset link; it also offers the client's support address.
class RecoveryViewController : public ViewController
{
    Q_OBJECT
public:
    // Presents itself as a form sheet.
    explicit RecoveryViewController(QWidget* parent = nullptr);
    ~RecoveryViewController() override;

    // The outlets, made when the view loads.
    QLabel* bgImageView = nullptr;
    QLabel* labelTitle = nullptr;
    QLineEdit* firstNameTextbox = nullptr;
    QLineEdit* lastNameTextbox = nullptr;
    QLineEdit* emailTextbox = nullptr;
    QPushButton* requestButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* lblNeedModeSupport = nullptr;
    QPushButton* btnSupport = nullptr;

    QString globalBaseUrl() const { return m_globalBaseUrl; }
    QString supportAddress() const { return m_supportAddress; }
    QString backgroundImageName() const { return m_backgroundImageName; }

    // The colours behind the title's two named colours.
    static QColor namedColour(const QString& name);

    // Background image and title colour; 1 and 2 are portrait, anything else landscape.
    void doLayoutForOrientation(int orientation);

    void requestButton_touchUpInside();
    void cancelButton_touchUpInside();
    void btnSupport_TouchUpInside();

    bool prefersStatusBarHidden() const override { return false; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the overlay, then waits for the reply in the background; the reply is read here,
    // on the main thread.
    void recoveryPasswordRequest(NetworkRequest request);
    void requestDidComplete(const NetworkResult& result);
    void showMessage(const PasswordRecovery::Message& message);
    // The orientation the window has now.
    int interfaceOrientation() const;
    void fitBackground();

    QWidget* m_card = nullptr;
    QString m_globalBaseUrl;
    QString m_supportAddress;
    QString m_backgroundImageName;
    // A rotation turns the window, not necessarily the sheet: the window's resizes are watched.
    OrientationFollower* m_orientationFollower;
};
