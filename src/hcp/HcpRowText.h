#pragma once

#include <QString>

class HealthCareProfessional;

// The texts and height of an HCP's row in the HCP list and the HCP picker. A missing value
// reads as the empty text.
class HcpRowText
{
public:
    // "LASTNAME, FIRSTNAME".
    static QString title(const HealthCareProfessional& hcp);
    // Facility, suite and address lines of at least three characters, each followed by a blank
    // and a line break; then a blank, the city, a comma, the province, a comma, the postal code.
    static QString detail(const HealthCareProfessional& hcp);
    // 120 with a third address line, 100 with a second, 80 with a facility (each of at least
    // three characters), else 70.
    static int height(const HealthCareProfessional& hcp);

    static constexpr int sectionHeaderHeight = 44;
};
