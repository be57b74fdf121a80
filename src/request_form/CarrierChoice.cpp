/*
 * Applies a choice of ground or air to the request in progress and reports the label texts that
 * result. Both actions go through DeliveryEstimate, which updates the values held by AppDelegate,
 * and currentLabels reads them back.
 */
#include "request_form/CarrierChoice.h"

#include "app/AppDelegate.h"
#include "net/ScreenRoutines.h"
#include "sync/DeliveryEstimate.h"

using namespace Qt::Literals::StringLiterals;

bool CarrierChoice::offersBothCarriers(const OptionalText& dspMultCarrier)
{
    // The match is exact, so "yes" in lower case does not count.
    return dspMultCarrier == u"YES"_s;
}

CarrierChoice::Labels CarrierChoice::chooseGround()
{
    // The estimate routine sets the type, its shown label and the days together.
    DeliveryEstimate::updateShipDaysForShipType(u"ground"_s);
    return currentLabels();
}

CarrierChoice::Labels CarrierChoice::chooseAir(ViewController* screen)
{
    DeliveryEstimate::updateShipDaysForShipType(u"air"_s);
    // The labels are read before the message is shown, so the result is the state right after the
    // choice.
    const Labels labels = currentLabels();
    ScreenRoutines::basicMessage(screen, u"Warning"_s, u"This shipment will be sent by ATS Air"_s,
                                 u"OK"_s);
    return labels;
}

CarrierChoice::Labels CarrierChoice::currentLabels()
{
    const AppDelegate* app = AppDelegate::shared();
    if (app == nullptr)
        return {};
    return {textOrEmpty(app->globalShipTypeSelected), textOrEmpty(app->globalShipDays)};
}

bool CarrierChoice::isAir(const OptionalText& shipType)
{
    // An absent ship type is not air, so untranslatedLabel gives "Ground" for it; "AIR" gives
    // "Air".
    return shipType && shipType->compare("air"_L1, Qt::CaseInsensitive) == 0;
}

QString CarrierChoice::untranslatedLabel(const OptionalText& shipType)
{
    return isAir(shipType) ? u"Air"_s : u"Ground"_s;
}
