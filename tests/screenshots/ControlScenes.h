#pragma once

#include "screenshots/ScreenshotScenes.h"

// Scenes of the drawn controls that the later screens place: the signature pad (drawn and
// stored), the segmented control with badges, the ring graphs, the product rows and the report
// grid, each on a plain screen presented in the window.
class ControlScenes
{
public:
    static void appendTo(QList<ScreenshotScenes::Scene>& scenes);
};
