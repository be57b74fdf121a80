#pragma once

#include "platform/foundation/OptionalText.h"

#include <QString>

class ViewController;

// The carrier row's two actions: ground or air for the request in progress, with the estimate
// computed again for the chosen carrier. The choice lives in the process-wide values, so it
// survives the form being made again after a picker. Main thread.
class CarrierChoice
{
public:
    // The carrier row's labels, by view tag.
    static constexpr int carrierLabelTag = 33;
    static constexpr int shipDaysLabelTag = 333;
    static constexpr int captionLabelTag = 334;

    // What labels 33 and 333 show after a choice.
    struct Labels
    {
        QString carrier;
        QString shipDays;
    };

    // The "ATS Ground" and "ATS Air" buttons are offered only to a client with both carriers.
    static bool offersBothCarriers(const OptionalText& dspMultCarrier);

    static Labels chooseGround();
    // Air is slower to arrange: the representative is warned every time it is chosen.
    static Labels chooseAir(ViewController* screen);

    // The labels as the process-wide values stand now.
    static Labels currentLabels();

    // Whether the ship type is air ("air" in any letter case); any other is ground.
    static bool isAir(const OptionalText& shipType);

    // The carrier as stored and sent: the untranslated "Ground" or "Air" of the ship type.
    static QString untranslatedLabel(const OptionalText& shipType);
};
