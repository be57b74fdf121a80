#include "platform/ui/InterfaceOrientation.h"

#include "platform/ui/Window.h"

#include <QWidget>

InterfaceOrientation::Value InterfaceOrientation::current(const QWidget* widget)
{
    const QWidget* window = nullptr;
    // The application's window rather than a top-level of its own that a widget not yet
    // placed in the window would report.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const Window*>(w) != nullptr) {
            window = w;
            break;
        }
    }
    if (window == nullptr)
        window = Window::keyWindow();
    if (window == nullptr)
        return LandscapeLeft;
    return forSize(window->size());
}

InterfaceOrientation::Value InterfaceOrientation::forSize(const QSize& size)
{
    return size.height() > size.width() ? Portrait : LandscapeLeft;
}

bool InterfaceOrientation::isPortrait(int orientation)
{
    return orientation == Portrait || orientation == PortraitUpsideDown;
}

bool InterfaceOrientation::isLandscape(int orientation)
{
    return orientation == LandscapeLeft || orientation == LandscapeRight;
}
