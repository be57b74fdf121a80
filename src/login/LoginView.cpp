/*
 * Builds the login screen's widgets and places them by hand over a full-size background. The
 * constructor creates everything once; a grid arranges the inside of the card, and layoutChildren
 * positions the card, logo, version and footer links. setCardOffset moves card and logo, at once
 * or through an animation, by changing m_shown, the offset currently drawn. Resizes and animation
 * steps both end in layoutChildren, so a resize during a movement keeps the position reached.
 */
#include "login/LoginView.h"

#include "platform/ui/ViewAnimation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

LoginView::LoginView(QWidget* parent)
    : QWidget(parent)
{
    // Siblings are stacked in the order of their creation. The background comes first so that
    // everything made later is drawn over it.
    backgroundImage = new QLabel(this);
    backgroundImage->setScaledContents(true);
    backgroundImage->setAccessibleName(QStringLiteral("Background"));

    logo_hdr = new QLabel(this);
    logo_hdr->setAlignment(Qt::AlignCenter);
    logo_hdr->setAccessibleName(QStringLiteral("Client logo"));

    card = new QWidget(this);
    card->setObjectName(QStringLiteral("loginCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    // The rules find their widgets by object name: loginCard, signIn and link. Renaming one of
    // them silently drops its style.
    card->setStyleSheet(QStringLiteral(
        "#loginCard { background: rgba(255,255,255,235); border-radius: 16px; }"
        "#loginCard QLabel { color: #2c3e46; font-size: 14px; font-weight: 600; }"
        "#loginCard QLineEdit { font-size: 16px; padding: 9px 10px; border: 1px "
        "solid #b9c6cc; border-radius: 8px; background: white; }"
        "#loginCard QLineEdit:focus { border: 2px solid #1c6f66; }"
        "#loginCard QCheckBox { font-size: 14px; color: #2c3e46; spacing: 10px; }"
        "#loginCard QCheckBox::indicator { width: 46px; height: 28px; image: "
        "url(:/images/switch_off.svg); }"
        "#loginCard QCheckBox::indicator:checked { image: url(:/images/switch_on.svg); }"
        "#loginCard QPushButton#signIn { background: #1c6f66; color: white; "
        "font-size: 17px; font-weight: 600; padding: 11px; border-radius: 10px; }"
        "#loginCard QPushButton#signIn:pressed { background: #14534c; }"
        "#loginCard QPushButton#signIn:disabled { background: #8fb3ae; }"
        "#loginCard QPushButton#link { color: #1c6f66; border: none; font-size: "
        "14px; text-decoration: underline; background: transparent; }"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(34, 30, 34, 26);
    grid->setVerticalSpacing(10);
    lblUsername = new QLabel(card);
    txtUserName = new QLineEdit(card);
    lblPassword = new QLabel(card);
    txtPassword = new QLineEdit(card);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblRememberMe = new QLabel(card);
    Remember_Button = new QCheckBox(card);
    UserLoginBtn = new QPushButton(card);
    UserLoginBtn->setObjectName(QStringLiteral("signIn"));
    UserLoginBtn->setCursor(Qt::PointingHandCursor);
    btnForgotPassword = new QPushButton(card);
    btnForgotPassword->setObjectName(QStringLiteral("link"));
    btnForgotPassword->setCursor(Qt::PointingHandCursor);
    myActIndicator = new QLabel(card);
    myActIndicator->setAlignment(Qt::AlignCenter);
    // A style sheet set on the label itself wins over the card's QLabel rule, which would
    // otherwise give it the darker, larger text.
    myActIndicator->setStyleSheet(QStringLiteral("color: #1c6f66; font-size: 13px;"));
    myActIndicator->setAccessibleName(QStringLiteral("Working"));
    // While hidden, the indicator takes no room in the grid. Once shown, it makes the card taller
    // at the next layoutChildren.
    myActIndicator->hide();

    grid->addWidget(lblUsername, 0, 0, 1, 2);
    grid->addWidget(txtUserName, 1, 0, 1, 2);
    grid->addWidget(lblPassword, 2, 0, 1, 2);
    grid->addWidget(txtPassword, 3, 0, 1, 2);
    auto* rememberRow = new QHBoxLayout();
    rememberRow->addWidget(Remember_Button);
    rememberRow->addWidget(lblRememberMe, 1);
    lblRememberMe->setBuddy(Remember_Button);
    grid->addLayout(rememberRow, 4, 0, 1, 2);
    grid->addWidget(UserLoginBtn, 5, 0, 1, 2);
    grid->addWidget(myActIndicator, 6, 0, 1, 2);
    grid->addWidget(btnForgotPassword, 7, 0, 1, 2, Qt::AlignCenter);
    // With the width fixed, adjustSize changes only the card's height.
    card->setFixedWidth(420);

    // These links are children of the view, not of the card, so the card's style sheet does not
    // reach them and each carries its own.
    auto makeFooterLink = [this](const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: rgba(255,255,255,210); border: none; font-size: "
                           "13px; text-decoration: underline; background: transparent; }"));
        button->setAccessibleName(text);
        return button;
    };
    btnPrivacy = makeFooterLink(QStringLiteral("Privacy Policy"));
    btnPolitique = makeFooterLink(QStringLiteral("Politique de confidentialité"));
    lblAppVersion = new QLabel(this);
    lblAppVersion->setStyleSheet(QStringLiteral("color: rgba(255,255,255,200); font-size: 13px;"));
    // Its accessible name is its text, set with it.
}

void LoginView::setCardOffset(int loginViewVertical, int logotypeTrailing)
{
    m_cardOffset = loginViewVertical;
    m_logoSpacing = logotypeTrailing;
    // Both distances travel in one point, x for the card and y for the logo, so a single animation
    // keeps them in step.
    const QPointF target(loginViewVertical, logotypeTrailing);
    // Stopped before anything else, so that an old movement cannot overwrite the new position.
    // m_shown stays where the movement had got to.
    if (m_movement != nullptr)
        m_movement->stop();
    const std::optional<ViewAnimation::Parameters> animation = ViewAnimation::current();
    // Without animation parameters in force, with nothing to move, or with the view not visible,
    // the target is applied directly.
    if (!animation || target == m_shown || !isVisible()) {
        m_shown = target;
        layoutChildren();
        return;
    }
    // Created once and reused, so the connection is made only once; the view owns it as its
    // parent.
    if (m_movement == nullptr) {
        m_movement = new QVariantAnimation(this);
        connect(m_movement, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_shown = value.toPointF();
            layoutChildren();
        });
    }
    // Starts from what is on screen. If a move from 0 to -100 is interrupted at -50, the way back
    // to 0 begins at -50 and does not jump.
    m_movement->setStartValue(m_shown);
    m_movement->setEndValue(target);
    m_movement->setDuration(animation->durationMs);
    m_movement->setEasingCurve(animation->curve);
    m_movement->start();
}

void LoginView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void LoginView::layoutChildren()
{
    backgroundImage->setGeometry(rect());
    // Has to come before the card's width and height are read below.
    card->adjustSize();
    const int cardX = (width() - card->width()) / 2;
    // Centred, then 50 lower, then shifted. In a view 768 high, a card of 400 starts at 184 + 50 =
    // 234; an offset of -100 brings it to 134.
    const int cardY = (height() - card->height()) / 2 + 50 + qRound(m_shown.x());
    card->move(cardX, cardY);
    const int logoHeight = 110;
    // The logo ends half the spacing above the card, but never starts higher than 10. With the
    // card at 234 and a spacing of 20 its top is 234 - 110 - 10 = 114; with the card at 100 it
    // would be -20 and becomes 10.
    logo_hdr->setGeometry(0, qMax(10, cardY - logoHeight - qRound(m_shown.y()) / 2), width(),
                          logoHeight);
    // Measured at each layout because the width depends on the text, and the right margin of 18 is
    // kept from that width.
    lblAppVersion->adjustSize();
    lblAppVersion->move(width() - lblAppVersion->width() - 18,
                        height() - lblAppVersion->height() - 14);
    btnPrivacy->adjustSize();
    btnPolitique->adjustSize();
    btnPrivacy->move(18, height() - btnPrivacy->height() - 10);
    // Needs the first link already moved, as it reads that link's right edge. Qt's right() is the
    // last pixel inside: a link at 18 and 90 wide gives 107, so the second starts at 123.
    btnPolitique->move(btnPrivacy->geometry().right() + 16, height() - btnPolitique->height() - 10);
}
