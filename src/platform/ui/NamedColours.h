#pragma once

#include <QColor>
#include <QString>

// The application's named colours (its colour assets), by name. An unknown name gives black,
// so a typing mistake shows instead of vanishing.
class NamedColours
{
public:
    static QColor colour(const QString& name);
    static bool exists(const QString& name);
};
