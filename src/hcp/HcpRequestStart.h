#pragma once

class HealthCareProfessional;
class ViewController;

// A request started from the HCP detail screen: the HCP and its ship-to given to the form, the
// working lines rebuilt (after the allocation refresh when the server can be reached), and the
// territory, ship days and delivery estimate of the HCP's postal code. Main thread; the refresh
// blocks it for at most the call's time-out.
class HcpRequestStart
{
public:
    // Whether the representative is asked to choose between a delivery and a disbursement
    // (the client may disburse: globalClientOptionCanDisburse exactly "YES").
    static bool asksForRequestType();

    // Everything the form finds in the process-wide state and the user defaults. The values of
    // the detail screen's own set are expected to be reset already; globalMode says whether a
    // disbursement was chosen. Without a postal area for the HCP, "Invalid HCP Selection" is
    // shown and the request has no territory. False when the previous working lines could not
    // be removed (the store failure is shown): the form must not open.
    static bool prepare(ViewController* screen, const HealthCareProfessional& hcp);
};
