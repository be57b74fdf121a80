#pragma once

#include "platform/foundation/OptionalText.h"
#include "request_form/RequestFormMode.h"

#include <QString>

class RequestFormState;

// The request form's load as plain steps: the start values of its own state and of the
// class-level values, what it creates in the process-wide state, its title and the state of
// its Save Draft and template buttons in each mode.
class RequestFormLoad
{
public:
    enum class BarButtons {
        Normal,          // as the storyboard has them
        Collapsed,       // disabled, no image, no width
        Disabled,        // disabled, still shown
        TemplateEnabled, // the template menu enabled
    };

    // Steps 1, 3, 5, 7 (the process-wide part), 12 and 13 of the load, in their order, on the
    // form's state and the process-wide state.
    static void applyStateSteps(RequestFormState& state);

    // The window title of the mode (localised), disbursementView set or not.
    static QString title(RequestFormMode::Mode mode, bool disbursementView,
                         const OptionalText& templateName);
    // What the load leaves the Save Draft and template buttons in.
    static BarButtons barButtons(RequestFormMode::Mode mode, const OptionalText& clientName);

    // The client whose form collapses its Save Draft and template buttons.
    static bool isClientWithoutDrafts(const OptionalText& clientName);
    // Step 12: whether the shipping notification starts on.
    static bool shippingNotificationEnabled(RequestFormMode::Mode mode);
};
