#pragma once

#include "platform/foundation/OptionalText.h"

// The five purposes of the request form, read from globalMode each time they are needed (the
// form never keeps the mode). An empty text, a lower-case "view" or any other text is no mode:
// such a form shows only its first two sections and behaves as no mode in every rule.
class RequestFormMode
{
public:
    enum class Mode { NewRequest, Disbursement, Draft, View, Template, Other };

    static Mode fromText(const OptionalText& globalMode);
    // The mode of the process-wide state now.
    static Mode current();

    // Modes nil and "DISBURSEMENT": the two new requests.
    static bool isNew(Mode mode) { return mode == Mode::NewRequest || mode == Mode::Disbursement; }
    // "TEMPLATE" and "DRAFT": a request rebuilt from stored lines.
    static bool isRebuilt(Mode mode) { return mode == Mode::Template || mode == Mode::Draft; }
};
