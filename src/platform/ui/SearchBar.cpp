/*
 * Lays out a search field with a Cancel button and a row of scopes beneath, and passes their
 * signals on as its own. Whether the user is editing is tracked in m_editing, apart from keyboard
 * focus: beginEditing, endEditing and the event filter on the field all test it before they change
 * it and emit, so editingBegan and editingEnded alternate. The colour setters store their values
 * and go through applyStyle, which rebuilds the whole look.
 */
#include "platform/ui/SearchBar.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/SegmentedControl.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

SearchBar::SearchBar(QWidget* parent)
    : QWidget(parent)
{
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("searchBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setMinimumHeight(32);
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);

    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("searchCancel"));
    m_cancel->setText(localized(QStringLiteral("Cancel")));
    m_cancel->setAccessibleName(m_cancel->text());
    m_cancel->setAutoRaise(true);
    // Tapping Cancel must not end editing before it is handled.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->hide();
    row->addWidget(m_cancel);
    column->addLayout(row);

    m_scopes = new SegmentedControl(QStringList(), this);
    m_scopes->setAccessibleName(QStringLiteral("Search scope"));
    m_scopes->setTintColour(Qt::white);
    m_scopes->setSelectedTitleColour(Qt::black);
    m_scopes->setMinimumHeight(29);
    m_scopes->hide();
    column->addWidget(m_scopes);

    // textEdited comes only from the user's typing, so setText does not raise textDidChange;
    // textChanged would report both.
    connect(m_field, &QLineEdit::textEdited, this, &SearchBar::textDidChange);
    connect(m_field, &QLineEdit::returnPressed, this, &SearchBar::searchButtonClicked);
    connect(m_cancel, &QToolButton::clicked, this, &SearchBar::cancelButtonClicked);
    connect(m_scopes, &SegmentedControl::valueChanged, this,
            [this] { emit selectedScopeButtonIndexDidChange(m_scopes->selectedSegmentIndex()); });
    // Comes last because it reads and sets the palette of m_field, which must exist by then.
    applyStyle();
}

QString SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const QString& text)
{
    m_field->setText(text);
}

QString SearchBar::placeholder() const
{
    return m_field->placeholderText();
}

void SearchBar::setPlaceholder(const QString& placeholder)
{
    m_field->setPlaceholderText(placeholder);
    // The field has no label of its own, so a screen reader gets the placeholder as its name.
    m_field->setAccessibleName(placeholder);
}

QStringList SearchBar::scopeButtonTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_scopes->numberOfSegments(); ++i)
        titles.append(m_scopes->titleForSegmentAtIndex(i));
    return titles;
}

void SearchBar::setScopeButtonTitles(const QStringList& titles)
{
    const int selected = qMax(0, m_scopes->selectedSegmentIndex());
    // Missing segments are added blank at the end; the loop after this gives old and new ones
    // their titles alike.
    while (m_scopes->numberOfSegments() < titles.size())
        m_scopes->insertSegmentWithTitle(QString(), m_scopes->numberOfSegments());
    for (int i = 0; i < titles.size(); ++i)
        m_scopes->setTitleForSegmentAtIndex(titles.at(i), i);
    for (int i = int(titles.size()); i < m_scopes->numberOfSegments(); ++i)
        m_scopes->setEnabledForSegmentAtIndex(false, i);
    // The selection survives if the new list still reaches it: with index 2 selected, four titles
    // keep 2, while two titles fall back to 0.
    m_scopes->setSelectedSegmentIndex(selected < titles.size() ? selected : 0);
}

int SearchBar::selectedScopeButtonIndex() const
{
    // No selection, a negative index, reads as the first scope.
    return qMax(0, m_scopes->selectedSegmentIndex());
}

void SearchBar::setSelectedScopeButtonIndex(int index)
{
    m_scopes->setSelectedSegmentIndex(index);
}

void SearchBar::setShowsScopeBar(bool shows)
{
    // Kept as a flag because the widget's own isVisible() is also false whenever the bar around it
    // is not shown.
    m_showsScopeBar = shows;
    m_scopes->setVisible(shows);
}

void SearchBar::setShowsCancelButton(bool shows, bool animated)
{
    Q_UNUSED(animated)
    m_showsCancel = shows;
    m_cancel->setVisible(shows);
}

void SearchBar::setBarTintColour(const QColor& colour)
{
    m_barTint = colour;
    applyStyle();
}

void SearchBar::setTextFieldColours(const QColor& background, const QColor& text,
                                    const QColor& placeholder)
{
    m_fieldBackground = background;
    m_fieldText = text;
    m_placeholder = placeholder;
    applyStyle();
}

void SearchBar::setButtonTitleColour(const QColor& colour)
{
    m_buttonTitle = colour;
    applyStyle();
}

void SearchBar::beginEditing()
{
    // In an active window this delivers FocusIn to eventFilter before it returns, which sets
    // m_editing and emits; the test below then prevents a second signal. The mouse reason counts
    // as a tap there, unlike the active window reason.
    m_field->setFocus(Qt::MouseFocusReason);
    // Without an active window no focus event arrives; editing begins all the same.
    if (!m_editing) {
        m_editing = true;
        emit editingBegan();
    }
}

void SearchBar::endEditing()
{
    // Losing the focus normally ends editing through eventFilter already. The block below covers
    // editing that began without the focus, where no FocusOut comes.
    if (m_field->hasFocus())
        m_field->clearFocus();
    if (m_editing) {
        m_editing = false;
        emit editingEnded();
    }
}

void SearchBar::sizeToFit()
{
    // Takes the size the layout asks for, then tells a surrounding layout that the hint may have
    // changed.
    adjustSize();
    updateGeometry();
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field) {
        // The cast is valid for focus events only, so this may be called in the FocusIn and
        // FocusOut cases but not for a mouse press.
        const auto reason = [event] { return static_cast<QFocusEvent*>(event)->reason(); };
        switch (event->type()) {
        case QEvent::FocusIn:
            // The window coming to the front puts the focus somewhere; that is not a tap.
            if (!m_editing && reason() != Qt::ActiveWindowFocusReason) {
                m_editing = true;
                emit editingBegan();
            }
            break;
        case QEvent::FocusOut:
            // Nor is another window going in front: editing goes on when this one returns.
            if (m_editing && reason() != Qt::ActiveWindowFocusReason) {
                m_editing = false;
                emit editingEnded();
            }
            break;
        // On an ordinary click Qt moves the focus before it delivers the press, so editing has
        // already begun by now and nothing is emitted twice.
        case QEvent::MouseButtonPress:
            // A tap into a field that already had the focus without editing.
            if (!m_editing) {
                m_editing = true;
                emit editingBegan();
            }
            break;
        default:
            break;
        }
    }
    // The field still gets the events: the filter only observes them.
    return QWidget::eventFilter(watched, event);
}

void SearchBar::applyStyle()
{
    // Layouts read the sheet's rules before the bar is first shown; an unpolished widget keeps
    // those cached rules when its sheet is replaced, so the bar would keep its first colours.
    ensurePolished();
    // The selectors match the object names set in the constructor, so renaming one there loses its
    // rule here. QColor::name() writes #rrggbb, without the alpha.
    setStyleSheet(QStringLiteral("#searchBar { background: %1; }"
                                 "#searchField { background: %2; color: %3; border: none; "
                                 "border-radius: 8px; padding: 4px 8px; font-size: 15px; }"
                                 "#searchCancel { color: %4; font-size: 15px; border: none; }")
                      .arg(m_barTint.name(), m_fieldBackground.name(), m_fieldText.name(),
                           m_buttonTitle.name()));
    // After the style sheet, which would otherwise replace it.
    QPalette palette = m_field->palette();
    // Starts from the field's current palette so that only the placeholder role changes; the sheet
    // above has no rule for that colour.
    palette.setColor(QPalette::PlaceholderText, m_placeholder);
    m_field->setPalette(palette);
}
