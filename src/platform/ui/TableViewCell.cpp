#include "platform/ui/TableViewCell.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/AccessibleRows.h"
#include "platform/ui/FocusIndicator.h"
#include "platform/ui/LabelAccessible.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {
constexpr const char* columnProperty = "kestrovaColumn";

// Widgets of a row in reading order.
template<typename T> void sortForReading(QList<T*>& widgets, const QWidget* row)
{
    std::stable_sort(widgets.begin(), widgets.end(), [row](const T* a, const T* b) {
        return Accessibility::readsBefore(a, b, row);
    });
}

// The controls among a widget's visible descendants: anything but a label that takes input
// or has no widgets of its own; a plain container stands for nothing, its controls count.
void collectControls(const QWidget* parent, const QWidget* row, QList<QWidget*>& controls)
{
    for (QObject* object : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(row) ||
            qobject_cast<QLabel*>(widget) != nullptr)
            continue;
        const bool container = widget->focusPolicy() == Qt::NoFocus &&
                               qobject_cast<QAbstractButton*>(widget) == nullptr &&
                               widget->findChild<QWidget*>() != nullptr;
        if (container)
            collectControls(widget, row, controls);
        else
            controls.append(widget);
    }
}

// The scroll area that shows the row, if any, scrolled so that the row is in view.
void bringIntoView(QWidget* row)
{
    for (QWidget* ancestor = row->parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(ancestor);
            area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(row)) {
            area->ensureWidgetVisible(row, 0, 0);
            return;
        }
    }
}
} // namespace

TableViewCell::TableViewCell(QWidget* parent)
    : QFrame(parent)
{
    // The factory that gives rows their interface.
    Accessibility::install();
}

void TableViewCell::setTappable(bool tappable)
{
    m_tappable = tappable;
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
}

QList<const QLabel*> TableViewCell::readingLabels() const
{
    QList<QLabel*> labels = findChildren<QLabel*>();
    labels.removeIf([this](const QLabel* label) { return !label->isVisibleTo(this); });
    sortForReading(labels, this);
    // A caption (a label with a shown label as its buddy) is read with the value it labels,
    // which is not read again in its own place.
    const auto captioned = [&labels](const QLabel* value) {
        return std::any_of(labels.cbegin(), labels.cend(),
                           [value](const QLabel* label) { return label->buddy() == value; });
    };
    QList<const QLabel*> reading;
    for (const QLabel* label : std::as_const(labels)) {
        if (captioned(label))
            continue;
        reading.append(label);
        if (auto* value = qobject_cast<const QLabel*>(label->buddy());
            value != nullptr && labels.contains(value))
            reading.append(value);
    }
    return reading;
}

QList<TableViewCell::ShownText> TableViewCell::readingTexts() const
{
    QList<ShownText> texts;
    for (const QLabel* label : readingLabels()) {
        const QString text = LabelAccessible::shownText(label);
        const QString column = label->property(columnProperty).toString();
        // Labels side by side in one column (a figure and its unit) are one value.
        if (!column.isEmpty() && !texts.isEmpty() && texts.constLast().column == column) {
            QString& joined = texts.last().text;
            if (!joined.isEmpty() && !text.isEmpty())
                joined += u' ';
            joined += text;
            continue;
        }
        texts.append({text, column});
    }
    return texts;
}

QStringList TableViewCell::shownTexts() const
{
    QStringList texts;
    for (const ShownText& text : readingTexts())
        texts.append(text.text);
    return texts;
}

QStringList TableViewCell::shownColumns() const
{
    QStringList columns;
    bool any = false;
    for (const ShownText& text : readingTexts()) {
        any = any || !text.column.isEmpty();
        columns.append(text.column);
    }
    return any ? columns : QStringList();
}

void TableViewCell::setColumn(QLabel* label, const QString& title)
{
    label->setProperty(columnProperty, title);
}

void TableViewCell::textsChanged()
{
    AccessibleRows::announceChanges(this);
}

QList<QWidget*> TableViewCell::shownControls() const
{
    QList<QWidget*> controls;
    collectControls(this, this, controls);
    sortForReading(controls, this);
    return controls;
}

void TableViewCell::tap()
{
    emit tapped();
}

void TableViewCell::setDown(bool down)
{
    if (property("down").toBool() == down)
        return;
    setProperty("down", down);
    // The style sheet's [down] rules are matched when the widget is polished.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void TableViewCell::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    if (m_tappable && event->button() == Qt::LeftButton)
        setDown(true);
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        setDown(false);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void TableViewCell::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!m_tappable || !plain) {
        QFrame::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        tap();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The tappable rows beside this one, in the order they show.
        QList<TableViewCell*> rows =
            parentWidget() != nullptr
                ? parentWidget()->findChildren<TableViewCell*>(Qt::FindDirectChildrenOnly)
                : QList<TableViewCell*>{this};
        rows.removeIf([this](const TableViewCell* row) {
            return row != this &&
                   (!row->isTappable() || !row->isVisibleTo(parentWidget()) || !row->isEnabled());
        });
        sortForReading(rows, parentWidget() != nullptr ? parentWidget() : this);
        const qsizetype at = rows.indexOf(this) + (event->key() == Qt::Key_Down ? 1 : -1);
        if (at >= 0 && at < rows.size()) {
            event->accept();
            TableViewCell* next = rows.at(at);
            next->setFocus(Qt::OtherFocusReason);
            bringIntoView(next);
            return;
        }
        break;
    }
    default:
        break;
    }
    QFrame::keyPressEvent(event);
}

bool TableViewCell::event(QEvent* event)
{
    const bool handled = QFrame::event(event);
    showFocus(event);
    return handled;
}

void TableViewCell::showFocus(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // Watching the keyboard before the first key reaches a row.
        FocusIndicator::instance();
        break;
    case QEvent::Paint:
        // Subclasses paint their own background and texts: the outline comes after them.
        if (FocusIndicator::showsOn(this)) {
            QPainter painter(this);
            FocusIndicator::paint(painter, rect());
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        update();
        break;
    default:
        break;
    }
}
