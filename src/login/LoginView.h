#pragma once

#include <QPointF>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QVariantAnimation;

// The widgets of the sign-in screen: background, client logo, the credential card with the
// remember-me switch, the forgot-password and privacy links, the version and a busy indicator.
class LoginView : public QWidget
{
    Q_OBJECT
public:
    explicit LoginView(QWidget* parent = nullptr);

    QLabel* backgroundImage = nullptr;
    QLabel* logo_hdr = nullptr;
    QLabel* lblUsername = nullptr;
    QLabel* lblPassword = nullptr;
    QLabel* lblRememberMe = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* Remember_Button = nullptr;
    QPushButton* UserLoginBtn = nullptr;
    QPushButton* btnForgotPassword = nullptr;
    QPushButton* btnPrivacy = nullptr;
    QPushButton* btnPolitique = nullptr;
    QLabel* lblAppVersion = nullptr;
    QLabel* myActIndicator = nullptr;
    QWidget* card = nullptr;

    // Moves the card up (keyboard shown) or back; offsets in points. Inside a view animation
    // (the keyboard's) the card moves with it, else at once.
    void setCardOffset(int loginViewVertical, int logotypeTrailing);
    int cardOffset() const { return m_cardOffset; }
    int logoSpacing() const { return m_logoSpacing; }
    // The move under way, if any (its duration and curve are the keyboard's).
    const QVariantAnimation* cardMovement() const { return m_movement; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    int m_cardOffset = 0;
    int m_logoSpacing = 80;
    // Where the card and logo stand now, on their way to the offsets above.
    QPointF m_shown{0, 80};
    QVariantAnimation* m_movement = nullptr;
};
