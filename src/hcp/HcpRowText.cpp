/*
 * Builds the upper-case name, the address block and the height of one row from an HCP's stored
 * values. Nothing is kept between calls. The detail text and the height share one length limit, so
 * changing it moves both.
 */
#include "hcp/HcpRowText.h"

#include "store/HealthCareProfessional.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Parts shorter than this are placeholders ("", ".", "--") and are left out.
constexpr qsizetype shownLength = 3;
} // namespace

QString HcpRowText::title(const HealthCareProfessional& hcp)
{
    return (hcp.lastname() + u", "_s + hcp.firstname()).toUpper();
}

QString HcpRowText::detail(const HealthCareProfessional& hcp)
{
    QString lines;
    for (const QString& part :
         {hcp.facility(), hcp.suite(), hcp.address1(), hcp.address2(), hcp.address3()}) {
        if (part.size() >= shownLength)
            lines += part + u" \n"_s;
    }
    return lines + u' ' + hcp.city() + u',' + hcp.province() + u',' + hcp.postal();
}

int HcpRowText::height(const HealthCareProfessional& hcp)
{
    // Tested from the tallest down, so the first match decides: a third address line gives 120
    // even when the second is blank.
    if (hcp.address3().size() >= shownLength)
        return 120;
    if (hcp.address2().size() >= shownLength)
        return 100;
    if (hcp.facility().size() >= shownLength)
        return 80;
    return 70;
}
