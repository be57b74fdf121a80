#pragma once

#include "platform/foundation/OptionalText.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTimeZone>

// What the lower rows of the request form decide from stored values: the carrier a stored
// order names, the related orders of a viewed order, and how a viewed order's signature is
// shown (photo, drawn signature for the pad, or only the words "on file").
class RequestFormLowerRows
{
public:
    struct Carrier
    {
        QString shipType;     // "ground" or "air"
        QString shipTypeName; // localised "Ground" or "Air"
    };
    // The carrier of a stored order's shipping_type: ground in any letter case, nothing at
    // all, or anything else (air).
    static Carrier normalisedCarrier(const OptionalText& shippingType);

    struct RelatedOrders
    {
        QString text;
        bool none = false; // "None", shown in gray
    };
    static RelatedOrders relatedOrders(const QString& related_orders);

    struct ViewSignature
    {
        QImage photo;         // a photographed signature, else null
        OptionalText globsig; // what the pad draws (nothing for a photo or a signature on file)
        QString label;        // the signed-date label
        bool labelHidden = false;
    };
    // The date as the signature row writes it: "MM/dd/yy h:mma" in the zone (calendar year).
    static QString signedDateText(const QDateTime& datesigned, const QTimeZone& zone);
    static QString zoneAbbreviation(const QDateTime& at, const QTimeZone& zone);
    static ViewSignature viewSignature(const ManagedObject& order, const QTimeZone& zone);
};
