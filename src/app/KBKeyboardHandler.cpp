/*
 * Follows the on-screen keyboard through its show and hide notifications and tells one delegate by
 * how much its size changed. m_frame holds the last known frame and is empty while the keyboard is
 * hidden; each notification is measured against it, and notifySizeChanged() passes the difference
 * on inside an animation.
 */
#include "app/KBKeyboardHandler.h"

#include "app/KBKeyboardHandlerDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/KeyboardMonitor.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Window.h"

KBKeyboardHandler::KBKeyboardHandler(QObject* parent)
    : QObject(parent)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Both callbacks capture this, so the destructor has to remove the observer before the object
    // goes.
    center.addObserver(this, QLatin1String(KeyboardMonitor::willShowNotification), nullptr,
                       [this](const Notification& n) { keyboardWillShow(n); });
    center.addObserver(this, QLatin1String(KeyboardMonitor::willHideNotification), nullptr,
                       [this](const Notification& n) { keyboardWillHide(n); });
}

KBKeyboardHandler::~KBKeyboardHandler()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

// The delegate is handed out just while m_delegateLifetime is set, so passing a null lifetime
// amounts to having no delegate.
void KBKeyboardHandler::setDelegate(KBKeyboardHandlerDelegate* delegate, QObject* lifetime)
{
    m_delegate = delegate;
    m_delegateLifetime = lifetime;
}

KBKeyboardHandlerDelegate* KBKeyboardHandler::delegate() const
{
    return m_delegateLifetime ? m_delegate : nullptr;
}

void KBKeyboardHandler::keyboardWillShow(const Notification& notification)
{
    const QRectF old = m_frame;
    retrieveFrameFromNotification(notification);
    // Height alone decides. Going from hidden to 1024 by 300 reports (1024, 300), and growing to
    // 340 then reports (0, 40); a change of width alone updates m_frame silently.
    if (m_frame.height() != old.height() && delegate() != nullptr)
        notifySizeChanged(QSizeF(m_frame.width() - old.width(), m_frame.height() - old.height()),
                          notification);
}

void KBKeyboardHandler::keyboardWillHide(const Notification& notification)
{
    // An empty frame means no show came before, so a repeated hide reports nothing. Otherwise the
    // size in the hide notification is given back negated, (-1024, -300) for 1024 by 300, and the
    // reset lets the next show count from zero.
    if (m_frame.height() > 0.0) {
        retrieveFrameFromNotification(notification);
        if (delegate() != nullptr)
            notifySizeChanged(QSizeF(-m_frame.width(), -m_frame.height()), notification);
    }
    m_frame = QRectF();
}

void KBKeyboardHandler::retrieveFrameFromNotification(const Notification& notification)
{
    QRectF frame =
        notification.userInfo.value(QLatin1String(KeyboardMonitor::frameEndKey)).toRectF();
    // Screen coordinates into those of the window's root view.
    if (Window* window = Window::keyWindow())
        frame.translate(-QPointF(window->mapToGlobal(QPoint(0, 0))));
    // Only the position was shifted, so size differences do not depend on where the window is:
    // with the window at (100, 50), a frame at (100, 650) moves to (0, 600).
    m_frame = frame;
}

void KBKeyboardHandler::notifySizeChanged(const QSizeF& delta, const Notification& notification)
{
    KBKeyboardHandlerDelegate* target = delegate();
    if (target == nullptr)
        return;
    // Whatever layout the delegate changes moves with the keyboard: its duration and curve,
    // where the notification gives them; without a duration the change is made at once.
    ViewAnimation::Parameters animation;
    const QVariantMap& info = notification.userInfo;
    const QVariant duration = info.value(QLatin1String(KeyboardMonitor::animationDurationKey));
    // The notification gives seconds: 0.25 becomes 250 ms, and a negative value becomes 0.
    if (duration.isValid())
        animation.durationMs = qMax(0, qRound(duration.toDouble() * 1000.0));
    const QVariant curve = info.value(QLatin1String(KeyboardMonitor::animationCurveKey));
    if (curve.isValid())
        animation.curve = static_cast<QEasingCurve::Type>(curve.toInt());
    ViewAnimation::animate(animation, [target, delta] { target->keyboardSizeChanged(delta); });
}
