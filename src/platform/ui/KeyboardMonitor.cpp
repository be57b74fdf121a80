/*
 * Watches the application's QInputMethod and reports its keyboard through the default
 * NotificationCenter. Both of its signals lead to inputMethodChanged(), which compares the present
 * state with m_shown and posts through postWillShow() or postWillHide(). These share postFrame()
 * for the user information, and post() is the single way out.
 */
#include "platform/ui/KeyboardMonitor.h"

#include "platform/foundation/NotificationCenter.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QInputMethod>

namespace {
void postFrame(const char* name, const QRectF& frame, double duration)
{
    QVariantMap info;
    info.insert(QLatin1String(KeyboardMonitor::frameEndKey), frame);
    info.insert(QLatin1String(KeyboardMonitor::animationDurationKey), duration);
    info.insert(QLatin1String(KeyboardMonitor::animationCurveKey),
                static_cast<int>(QEasingCurve::OutCubic));
    KeyboardMonitor::post(name, info);
}
} // namespace

void KeyboardMonitor::post(const char* name, const QVariantMap& userInfo)
{
    NotificationCenter::defaultCenter().post(QLatin1String(name), nullptr, userInfo);
}

KeyboardMonitor::KeyboardMonitor(QObject* parent)
    : QObject(parent)
{
    QInputMethod* method = QGuiApplication::inputMethod();
    connect(method, &QInputMethod::keyboardRectangleChanged, this,
            &KeyboardMonitor::inputMethodChanged);
    // Rectangle and visibility change separately and in either order, so each signal triggers a
    // fresh look at both.
    connect(method, &QInputMethod::visibleChanged, this, &KeyboardMonitor::inputMethodChanged);
}

void KeyboardMonitor::start()
{
    static KeyboardMonitor* monitor = nullptr;
    // A call before the application object exists creates nothing, and a later call can still
    // succeed; further calls keep the one monitor.
    if (monitor == nullptr && qGuiApp != nullptr)
        monitor = new KeyboardMonitor(qGuiApp);
}

void KeyboardMonitor::postWillShow(const QRectF& frameEnd, double duration)
{
    postFrame(willShowNotification, frameEnd, duration);
}

void KeyboardMonitor::postWillHide(const QRectF& frameEnd, double duration)
{
    postFrame(willHideNotification, frameEnd, duration);
}

void KeyboardMonitor::inputMethodChanged()
{
    QInputMethod* method = QGuiApplication::inputMethod();
    const QRectF frame = method->keyboardRectangle();
    // A keyboard reported visible but without height covers nothing and counts as hidden.
    const bool visible = method->isVisible() && frame.height() > 0;
    if (visible) {
        m_shown = true;
        // Posted again at each change while shown, so a keyboard growing from 300 to 350 sends its
        // new frame.
        postWillShow(frame);
    } else if (m_shown) {
        // Clearing the flag gives one "will hide" for each time shown, and none when no keyboard
        // ever appeared.
        m_shown = false;
        postWillHide(frame);
    }
}
