#include "platform/ui/ViewAnimation.h"

#include <QList>

namespace {
// Nested animations: the innermost one is in force. Main thread only, like every view.
QList<ViewAnimation::Parameters>& stack()
{
    static QList<ViewAnimation::Parameters> animations;
    return animations;
}
} // namespace

void ViewAnimation::animate(const Parameters& parameters, const std::function<void()>& changes)
{
    if (parameters.durationMs <= 0) {
        changes();
        return;
    }
    stack().append(parameters);
    changes();
    stack().removeLast();
}

std::optional<ViewAnimation::Parameters> ViewAnimation::current()
{
    if (stack().isEmpty())
        return std::nullopt;
    return stack().last();
}
