/*
 * Runs the password-recovery sheet: builds the form once at load, checks and sends what was typed,
 * and shows the outcome. A tap on the request button passes the connection status and the fields
 * to PasswordRecovery::prepare, which gives either a message to show or a request to send. The
 * request waits off the main thread, and requestDidComplete turns its result into a message shown
 * the same way. Separately, load, turns and resizes end in fitBackground, which draws the picture
 * doLayoutForOrientation named last. The support address and the base URL are read at load and
 * kept for later taps.
 */
#include "login/RecoveryViewController.h"

#include "app/AppDelegate.h"
#include "login/RecoverySupportAddress.h"
#include "net/CheckingInternet.h"
#include "net/ScreenRoutines.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueue.h"
#include "platform/net/NetworkSession.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/ImageLibrary.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/MessageBar.h"
#include "platform/ui/OrientationFollower.h"
#include "platform/ui/StatusOverlay.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The placeholder doubles as the accessible name because the fields have no label beside them: a
// screen reader can still name a field once typing has hidden the placeholder. The parent owns the
// field.
QLineEdit* makeField(const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    // No autocorrection or automatic capitals: names and addresses go as typed.
    field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    return field;
}
} // namespace

// Makes no outlets: they stay null until viewDidLoad, which is why resizeEvent and fitBackground
// test bgImageView before they use it.
RecoveryViewController::RecoveryViewController(QWidget* parent)
    : ViewController(parent)
    // The sheet follows turns also while it is not in view.
    , m_orientationFollower(new OrientationFollower(this, OrientationFollower::NoOption))
{
    setModalPresentationStyle(PresentationStyle::FormSheet);
    setAccessibleName(QStringLiteral("Recover your password"));
    // With the sheet as context object, Qt drops this connection when the sheet is destroyed, so
    // the lambda cannot run on a dead one.
    connect(m_orientationFollower, &OrientationFollower::turned, this,
            [this](int, int to) { doLayoutForOrientation(to); });
}

RecoveryViewController::~RecoveryViewController() = default;

// Any name but the one tested gives white, so an unknown or empty name still yields a valid colour
// for the title.
QColor RecoveryViewController::namedColour(const QString& name)
{
    // A light blue: the QA background is a dark green, and the title must stay readable on it.
    if (name == QLatin1String("custom-blue-brenmoor"))
        return QColor(0x9c, 0xd4, 0xff);
    return QColor(0xff, 0xff, 0xff);
}

void RecoveryViewController::viewDidLoad()
{
    setObjectName(QStringLiteral("recoveryScreen"));
    // The rules find their widgets by object name, so the names set below (recoveryCard, request,
    // cancel, needSupport, support) must change together with this text. The title has no rule
    // here because its colour depends on the environment and is set in doLayoutForOrientation.
    setStyleSheet(
        QStringLiteral("#recoveryCard { background: rgba(255,255,255,235); border-radius: 16px; }"
                       "#recoveryCard QLineEdit { font-size: 16px; padding: 9px 10px; border: 1px "
                       "solid #b9c6cc; border-radius: 8px; background: white; color: #1c1c1e; }"
                       "#recoveryCard QLineEdit:focus { border: 2px solid #1c6f66; }"
                       "QPushButton#request { background: #1c6f66; color: white; font-size: 16px; "
                       "font-weight: 600; padding: 10px 18px; border-radius: 10px; border: none; }"
                       "QPushButton#request:pressed { background: #14534c; }"
                       "QPushButton#request:disabled { background: #8fb3ae; }"
                       "QPushButton#cancel { background: white; color: #1c6f66; font-size: 16px; "
                       "padding: 9px 18px; border: 1px solid #1c6f66; border-radius: 10px; }"
                       "QPushButton#cancel:pressed { background: #e6f0ef; }"
                       "QLabel#needSupport { color: rgba(255,255,255,220); font-size: 14px; }"
                       "QPushButton#support { color: white; border: none; font-size: 15px; "
                       "font-weight: 600; text-decoration: underline; background: transparent; }"));

    bgImageView = new QLabel(this);
    bgImageView->setAccessibleName(QStringLiteral("Background"));
    bgImageView->setAlignment(Qt::AlignCenter);
    // Not in a layout: the view may load while the screen is already shown, and only widgets
    // a layout takes in are then shown by themselves.
    bgImageView->show();

    labelTitle = new QLabel(localized(QStringLiteral("Recover your password")), this);
    // Plain text keeps QLabel from reading a translation that happens to contain markup characters
    // as rich text.
    labelTitle->setTextFormat(Qt::PlainText);
    labelTitle->setAlignment(Qt::AlignCenter);
    labelTitle->setWordWrap(true);
    labelTitle->setAccessibleName(labelTitle->text());

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("recoveryCard"));
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(30, 28, 30, 26);
    cardLayout->setSpacing(12);
    firstNameTextbox = makeField(localized(QStringLiteral("Firstname (required)")), m_card);
    lastNameTextbox = makeField(localized(QStringLiteral("Lastname (required)")), m_card);
    emailTextbox = makeField(localized(QStringLiteral("Email Address (required)")), m_card);
    cardLayout->addWidget(firstNameTextbox);
    cardLayout->addWidget(lastNameTextbox);
    cardLayout->addWidget(emailTextbox);
    cardLayout->addSpacing(8);

    cancelButton = new QPushButton(localized(QStringLiteral("Cancel")), m_card);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    requestButton = new QPushButton(localized(QStringLiteral("Request change")), m_card);
    requestButton->setObjectName(QStringLiteral("request"));
    for (QPushButton* button : {cancelButton, requestButton}) {
        button->setAccessibleName(button->text());
        button->setCursor(Qt::PointingHandCursor);
        // In a QDialog, Enter typed in a field can press an auto-default button; with this off,
        // Enter does not send or cancel by that route.
        button->setAutoDefault(false);
    }
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    // Stretch factors 1 and 2 share the row: with 300 pixels left after the gap, Cancel gets about
    // 100 and the request button about 200.
    buttons->addWidget(cancelButton, 1);
    buttons->addWidget(requestButton, 2);
    cardLayout->addLayout(buttons);

    lblNeedModeSupport = new QLabel(localized(QStringLiteral("Need support? Contact us")), this);
    lblNeedModeSupport->setObjectName(QStringLiteral("needSupport"));
    lblNeedModeSupport->setTextFormat(Qt::PlainText);
    lblNeedModeSupport->setAlignment(Qt::AlignCenter);
    lblNeedModeSupport->setAccessibleName(lblNeedModeSupport->text());

    AppDelegate* app = AppDelegate::shared();
    // Without an AppDelegate the client name is absent, and an empty name leads to the general
    // address. A name such as "Pré 24" is split into letters and accents, loses the accent and the
    // blank, and puts "pre24" before the suffix.
    m_supportAddress =
        RecoverySupportAddress::forClient(app != nullptr ? app->globalClientName : OptionalText());
    btnSupport = new QPushButton(m_supportAddress, this);
    btnSupport->setObjectName(QStringLiteral("support"));
    btnSupport->setFlat(true);
    btnSupport->setCursor(Qt::PointingHandCursor);
    btnSupport->setAccessibleName(m_supportAddress);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 30, 48, 30);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(labelTitle);
    layout->addSpacing(26);
    layout->addWidget(m_card);
    layout->addSpacing(40);
    layout->addWidget(lblNeedModeSupport);
    layout->addSpacing(4);
    // Centred at its own width; without the alignment the layout would stretch the flat button,
    // and with it the area that reacts to a tap, across the sheet.
    layout->addWidget(btnSupport, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(requestButton, &QPushButton::clicked, this,
            &RecoveryViewController::requestButton_touchUpInside);
    connect(cancelButton, &QPushButton::clicked, this,
            &RecoveryViewController::cancelButton_touchUpInside);
    setEscapeButton(cancelButton);
    connect(btnSupport, &QPushButton::clicked, this,
            &RecoveryViewController::btnSupport_TouchUpInside);

    // Has to follow the making of the widgets, since it writes to labelTitle directly and puts the
    // first picture into bgImageView.
    doLayoutForOrientation(interfaceOrientation());
    update();

    m_globalBaseUrl = ServiceRequest::globalBaseUrl();
}

int RecoveryViewController::interfaceOrientation() const
{
    return InterfaceOrientation::current(this);
}

// The picture depends on orientation and environment, the title colour on the environment alone.
// The picture's name must be stored before fitBackground runs, which loads the image by that name;
// the other way round, the previous picture would be drawn again.
void RecoveryViewController::doLayoutForOrientation(int orientation)
{
    m_orientationFollower->setOrientation(orientation);
    const QString environment = BundleInfo::environment();
    m_backgroundImageName = PasswordRecovery::backgroundImageName(orientation, environment);
    const QColor colour = namedColour(PasswordRecovery::titleColourName(environment));
    // HexRgb writes the colour as "#rrggbb", so white becomes "color: #ffffff", a form style
    // sheets accept.
    labelTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 28px; font-weight: 600;")
                                  .arg(colour.name(QColor::HexRgb)));
    fitBackground();
}

void RecoveryViewController::fitBackground()
{
    if (bgImageView == nullptr)
        return;
    // No layout sizes this label, so its geometry is set by hand at each call, and lower() keeps
    // it behind the title, the card and the support line. The picture is scaled from the named
    // image each time, not from the last scaled copy, so repeated resizes do not blur it.
    bgImageView->setGeometry(rect());
    bgImageView->lower();
    // Fill the sheet without distorting the picture.
    bgImageView->setPixmap(
        ImageLibrary::scaledToFill(ImageLibrary::image(m_backgroundImageName), size()));
}

void RecoveryViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    m_orientationFollower->watchWindow();
}

// The null test below comes first so that follow() is not asked before the view has loaded: a turn
// found then would reach doLayoutForOrientation while labelTitle is still null.
void RecoveryViewController::resizeEvent(QResizeEvent* event)
{
    ViewController::resizeEvent(event);
    // A turn lays the sheet out again, its background with it; any other resize fits the
    // background to the new size.
    if (bgImageView != nullptr && !m_orientationFollower->follow())
        fitBackground();
}

void RecoveryViewController::requestButton_touchUpInside()
{
    const int gateStatus = CheckingInternet::doDeepCheckingInternetService(true);
    const PasswordRecovery::Recovery input{firstNameTextbox->text(), lastNameTextbox->text(),
                                           emailTextbox->text()};
    PasswordRecovery::Step step = PasswordRecovery::prepare(gateStatus, input, m_globalBaseUrl);
    // A refusal ends the tap here with the typed text left in the fields, so the user can correct
    // one and tap again.
    if (const auto* refusal = std::get_if<PasswordRecovery::Message>(&step)) {
        showMessage(*refusal);
        return;
    }
    // Step is expected to hold a request once the refusal is ruled out; std::get throws
    // std::bad_variant_access if another alternative is ever added and gets this far.
    recoveryPasswordRequest(std::get<NetworkRequest>(std::move(step)));
}

void RecoveryViewController::recoveryPasswordRequest(NetworkRequest request)
{
    // Widgets belong to the main thread: the overlay shows before the wait starts, and the
    // reply comes back here instead of the background touching anything itself. A sheet closed
    // while its request waits takes the overlay with it: nothing else would end it.
    StatusOverlay::show(this);
    // Stays disabled until requestDidComplete, so that a second tap cannot send the same request
    // again during the wait.
    requestButton->setEnabled(false);
    // The first lambda owns its request and captures nothing of the sheet, so the background wait
    // reads no member; only the second, which takes the result, uses the sheet.
    MainQueue::runInBackground(
        [request = std::move(request)] {
            return NetworkSession::sendSynchronousDataTaskWithRequest(request);
        },
        this, [this](const NetworkResult& result) { requestDidComplete(result); });
}

// Success and failure both come through here. The overlay and the button are restored before the
// result is judged, so no outcome leaves the form locked.
void RecoveryViewController::requestDidComplete(const NetworkResult& result)
{
    StatusOverlay::dismiss();
    requestButton->setEnabled(true);
    showMessage(PasswordRecovery::message(PasswordRecovery::classify(result)));
}

// A message that leaves the sheet open goes to the shared helper. One that closes it needs its own
// alert, because the sheet must go only when the button is pressed, after the text could be read.
void RecoveryViewController::showMessage(const PasswordRecovery::Message& message)
{
    const QString button = QLatin1String(PasswordRecovery::buttonTitle);
    if (!message.closesScreen) {
        ScreenRoutines::basicMessage(this, message.title, message.text, button);
        return;
    }
    auto alert = AlertController::create(localized(message.title), localized(message.text));
    // The alert may still be up when the sheet has been destroyed; the QPointer is null by then
    // and the button leaves the sheet alone.
    QPointer<RecoveryViewController> screen(this);
    alert->addAction(button, AlertController::Action::Style::Destructive, [screen] {
        if (screen)
            screen->dismissViewControllerAnimated(true);
    });
    AlertPresenter::instance().present(alert);
}

// Nothing here recalls a request already sent, so the back end may still act on it after the sheet
// has closed.
void RecoveryViewController::cancelButton_touchUpInside()
{
    dismissViewControllerAnimated(true);
}

// Copies the same stored text the button shows as its caption, so what is pasted matches what was
// read.
void RecoveryViewController::btnSupport_TouchUpInside()
{
    QGuiApplication::clipboard()->setText(m_supportAddress);
    MessageBar::show(localized(QStringLiteral("Info")),
                     localized(QStringLiteral("Email copied to the clipboard")),
                     MessageBar::Type::Message);
}
