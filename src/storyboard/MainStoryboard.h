#pragma once

#include "platform/ui/Storyboard.h"

// The application's screens and segues: the tab bar controller "tabCon" with its seven tabs.
class MainStoryboard
{
public:
    static const Storyboard& instance();
    // Registers every screen and segue of the application on board.
    static void build(Storyboard& board);
};
