/*
 * Finds colours by exact, case-sensitive name in one constant table.
 */
#include "platform/ui/NamedColours.h"

#include <QHash>

namespace {
const QHash<QString, QColor>& table()
{
    // Built at the first call and shared by reference afterwards.
    static const QHash<QString, QColor> colours = {
        {QStringLiteral("custom-white-universal"), QColor(255, 255, 255)},
        {QStringLiteral("custom-light-gray-universal"), QColor(239, 239, 244)},
        {QStringLiteral("custom-gray-universal"), QColor(142, 142, 147)},
        {QStringLiteral("custom-black-universal"), QColor(0, 0, 0)},
        {QStringLiteral("custom-text-universal"), QColor(28, 28, 30)},
        {QStringLiteral("custom-blue-brenmoor"), QColor(0x9c, 0xd4, 0xff)},
    };
    return colours;
}
} // namespace

QColor NamedColours::colour(const QString& name)
{
    // An unknown name and "custom-black-universal" give the same black; exists() tells them apart.
    return table().value(name, QColor(0, 0, 0));
}

bool NamedColours::exists(const QString& name)
{
    return table().contains(name);
}
