/*
 * Registers a factory under homeTab that makes a new HomeViewController per call.
 */
#include "dashboard/DashboardScenes.h"

#include "dashboard/HomeViewController.h"
#include "platform/ui/Storyboard.h"

void DashboardScenes::registerIn(Storyboard& board)
{
    board.registerController(homeTab, [] { return new HomeViewController(); });
}
