/*
 * Builds the widgets of one alert from its controller, then reports what the user does through two
 * signals, actionChosen and touchedOutside; it never closes itself. The constructor lays out the
 * card once, and placeCard() sizes and positions it on each resize and whenever the anchor
 * changes. Text typed into a field goes straight back into the controller, where an action's
 * handler can read it. The controller is held by a bare pointer and is not owned.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

AlertView::AlertView(AlertController* alert, QWidget* parent)
    : QWidget(parent)
    , m_alert(alert)
{
    setObjectName(QStringLiteral("alertView"));
    // A screen reader meets an alert (an action sheet: a dialog) that holds the input.
    Accessibility::setRole(this,
                           alert->style() == AlertController::Style::ActionSheet
                               ? QAccessible::Dialog
                               : QAccessible::AlertMessage,
                           true);
    // An alert without a title is announced by its message, so the layer does not go unnamed.
    setAccessibleName(alert->title().isEmpty() ? alert->message() : alert->title());
    setAccessibleDescription(alert->message());
    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("alertCard"));
    m_card->setAttribute(Qt::WA_StyledBackground, true);
    m_card->setAccessibleName(alert->title());
    const Theme::Appearance& theme = Theme::appearance();
    m_card->setStyleSheet(
        QStringLiteral(
            "#alertCard { background: white; border-radius: 14px; }"
            "#alertCard QLabel#alertTitle { font-size: 17px; font-weight: 600; color: %1; }"
            "#alertCard QLabel#alertMessage { font-size: 14px; color: %1; }"
            "#alertCard QPushButton { font-size: 16px; padding: 9px; border: none; border-top: 1px "
            "solid #d8d8dc; color: %2; background: transparent; }"
            "#alertCard QPushButton[actionStyle=\"cancel\"] { font-weight: 600; }"
            "#alertCard QPushButton[actionStyle=\"destructive\"] { color: %3; }"
            "#alertCard QLineEdit { padding: 6px; border: 1px solid #c8c8cc; border-radius: 6px; }")
            .arg(theme.text.name(), theme.accent.name(), theme.destructive.name()));
    // The added rule has the same selector as the first one, and of two equal rules the later
    // wins, so only the background changes and the rounded corners stay.
    if (alert->backgroundColour().isValid())
        m_card->setStyleSheet(
            m_card->styleSheet() +
            QStringLiteral("#alertCard { background: %1; }").arg(alert->backgroundColour().name()));

    auto* layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(0, 18, 0, 0);
    layout->setSpacing(8);
    if (!alert->title().isEmpty()) {
        auto* title = new QLabel(alert->title(), m_card);
        title->setObjectName(QStringLiteral("alertTitle"));
        // Plain text keeps a title that holds markup characters, such as a file name with angle
        // brackets, from being read as rich text.
        title->setTextFormat(Qt::PlainText);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(title);
    }
    if (!alert->message().isEmpty()) {
        auto* message = new QLabel(alert->message(), m_card);
        message->setObjectName(QStringLiteral("alertMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setContentsMargins(16, 0, 16, 0);
        layout->addWidget(message);
    }
    for (int i = 0; i < alert->textFields().size(); ++i) {
        const AlertController::TextField& spec = alert->textFields().at(i);
        auto* field = new QLineEdit(m_card);
        field->setPlaceholderText(spec.placeholder);
        field->setAccessibleName(spec.placeholder.isEmpty() ? QStringLiteral("Text")
                                                            : spec.placeholder);
        field->setEchoMode(spec.secure ? QLineEdit::Password : QLineEdit::Normal);
        // The style sheet sets the field's own padding, so the side margins of 16 come from a
        // wrapper around it.
        auto* wrapper = new QWidget(m_card);
        auto* wrapperLayout = new QVBoxLayout(wrapper);
        wrapperLayout->setContentsMargins(16, 0, 16, 0);
        wrapperLayout->addWidget(field);
        layout->addWidget(wrapper);
        // The field is found again by its index, so the controller's text fields must keep their
        // order and number while the view is up.
        connect(field, &QLineEdit::textChanged, this,
                [alert, i](const QString& text) { alert->textFields()[i].text = text; });
        m_fields.append(field);
    }
    layout->addSpacing(8);
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(0);
    for (int i = 0; i < alert->actions().size(); ++i) {
        const AlertController::Action& action = alert->actions().at(i);
        // The current choice carries a check mark; the accessible name stays the title.
        auto* button = new QPushButton(
            action.checked ? action.title + QStringLiteral("  \u2713") : action.title, m_card);
        button->setAccessibleName(action.title);
        if (action.checked)
            button->setAccessibleDescription(QStringLiteral("checked"));
        // A widget's own style sheet goes before those of its ancestors, so this colour also
        // overrides the accent and the destructive colour of the card's sheet.
        if (action.titleColour.isValid())
            button->setStyleSheet(QStringLiteral("color: %1;").arg(action.titleColour.name()));
        button->setCursor(Qt::PointingHandCursor);
        // The card's style sheet selects on this property. It is set before the button is first
        // shown, because a later change would not restyle the button by itself.
        button->setProperty("actionStyle",
                            action.style == AlertController::Action::Style::Cancel
                                ? QStringLiteral("cancel")
                            : action.style == AlertController::Action::Style::Destructive
                                ? QStringLiteral("destructive")
                                : QStringLiteral("default"));
        connect(button, &QPushButton::clicked, this, [this, i] { emit actionChosen(i); });
        buttons->addWidget(button);
        // The default button: the cancel action where there is one, else the first.
        if (m_defaultButton == nullptr || action.style == AlertController::Action::Style::Cancel)
            m_defaultButton = button;
    }
    layout->addLayout(buttons);
    layout->addSpacing(4);
    if (auto* button = qobject_cast<QPushButton*>(m_defaultButton))
        button->setDefault(true);
    // Escape is the cancel action; without one, a popover closes as by a touch outside and
    // any other alert waits for its answer. Only the topmost layer is enabled, so only the
    // alert on show answers.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        const QList<AlertController::Action>& actions = m_alert->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i).style == AlertController::Action::Style::Cancel) {
                emit actionChosen(i);
                // Returning here keeps one key press from also reporting a touch outside, which
                // would end an alert a second time.
                return;
            }
        }
        if (m_alert->dismissesOnOutsideTap())
            emit touchedOutside();
    });
    // The alert may outlive this view (a screen keeps its sheet): the observer checks.
    alert->setAnchorObserver([view = QPointer<AlertView>(this)] {
        if (view)
            view->placeCard();
    });
}

void AlertView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keyboard and the screen reader start on the alert: its first field, else its default
    // button.
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus(Qt::OtherFocusReason);
    else if (m_defaultButton != nullptr)
        m_defaultButton->setFocus(Qt::OtherFocusReason);
}

QRect AlertView::cardGeometry() const
{
    return m_card->geometry();
}

void AlertView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // Black at 90 of 255, about 35 percent, dims what lies below; the card is a child widget and
    // is painted on top of it.
    painter.fillRect(rect(), QColor(0, 0, 0, 90));
}

void AlertView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void AlertView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A press on a bare part of the card, or on a label, can be passed up to this view as well, so
    // the position decides. The card's geometry is in this view's coordinates, as is the event's
    // position.
    if (m_alert->dismissesOnOutsideTap() &&
        !m_card->geometry().contains(event->position().toPoint()))
        emit touchedOutside();
}

void AlertView::placeCard()
{
    const int width = m_alert->style() == AlertController::Style::ActionSheet ? 320 : 290;
    // The width is fixed before adjustSize(), so that the wrapped labels give the card its height
    // for that width.
    m_card->setFixedWidth(width);
    m_card->adjustSize();
    QPointF centre(this->width() / 2.0, height() / 2.0);
    // A sheet with an anchor is centred on it, kept inside the window.
    if (QWidget* source = m_alert->popoverSourceView();
        source != nullptr && m_alert->style() == AlertController::Style::ActionSheet)
        centre = mapFromGlobal(source->mapToGlobal(m_alert->popoverSourceRect().center()));
    // Example: in a view 400 wide, a sheet of 320 anchored at x 390 would start at 230, but the
    // upper bound is 80, so it ends flush with the right edge. In a view 300 wide the bound would
    // be -20; qMax makes it 0, which keeps the range valid and the card's left edge visible.
    const int x = qBound(0, qRound(centre.x() - m_card->width() / 2.0),
                         qMax(0, this->width() - m_card->width()));
    const int y = qBound(0, qRound(centre.y() - m_card->height() / 2.0),
                         qMax(0, height() - m_card->height()));
    m_card->move(x, y);
}
