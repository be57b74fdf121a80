#include "hcp/HcpRequestStart.h"

#include "app/AppDelegate.h"
#include "app/UserDefaultKeys.h"
#include "hcp/HcpInformation.h"
#include "store/HealthCareProfessional.h"
#include "sync/DeliveryEstimate.h"
#include "sync/WorkingLines.h"

using namespace Qt::Literals::StringLiterals;

bool HcpRequestStart::asksForRequestType()
{
    AppDelegate* app = AppDelegate::shared();
    return app != nullptr && app->globalClientOptionCanDisburse == u"YES"_s;
}

bool HcpRequestStart::prepare(ViewController* screen, const HealthCareProfessional& hcp)
{
    AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return false;
    app->globalHcpChosen = u"FROMHCP"_s;
    app->globalSuppressTemplateMenu = u"TRUE"_s;
    app->globalHcpDictionary = HcpInformation::shipToDictionary(hcp);

    // Lines of another request left in place would open under this HCP.
    if (!WorkingLines::prepareActiveOrder(screen,
                                          WorkingLines::Option::hcpDetail(hcp.shiptoaddressid())))
        return false;

    const bool found = DeliveryEstimate::lookUpFsaShipDays(
        screen, hcp.postal(), DeliveryEstimate::LookupOption::hcpDetail());
    // No territory of an earlier request may be carried into this one.
    if (!found)
        UserDefaultKeys::territoryId.remove();
    return true;
}
