/*
 * Finds turns by comparing the screen's present orientation with the one last followed.
 * watchWindow puts an event filter on the window, and its resizes lead to follow, at once or
 * queued, which alone emits turned.
 */
#include "platform/ui/OrientationFollower.h"

#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QEvent>

OrientationFollower::OrientationFollower(ViewController* screen, Options options)
    : QObject(screen)
    , m_screen(screen)
    , m_options(options)
{}

void OrientationFollower::watchWindow()
{
    Window* window = m_screen->viewWindow();
    if (window == nullptr || window == m_window)
        return;
    // m_window clears itself when its window is destroyed, so the filter is only taken off a
    // living one.
    if (m_window)
        m_window->removeEventFilter(this);
    window->installEventFilter(this);
    m_window = window;
}

void OrientationFollower::takeCurrentOrientation()
{
    m_orientation = InterfaceOrientation::current(m_screen);
}

bool OrientationFollower::follow()
{
    if (!m_screen->isViewLoaded())
        return false;
    // Returning here leaves m_orientation as it was, so the missed turn still shows as a
    // difference later.
    if (m_options.testFlag(WhileAppeared) && !m_screen->isAppeared())
        return false;
    const int orientation = InterfaceOrientation::current(m_screen);
    if (orientation == m_orientation)
        return false;
    const int from = m_orientation;
    // Taken first: a hook that follows again meanwhile finds no second turn.
    m_orientation = orientation;
    emit turned(from, orientation);
    return true;
}

bool OrientationFollower::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_window) {
        // With this as its context, the queued call is dropped if the follower is destroyed first.
        if (m_options.testFlag(WindowResizeLater))
            QMetaObject::invokeMethod(
                this, [this] { follow(); }, Qt::QueuedConnection);
        else
            follow();
    }
    return QObject::eventFilter(watched, event);
}
