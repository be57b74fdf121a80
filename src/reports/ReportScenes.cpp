/*
 * Hands the storyboard a factory per report scene and then the segues that join those scenes, both
 * keyed by the identifiers held as constants in the class. No controller is built here: a factory
 * makes a new one, without a parent, each time it is called.
 */
#include "reports/ReportScenes.h"

#include "platform/ui/Storyboard.h"
#include "reports/MEMenuViewController.h"
#include "reports/myAllocationViewController.h"
#include "reports/myFacilityViewController.h"
#include "reports/myTeamViewController.h"
#include "reports/myUsageViewController.h"
#include "reports/selectReport.h"

void ReportScenes::registerIn(Storyboard& board)
{
    board.registerController(reportsTab, [] { return new MEMenuViewController(); });
    board.registerController(usageReport, [] { return new myUsageViewController(); });
    board.registerController(allocationReport, [] { return new myAllocationViewController(); });
    board.registerController(teamReport, [] { return new myTeamViewController(); });
    board.registerController(facilityReport, [] { return new myFacilityViewController(); });
    // The word class is needed: inside this member function the plain name selectReport finds the
    // identifier string of ReportScenes, which hides the controller type of the same name.
    board.registerController(selectReport, [] { return new class selectReport(); });
    // Each menu row opens its report; nothing opens selectReport, which returns to the menu.
    board.registerSegue(reportsTab, usageSegue, usageReport, StoryboardSegue::Kind::Push);
    board.registerSegue(reportsTab, allocationSegue, allocationReport, StoryboardSegue::Kind::Push);
    board.registerSegue(reportsTab, teamSegue, teamReport, StoryboardSegue::Kind::Push);
    board.registerSegue(reportsTab, facilitySegue, facilityReport, StoryboardSegue::Kind::Push);
    board.registerSegue(selectReport, unwindToMenuSegue, reportsTab, StoryboardSegue::Kind::Unwind);
}
