#pragma once

#include <QSize>

class QWidget;

// The interface orientation a screen is shown in. A desktop window has no sensor: a window
// taller than wide is portrait, any other is landscape, so turning a tablet shows as a resize.
class InterfaceOrientation
{
public:
    // The tablet's values, which screens compare and keep.
    enum Value : int {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4
    };

    // The orientation of the window widget is shown in; of the application's window when
    // widget is nullptr or not in a window yet; landscape when there is no window at all.
    static Value current(const QWidget* widget = nullptr);
    // Portrait when taller than wide, otherwise landscape (an empty size is landscape).
    static Value forSize(const QSize& size);

    static bool isPortrait(int orientation);
    static bool isLandscape(int orientation);
};
