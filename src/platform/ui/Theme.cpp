/*
 * Hands out one shared, changeable Appearance, created on first use, and builds opaque colours
 * from fractions.
 */
#include "platform/ui/Theme.h"

Theme::Appearance& Theme::appearance()
{
    static Appearance appearance;
    return appearance;
}

QColor Theme::rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                            static_cast<float>(blue), 1.0F);
}
