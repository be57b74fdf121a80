/*
 * Turns the fields of one client into the JSON configuration sent to the application. A few fields
 * decide many keys: canDisburse and offlineModeAllowed each switch several, and the message texts
 * decide their own display flags.
 */
#include "ClientProfile.h"

#include <QJsonValue>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

QJsonObject ClientProfile::configuration() const
{
    // With numericFlags set, true becomes the number 1, otherwise the text "1". Keys that use
    // TRUE/FALSE or YES/NO below do not go through this and stay texts for every client.
    const auto flag = [this](bool on) {
        return numericFlags ? QJsonValue(on ? 1 : 0) : QJsonValue(on ? u"1"_s : u"0"_s);
    };
    // The English text alone decides whether a message is shown; a French text without an English
    // one is sent with its flag off.
    const bool welcome = !welcomeEn.isEmpty();
    const bool disclaimers = !disclaimerEn.isEmpty();
    QJsonObject c;
    c.insert(u"Id"_s, clientId);
    c.insert(u"Name"_s, name);
    // The key is present in both cases, with null for a client that cannot disburse.
    c.insert(u"Configuration_Mobile"_s,
             canDisburse ? QJsonValue(u"mobile-v1"_s) : QJsonValue(QJsonValue::Null));
    c.insert(u"Options_OrderType_AllowsBackOrder"_s, flag(true));
    c.insert(u"Options_OrderType_AllowsAllocationBackOrder"_s, flag(canDisburse));
    c.insert(u"login_msg_display"_s, flag(welcome));
    c.insert(u"login_msg_en"_s, welcomeEn);
    c.insert(u"login_msg_fr"_s, welcomeFr);
    c.insert(u"disclaimer_msg_display"_s, flag(disclaimers));
    c.insert(u"legal_disclaimer_en"_s, disclaimerEn);
    c.insert(u"legal_disclaimer_fr"_s, disclaimerFr);
    c.insert(u"legal_disclaimer_en2"_s, disclaimerEn2);
    c.insert(u"legal_disclaimer_fr2"_s, disclaimerFr2);
    c.insert(u"MaxIdleTime"_s, maxIdleMinutes);
    c.insert(u"EstimatedDeliveryHour"_s, estimatedDeliveryHour.isEmpty()
                                             ? QJsonValue(QJsonValue::Null)
                                             : QJsonValue(estimatedDeliveryHour));
    c.insert(u"EstimatedDeliveryDaysToAddAfter"_s, deliveryDaysAfter);
    c.insert(u"EstimatedDeliveryDaysToAddBefore"_s, deliveryDaysBefore);
    c.insert(u"GlobalClientAutoSync"_s, canDisburse ? u"TRUE"_s : u"FALSE"_s);
    c.insert(u"ClientOptionOfflineModeAllowed"_s, offlineModeAllowed ? u"YES"_s : u"NO"_s);
    // The inverse of the offline option: a client allowed offline gets 0 here and YES above.
    c.insert(u"ClientOptionDontRememberPwd"_s, flag(!offlineModeAllowed));
    c.insert(u"ClientOptionRememberUsername"_s, flag(true));
    c.insert(u"Options_FulfillmentType_CanDoDisbursement"_s, flag(canDisburse));
    c.insert(u"ClientOptionShowDisbProdctsOnDashboard"_s, flag(canDisburse));
    c.insert(u"ClientOptionShowPolOrders"_s, flag(true));
    c.insert(u"ClientOptionShowFullSigntOptsOnOrders"_s, flag(true));
    c.insert(u"ClientOptionShowFullSigntOptsOnDisbursements"_s, flag(canDisburse));
    c.insert(u"ClientOptionShipAcknowlegement"_s, flag(true));
    c.insert(u"ClientOptionShowPhoneToSendSMS"_s, flag(canDisburse));
    c.insert(u"ClientOptionCanScheduleOrders"_s, flag(canDisburse));
    return c;
}

} // namespace devserver
