#pragma once

#include "request_form/RequestCompletion.h"

#include <optional>

class AppDelegate;

// A request as the request form gathers it before Done or Save Draft, made from the reference
// data the last load left in the store, for the drivers and tests that run the form's saves
// without its screen: the ship-to of a stored HCP, the form's working lines (stored, as the
// form keeps them) from the first three allocations of the territory, with quantities 1, 2
// and 0, and the process-wide values the form reads (territory, client, allocation).
class FormRequestMaker
{
public:
    // hcp is the position among the stored HCPs; with reopenDraft the only stored draft is
    // the one being edited. Nothing when the store lacks the data or refused a read or save.
    static std::optional<RequestCompletion::Request> request(AppDelegate& app, int hcp = 0,
                                                             bool reopenDraft = false);
};
