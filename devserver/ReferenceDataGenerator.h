#pragma once

#include "ReferenceData.h"

namespace devserver {

// Makes a representative's reference data from a seed and a scale. The first records of some
// kinds are fixed fixtures the application's fallbacks are tested with:
// - HCPs 1 to 5 (0-based): a null fax; no fax key; a one-character facility; an empty first
//   name; a one-character suite with an empty second address line;
// - HCPs 6 to 9: e-mail texts of two addresses, two with a blank after the comma, four, none;
//   phones with dashes and of ten digits; a fax, no fax key, a fax with dashes, a null fax;
// - HCP records 10 to 12: one HCP with three ship-to addresses, each with the same text of
//   three e-mail addresses; the second address's phone has dashes;
// - order 2 has a creation date with fractional seconds; every tenth reference is a JSON number;
//   carriers cycle through "Ground", "Air" and "air"; every fourth order has no acknowledgement;
// - the first line of the first disbursement has no lot code;
// - in every territory some allocated products are not orderable, and in the first territory
//   one orderable product id is sent as a number.
class ReferenceDataGenerator
{
public:
    struct Representative
    {
        QString userId;
        QString userName;
        QString displayName;
        QString clientId;
    };

    static ReferenceData generate(quint32 seed, const ReferenceData::Scale& scale,
                                  const Representative& representative);
};

} // namespace devserver
