#pragma once

#include "screenshots/ScreenshotScenes.h"

// The HCP screens for the screenshot target: the list (also while searching), the detail with
// both histories, the additional details, the two pickers over the request form's stand-in,
// and that stand-in after a request was started from an HCP.
class HcpScreenshotScenes
{
public:
    static void appendTo(QList<ScreenshotScenes::Scene>& scenes);
};
