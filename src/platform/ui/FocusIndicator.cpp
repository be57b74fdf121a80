/*
 * Watches the application's key, pointer and touch events to tell whether the keyboard is in use,
 * and paints the focus outline. The single watcher from instance() filters events on the
 * application object and passes what it learns to setKeyboardInUse, which repaints the focused
 * widget and then signals the change. showsOn joins that flag with the widget's own focus; paint
 * consults neither.
 */
#include "platform/ui/FocusIndicator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace {
bool movesAbout(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}
} // namespace

QColor FocusIndicator::colour()
{
    return QColor(0x0a, 0x5b, 0xc4);
}

void FocusIndicator::paint(QPainter& painter, const QRect& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    // Filled bands rather than a pen: whole pixels, whatever the painter's pen and hints.
    const QColor shown = colour();
    // A rect thinner than the outline gets thinner bands, so nothing is painted outside it.
    const int across = qMin(width, rect.height());
    const int down = qMin(width, rect.width());
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), across), shown);
    // QRect::bottom() is top + height - 1, hence the + 1: with top 0 and height 20 the band starts
    // at 19 - 2 + 1 = 18 and covers rows 18 and 19.
    painter.fillRect(QRect(rect.left(), rect.bottom() - across + 1, rect.width(), across), shown);
    painter.fillRect(QRect(rect.left(), rect.top(), down, rect.height()), shown);
    painter.fillRect(QRect(rect.right() - down + 1, rect.top(), down, rect.height()), shown);
}

FocusIndicator::FocusIndicator(QObject* parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

FocusIndicator* FocusIndicator::instance()
{
    // The application owns the watcher; the QPointer turns null when it is deleted, so no stale
    // pointer is returned.
    static QPointer<FocusIndicator> watcher;
    if (watcher == nullptr && qApp != nullptr)
        watcher = new FocusIndicator(qApp);
    return watcher;
}

bool FocusIndicator::showsOn(const QWidget* widget)
{
    const FocusIndicator* watcher = instance();
    return watcher != nullptr && watcher->keyboardInUse() && widget->hasFocus();
}

void FocusIndicator::setKeyboardInUse(bool inUse)
{
    if (m_keyboardInUse == inUse)
        return;
    m_keyboardInUse = inUse;
    // The widget that has the focus shows or drops the indicator at once.
    if (QWidget* focused = QApplication::focusWidget())
        focused->update();
    emit keyboardInUseChanged();
}

bool FocusIndicator::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Other keys, such as letters, leave the flag as it is.
        if (movesAbout(static_cast<QKeyEvent*>(event)->key()))
            setKeyboardInUse(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        setKeyboardInUse(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
