#pragma once

#include "screenshots/ScreenshotScenes.h"

// The request's option screens for the screenshot target: the template list, the template menu
// and naming dialogue, the repeat-order sheet and the related-order picker, over the request
// form on the HCPs tab.
class OrderOptionScenes
{
public:
    static void appendTo(QList<ScreenshotScenes::Scene>& scenes);
};
