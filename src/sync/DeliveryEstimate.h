#pragma once

#include "platform/store/ManagedObject.h"

#include <QList>
#include <QString>
#include <QTimeZone>

class ViewController;

// The territory and ship days of a ship-to postal code and the estimated delivery text of the
// request in progress. Main thread; the results go into the process-wide state and the user
// defaults that the request form reads.
class DeliveryEstimate
{
public:
    // How one caller runs the postal-area lookup.
    struct LookupOption
    {
        enum class Carrier {
            Ground,      // always ground
            KeepCurrent, // ground when globalShipType is empty or "ground" (any case), else air
            GroundOnlyWhenGround, // ground when globalShipType is "ground" (any case), else air
        };
        Carrier carrier = Carrier::Ground;
        // A code shorter than three characters is used whole; otherwise it matches nothing.
        bool shortCodeUsedWhole = false;
        // Warn and drop the chosen products when the territory changes (HCP picker).
        bool warnOnTerritoryChange = false;
        // "Invalid HCP Selection" when no postal area matches (HCP detail screen).
        bool alertWhenNotFound = false;

        static LookupOption hcpDetail();
        static LookupOption hcpPicker();
        static LookupOption draftReopening(); // the order list reopening a draft
        static LookupOption templateLoad();   // the template list loading a template
    };

    // Finds the first postal area (by fsa ascending) whose fsa contains, ignoring case, the
    // whole code or its three-character prefix; stores its territory and ship days and sets the
    // carrier and the estimate. Without a match nothing is stored. An empty code matches
    // nothing. fsaFoundList, when given, receives the rows found.
    static bool lookUpFsaShipDays(ViewController* screen, const QString& postalCode,
                                  const LookupOption& option,
                                  QList<ManagedObject>* fsaFoundList = nullptr);

    // Sets globalShipType, globalShipTypeSelected and globalShipDays for "ground" or "air"
    // (any other text counts as ground).
    static void updateShipDaysForShipType(const QString& shipType);

    // True when time1 ("HH:mm:ss", the device's zone) is a strictly later instant than time2
    // ("HH:mm:ss", the cut-off zone), both on the reference date 2000-01-01. A text that does
    // not read as "HH:mm:ss" gives false.
    static bool time1IsLaterThanTime2(const QString& time1, const QString& time2);

    // The zone the client's cut-off hour is given in: fixed UTC-05:00, no daylight saving.
    static QTimeZone cutOffTimeZone();
    // " %ld %@": a blank, the days, a blank, the localised "day(s)".
    static QString shipDaysText(qint64 days);
};
