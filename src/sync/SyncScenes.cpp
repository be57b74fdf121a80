/*
 * Registers the factory that makes a new sync screen for its tab.
 */
#include "sync/SyncScenes.h"

#include "platform/ui/Storyboard.h"
#include "sync/SyncViewController_iPad.h"

void SyncScenes::registerIn(Storyboard& board)
{
    board.registerController(syncTab, [] { return new SyncViewController_iPad(); });
}
