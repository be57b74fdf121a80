#pragma once

#include <QObject>
#include <QRectF>

// Turns the input method's on-screen keyboard changes into "will show" and "will hide"
// notifications with the keyboard's end frame (screen coordinates), the animation duration (s)
// and curve. Desktops have no on-screen keyboard, so there nothing is posted.
class KeyboardMonitor : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* willShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* willHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* frameEndKey = "frameEnd";          // QRectF
    static constexpr const char* animationDurationKey = "duration"; // double, seconds
    static constexpr const char* animationCurveKey = "curve";       // int (QEasingCurve::Type)

    static void start();
    // Posts as the monitor does (also used by tests standing in for a keyboard).
    static void postWillShow(const QRectF& frameEnd, double duration = 0.25);
    static void postWillHide(const QRectF& frameEnd, double duration = 0.25);
    // The same with the notification's user information as given (tests: a keyboard whose
    // notification carries no duration or no curve).
    static void post(const char* name, const QVariantMap& userInfo);

private:
    explicit KeyboardMonitor(QObject* parent);
    void inputMethodChanged();

    bool m_shown = false;
};
