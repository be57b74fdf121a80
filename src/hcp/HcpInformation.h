#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class HealthCareProfessional;

// What the HCP screens hand on about one HCP: the 18-slot information array the list builds
// for the detail and additional-details screens, and the 16-entry ship-to dictionary a request
// started for the HCP carries. Every slot and entry is a text; none is ever missing.
class HcpInformation
{
public:
    enum Slot {
        FirstName = 0,
        LastName = 1,
        Prefix = 2,
        Gender = 3,
        Language = 4,
        Phone = 5,
        Fax = 6,
        AddressLine = 7,
        AddressType = 8,
        Facility = 9,
        Address1 = 10,
        Address2 = 11,
        Address3 = 12,
        Province = 13,
        City = 14,
        Postal = 15,
        Department = 16,
        Email = 17,
        SlotCount = 18
    };

    // Each slot the text of the HCP's value, or the slot's fallback when it has none ("." for
    // the names, the localised "MALE" and "English", one blank for the others).
    static QStringList informationArray(const HealthCareProfessional& hcp);

    // Facility, first address line, city, province and postal code joined by single blanks.
    static QString addressLine(const HealthCareProfessional& hcp);

    // The keys of the ship-to dictionary, each the name of the attribute it is taken from.
    static QStringList shipToKeys();
    // Each entry the text of the HCP's value, or the empty text.
    static QMap<QString, QString> shipToDictionary(const HealthCareProfessional& hcp);
};
