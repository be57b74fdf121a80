#pragma once

#include "screenshots/ScreenshotScenes.h"

// The Home tab and the reports against the development back end (started once for all of
// them): both segments, offline, the menu, each report and the grid.
class DashboardReportScenes
{
public:
    static void appendTo(QList<ScreenshotScenes::Scene>& scenes);
};
