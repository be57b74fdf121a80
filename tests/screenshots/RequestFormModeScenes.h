#pragma once

#include "screenshots/ScreenshotScenes.h"

// The request form in each of its modes for the screenshot target: a new request (its top and
// its options), a draft, a disbursement, a template, a shipped order and a stored disbursement,
// an order on hold, both forms of a stored signature and the disclaimers in English and French.
class RequestFormModeScenes
{
public:
    static void appendTo(QList<ScreenshotScenes::Scene>& scenes);
};
