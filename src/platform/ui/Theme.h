#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

// Appearance values shared by the bars of every screen, set once at launch.
class Theme
{
public:
    struct Appearance
    {
        QColor navigationBarTint{0, 64, 79};   // bar background
        QColor navigationTitle{255, 255, 255}; // title text
        QColor tabBarBackground{38, 115, 33};
        QColor tabBarTint{255, 255, 255}; // selected item
        QColor tabBarUnselected{200, 215, 200};
        QColor background{242, 242, 247}; // screen background
        QColor text{28, 28, 30};
        QColor secondaryText{110, 110, 115};
        QColor accent{0, 110, 180}; // buttons and links
        QColor destructive{200, 40, 40};
        QColor badge{220, 40, 40};
        // The back button's background: an image stretched between caps that keep their size
        // (left, top, right, bottom, in points); none gives a plain text button.
        QString backButtonImage;
        QMargins backButtonCapInsets;
    };

    static Appearance& appearance();
    // Colours given as red, green, blue on a 0..1 scale.
    static QColor rgb(double red, double green, double blue);
};
