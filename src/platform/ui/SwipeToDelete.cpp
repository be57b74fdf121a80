/*
 * Turns mouse and context-menu events on watched rows into a deletion in two steps, working from
 * an event filter. A press records the row and the position, a long enough leftward move puts the
 * one shared button on that row, and the button's click asks for permission again before calling
 * the owner's delete. While the button shows, a press elsewhere on a watched widget takes it back
 * and is consumed along with its release. Rows have to be watched first, and nothing may be
 * deleted until a predicate is set.
 */
#include "platform/ui/SwipeToDelete.h"

#include "platform/foundation/Localization.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cstdlib>

namespace {
constexpr int kButtonWidth = 82;
} // namespace

SwipeToDelete::SwipeToDelete(QObject* parent)
    : QObject(parent)
{}

void SwipeToDelete::watchRow(QWidget* row)
{
    if (row == nullptr || m_rows.contains(row))
        return;
    m_rows.insert(row);
    // The set compares plain addresses, so a destroyed row must leave it; otherwise a new widget
    // at the same address would count as already watched and get no filter.
    connect(row, &QObject::destroyed, this, [this, row] { m_rows.remove(row); });
    row->installEventFilter(this);
    // The widgets inside need the filter too, because a press that a child accepts never reaches
    // the row. They should exist by now: a later call for the same row returns early.
    for (QWidget* child : row->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void SwipeToDelete::watchBackground(QWidget* background)
{
    if (background == nullptr || m_backgrounds.contains(background))
        return;
    m_backgrounds.insert(background);
    connect(background, &QObject::destroyed, this,
            [this, background] { m_backgrounds.remove(background); });
    background->installEventFilter(this);
}

QWidget* SwipeToDelete::rowOf(QObject* watched) const
{
    // Climbs from the widget that got the event to the row holding it, and stops at the window,
    // since no row lies beyond that.
    for (QObject* object = watched; object != nullptr; object = object->parent()) {
        if (m_rows.contains(object))
            return qobject_cast<QWidget*>(object);
        if (object->isWidgetType() && static_cast<QWidget*>(object)->isWindow())
            break;
    }
    return nullptr;
}

bool SwipeToDelete::mayDelete(QWidget* row) const
{
    return row != nullptr && m_canDelete && m_canDelete(row);
}

QPushButton* SwipeToDelete::deleteButton() const
{
    // isHidden reads the button's own flag, so a revealed button still counts while its row is off
    // screen.
    return m_revealed && m_button && !m_button->isHidden() ? m_button.data() : nullptr;
}

void SwipeToDelete::reveal(QWidget* row)
{
    if (row == nullptr)
        return;
    if (m_revealed != row)
        takeBack();
    // The button is a child of the row it shows on and dies with that row; the guarded pointer is
    // then null and a new button is made.
    if (!m_button) {
        auto* button = new QPushButton(row);
        button->setObjectName(QStringLiteral("swipeDeleteButton"));
        button->setText(localized(QStringLiteral("Delete")));
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { background: #ff3b30; color: white; "
                                             "border: none; font-size: 15px; }"));
        connect(button, &QPushButton::clicked, this, &SwipeToDelete::deleteRevealed);
        m_button = button;
    } else if (m_button->parentWidget() != row) {
        // Changing the parent hides a widget, which is why show() has to follow below.
        m_button->setParent(row);
    }
    m_revealed = row;
    m_button->setGeometry(row->width() - kButtonWidth, 0, kButtonWidth, row->height());
    m_button->show();
    m_button->raise();
}

void SwipeToDelete::takeBack()
{
    if (m_button)
        m_button->hide();
    m_revealed = nullptr;
}

void SwipeToDelete::deleteRevealed()
{
    // Copied first because takeBack clears m_revealed.
    QPointer<QWidget> row = m_revealed;
    takeBack();
    // Asked again: the row may have become locked while the button showed.
    if (row && mayDelete(row) && m_delete)
        m_delete(row);
}

bool SwipeToDelete::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The button's own press must get through, or it would be hidden before it could be
        // clicked.
        if (watched == m_button)
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_revealed) {
            // A press anywhere else on the table only takes the button back: its release and
            // a right click's menu go nowhere.
            takeBack();
            m_pressedRow = nullptr;
            m_swallowRelease = true;
            m_swallowMenu = mouse->button() == Qt::RightButton;
            return true;
        }
        // A press a row left alone reaches the background too: the row's press stands.
        if (m_backgrounds.contains(watched))
            break;
        m_swallowMenu = false;
        if (mouse->button() != Qt::LeftButton)
            break;
        m_pressedRow = rowOf(watched);
        m_pressAt = mouse->globalPosition().toPoint();
        m_dragged = false;
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressedRow || !(mouse->buttons() & Qt::LeftButton))
            break;
        if (m_dragged)
            return true;
        const QPoint moved = mouse->globalPosition().toPoint() - m_pressAt;
        // With a distance of 40, a move of (-45, 10) counts, (-39, 0) is too short and (-45, 50)
        // is more vertical than sideways.
        if (std::abs(moved.x()) < swipeDistance || std::abs(moved.x()) <= std::abs(moved.y()))
            break;
        if (moved.x() < 0 && mayDelete(m_pressedRow)) {
            reveal(m_pressedRow);
            m_dragged = true;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_pressedRow = nullptr;
        if (m_dragged || m_swallowRelease) {
            m_dragged = false;
            m_swallowRelease = false;
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        // This menu belongs to the right click that just took the button back; handling it would
        // reveal the button again at once.
        if (m_swallowMenu) {
            m_swallowMenu = false;
            event->accept();
            return true;
        }
        // Text fields keep their own menu; elsewhere on a row the menu is the swipe's.
        if (qobject_cast<QLineEdit*>(watched) != nullptr)
            break;
        QWidget* row = rowOf(watched);
        if (row == nullptr || !mayDelete(row))
            break;
        if (m_revealed == row)
            takeBack();
        else
            reveal(row);
        event->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
