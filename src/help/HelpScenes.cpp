/*
 * Registers the help tab's identifier with a factory that creates its controller.
 */
#include "help/HelpScenes.h"

#include "help/HelpViewController.h"
#include "platform/ui/Storyboard.h"

void HelpScenes::registerIn(Storyboard& board)
{
    board.registerController(helpTab, [] { return new HelpViewController(); });
}
