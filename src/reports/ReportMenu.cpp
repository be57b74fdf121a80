/*
 * Supplies the report menu's fixed rows by index: text keys, icon and the segue to the report.
 */
#include "reports/ReportMenu.h"

#include "reports/ReportScenes.h"

using namespace Qt::Literals::StringLiterals;

ReportMenu::Row ReportMenu::row(int index)
{
    switch (index) {
    case 0:
        return {u"_myusage"_s, u"My Usage"_s, u"MyUsageDescription"_s, u"my_usage.png"_s,
                ReportScenes::usageSegue};
    // This index must stay equal to territoryAllocationRow, by which postsRefreshList recognises
    // the row.
    case 1:
        return {u"_myallocation"_s, u"Territory Allocation"_s, u"TerritoryAllocationDescription"_s,
                u"my_allocations.png"_s, ReportScenes::allocationSegue};
    case 2:
        return {u"_myteam"_s, u"My Team"_s, u"MyTeamDescription"_s, u"my_team.png"_s,
                ReportScenes::teamSegue};
    case 3:
        return {u"_myfacility"_s, u"Orders by Facility"_s, u"MyOrdersByFacilityDescription"_s,
                u"facility_icon.png"_s, ReportScenes::facilitySegue};
    // Any other index gives a row of empty texts.
    default:
        return {};
    }
}
