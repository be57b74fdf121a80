#pragma once

#include <QString>

class Storyboard;

// The scenes the dashboard area owns, under named identifiers.
class DashboardScenes
{
public:
    static inline const QString homeTab = QStringLiteral("tab.Home");

    static void registerIn(Storyboard& board);
};
