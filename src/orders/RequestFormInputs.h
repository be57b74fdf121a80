#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"

// What the screens that open the request form hand to the form itself (everything else of the
// request lives in the process-wide state and the working lines). The form implements it; the
// order list sets it on the form at the top of the navigation controller it opens.
class RequestFormInputs
{
public:
    virtual ~RequestFormInputs() = default;

    // The stored order or draft being opened (none for a new request).
    virtual void setMoDATA(const ManagedObject& order) = 0;
    // "YES" when a stored disbursement is being viewed.
    virtual void setDisbursementView(const OptionalText& value) = 0;
    // The template list: the HCP record of the template's ship-to (none when none was found),
    // and the HCP number it always sets (1001, read by nothing).
    virtual void setMoHCPDATA(const ManagedObject& hcp) { Q_UNUSED(hcp) }
    virtual void setSelectedHCPNUMBER(int number) { Q_UNUSED(number) }
};
