/*
 * Keeps a row of checkable tool buttons and the index of the selected one. m_buttons and the
 * layout hold the segments in the same order, and m_selected is moved along when a segment is
 * inserted before it. A click reaches userPicked, which sets the selection and then emits
 * valueChanged; code that calls setSelectedSegmentIndex directly gets the same change without the
 * signal. The look comes from one style sheet per button, rebuilt by applyStyle when a colour or
 * the number of segments changes.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Accessibility.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    Accessibility::install(); // the segments' own interfaces
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Exclusive, so that whatever checks a segment (a click, a screen reader) leaves one checked.
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (const QString& title : titles)
        insertSegmentWithTitle(title, numberOfSegments());
    applyStyle();
}

void SegmentedControl::insertSegmentWithTitle(const QString& title, int index)
{
    // An index outside the row is clamped: with 3 segments, -2 inserts at the front and 9 appends
    // at 3.
    index = qBound(0, index, numberOfSegments());
    auto* button = new QToolButton(this);
    // Checkable and grouped before anything could ask for its interface: a radio button.
    button->setCheckable(true);
    m_group->addButton(button);
    button->setText(title);
    button->setAccessibleName(title);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setFocusPolicy(Qt::TabFocus);
    // The index is looked up at the click, because a number captured here would be out of date
    // after an insertion further left.
    connect(button, &QToolButton::clicked, this,
            [this, button] { userPicked(static_cast<int>(m_buttons.indexOf(button))); });
    m_buttons.insert(index, button);
    m_layout->insertWidget(index, button, 1);
    // The selection stays with its button: with 2 selected, an insertion at 1 makes it 3.
    // noSegment is -1, below any clamped index, so it does not move.
    if (m_selected >= index)
        ++m_selected;
    // The former first or last segment may now have a neighbour, so the corners and borders of the
    // whole row are set again.
    applyStyle();
}

QString SegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_buttons.at(index)->text() : QString();
}

void SegmentedControl::setTitleForSegmentAtIndex(const QString& title, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_buttons.at(index)->setText(title);
    m_buttons.at(index)->setAccessibleName(title);
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() && m_buttons.at(index)->isEnabled();
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int index)
{
    if (index >= 0 && index < numberOfSegments())
        m_buttons.at(index)->setEnabled(enabled);
}

QWidget* SegmentedControl::segmentWidget(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_buttons.at(index) : nullptr;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    m_selected = index >= 0 && index < numberOfSegments() ? index : noSegment;
    if (m_selected != noSegment) {
        // setChecked emits toggled but not clicked, so a selection made by code does not come back
        // through userPicked.
        m_buttons.at(m_selected)->setChecked(true); // the group unchecks the one before
        return;
    }
    // An exclusive group keeps its checked button: none selected is set with the group open.
    m_group->setExclusive(false);
    for (QToolButton* button : std::as_const(m_buttons))
        button->setChecked(false);
    m_group->setExclusive(true);
}

void SegmentedControl::userPicked(int index)
{
    // A tap on the selected segment keeps it selected and changes nothing.
    if (index == m_selected)
        return;
    // The click has already checked the button; this brings m_selected into line before the
    // signal, so a slot that reads selectedSegmentIndex gets the new value.
    setSelectedSegmentIndex(index);
    emit valueChanged();
}

void SegmentedControl::setTintColour(const QColor& colour)
{
    m_tint = colour;
    applyStyle();
}

void SegmentedControl::setSelectedTitleColour(const QColor& colour)
{
    m_selectedTitle = colour;
    applyStyle();
}

void SegmentedControl::applyStyle()
{
    // name() gives the colour as #rrggbb, so an alpha value does not reach the style sheet.
    const QString tint = m_tint.name();
    const QString selected = m_selectedTitle.name();
    const int last = numberOfSegments() - 1;
    for (int i = 0; i <= last; ++i) {
        // Rounded outer corners, one shared line between neighbours.
        const QString left = i == 0 ? QStringLiteral("5px") : QStringLiteral("0px");
        const QString right = i == last ? QStringLiteral("5px") : QStringLiteral("0px");
        // A single segment is both first and last, so it gets four rounded corners and keeps its
        // left border.
        m_buttons.at(i)->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid %1; %5 background: transparent; "
                           "color: %1; font-size: 13px; padding: 4px 10px; "
                           "border-top-left-radius: %3; border-bottom-left-radius: %3; "
                           "border-top-right-radius: %4; border-bottom-right-radius: %4; }"
                           "QToolButton:checked { background: %1; color: %2; }"
                           "QToolButton:disabled { color: #a0a0a0; }")
                .arg(tint, selected, left, right,
                     i == 0 ? QString() : QStringLiteral("border-left: none;")));
    }
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (const QToolButton* button : m_buttons)
        width += button->sizeHint().width();
    // Button hints of 24 and 30 are raised to a width of 60, while 45 and 50 give 95.
    return QSize(qMax(width, 60), 29);
}
