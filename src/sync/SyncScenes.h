#pragma once

#include <QString>

class Storyboard;

// The scenes the sync area owns: the Sync tab's screen.
class SyncScenes
{
public:
    static inline const QString syncTab = QStringLiteral("tab.Sync");

    static void registerIn(Storyboard& board);
};
