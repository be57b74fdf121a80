#pragma once

#include <QEasingCurve>

#include <functional>
#include <optional>

// Layout changes made inside animate() follow its duration and curve, as the keyboard's own
// animation asks: a view that can move smoothly asks current() when its layout changes and
// animates the change with it; outside an animation changes take effect at once.
class ViewAnimation
{
public:
    struct Parameters
    {
        int durationMs = 0;
        QEasingCurve::Type curve = QEasingCurve::InOutQuad;
    };

    // Runs changes with these parameters in force; a duration of 0 runs them without animation.
    static void animate(const Parameters& parameters, const std::function<void()>& changes);
    // The animation the changes being made now belong to, if any.
    static std::optional<Parameters> current();
};
