#pragma once

#include "screenshots/ScreenshotScenes.h"

// The Orders tab: each status scope over the sample orders, the request-type sheet, and the
// list while the server cannot be reached.
class OrderListScenes
{
public:
    static void appendTo(QList<ScreenshotScenes::Scene>& scenes);
};
