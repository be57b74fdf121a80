#pragma once

#include <QString>

class Storyboard;

// The scenes the help area owns, under named identifiers.
class HelpScenes
{
public:
    static inline const QString helpTab = QStringLiteral("tab.Help");

    static void registerIn(Storyboard& board);
};
