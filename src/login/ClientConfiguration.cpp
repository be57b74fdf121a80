/*
 * Turns the server's configuration object into the text options of the process-wide state by
 * walking one key table. Each row names a JSON key, a record attribute, an optional AppDelegate
 * member and a conversion. The options are written here, while the loader walks the same table to
 * fill the stored record, so a row added to the table reaches both. Conversion goes from the JSON
 * value to its text form, and for flags on to "YES" or "NO".
 */
#include "login/ClientConfiguration.h"

#include "app/AppDelegate.h"
#include "platform/foundation/ValueText.h"

const QList<ClientConfiguration::Key>& ClientConfiguration::keyTable()
{
    using C = Conversion;
    // Built at the first call and then shared by reference. Key and attribute are separate names
    // that often differ, as in "disclaimer_msg_display" stored as "legal_disclaimer_display", so
    // neither can be derived from the other. A row with nullptr is stored in the record but sets
    // no option.
    static const QList<Key> table = {
        {"Id", "clientid", nullptr, C::Enciphered},
        {"Name", "displayname", nullptr, C::AsReceived},
        {"Configuration_Mobile", "configuration_mobile", nullptr, C::AsReceived},
        {"Options_OrderType_AllowsBackOrder", "opt_ordertype_allowsbackorder",
         &AppDelegate::globalClientOptionBO, C::Text},
        {"Options_OrderType_AllowsAllocationBackOrder", "opt_ordertype_allocationbo",
         &AppDelegate::globalClientOptionBO_Alloc, C::Text},
        {"login_msg_display", "login_msg_display", &AppDelegate::globalLoginMsgDisplay, C::Text},
        {"login_msg_en", "login_msg_en", &AppDelegate::globalLoginMsgEn, C::Text},
        {"login_msg_fr", "login_msg_fr", &AppDelegate::globalLoginMsgFr, C::Text},
        {"disclaimer_msg_display", "legal_disclaimer_display",
         &AppDelegate::globalDisclaimerDisplay, C::Text},
        {"legal_disclaimer_en", "legal_disclaimer_msg_en", &AppDelegate::globalLegalDisclaimerEng,
         C::Text},
        {"legal_disclaimer_fr", "legal_disclaimer_msg_fr", &AppDelegate::globalLegalDisclaimerFre,
         C::Text},
        {"legal_disclaimer_en2", "legal_disclaimer_msg_en2",
         &AppDelegate::globalLegalDisclaimerEng2, C::Text},
        {"legal_disclaimer_fr2", "legal_disclaimer_msg_fr2",
         &AppDelegate::globalLegalDisclaimerFre2, C::Text},
        {"MaxIdleTime", "max_idle_time", &AppDelegate::globalClientTimeOut, C::Text},
        {"EstimatedDeliveryHour", "estimated_delivery_hour", &AppDelegate::EstimatedDeliveryHour,
         C::Text},
        {"EstimatedDeliveryDaysToAddAfter", "estimated_delivery_days_add_after",
         &AppDelegate::EstimatedDeliveryDaysToAddAfter, C::Text},
        {"EstimatedDeliveryDaysToAddBefore", "estimated_delivery_days_add_before",
         &AppDelegate::EstimatedDeliveryDaysToAddBefore, C::Text},
        {"GlobalClientAutoSync", "globalClientAutoSync", &AppDelegate::globalClientAutoSync,
         C::Text},
        {"ClientOptionOfflineModeAllowed", "offlineModeAllowed", &AppDelegate::offlineModeAllowed,
         C::Text},
        {"ClientOptionDontRememberPwd", "client_option_dont_remember_pwd",
         &AppDelegate::globalClientOptionDontRememberPwd, C::Flag},
        {"ClientOptionRememberUsername", "client_option_remember_username",
         &AppDelegate::globalClientOptionRememberUsername, C::Flag},
        {"Options_FulfillmentType_CanDoDisbursement", "opt_fullfillmenttype_candodisbursement",
         &AppDelegate::globalClientOptionCanDisburse, C::Flag},
        {"ClientOptionShowDisbProdctsOnDashboard", "client_option_show_disb_prodcts_on_dashboard",
         &AppDelegate::clientOptionShowDisbProdctsOnDashboard, C::Flag},
        {"ClientOptionShowPolOrders", "client_option_show_pol_orders",
         &AppDelegate::clientOptionShowPolOrders, C::Flag},
        {"ClientOptionShowFullSigntOptsOnOrders", "client_option_show_fullsignature_options_orders",
         &AppDelegate::clientOptionShowFullSignatureOptionsOnOrders, C::Flag},
        {"ClientOptionShowFullSigntOptsOnDisbursements",
         "client_option_show_fullsignature_options_disbursements",
         &AppDelegate::clientOptionShowFullSignatureOptionsOnDisbursements, C::Flag},
        {"ClientOptionShipAcknowlegement", "client_option_ship_acknowlegement",
         &AppDelegate::clientOptionShipAcknowlegement, C::Flag},
        {"ClientOptionShowPhoneToSendSMS", "client_option_show_phone_to_send_sms",
         &AppDelegate::clientOptionShowPhoneToSendSMS, C::Flag},
        {"ClientOptionCanScheduleOrders", "client_option_can_schedule_orders",
         &AppDelegate::clientOptionCanScheduleOrders, C::Flag},
    };
    return table;
}

OptionalText ClientConfiguration::text(const QJsonValue& value)
{
    return ValueText::jsonText(value);
}

QString ClientConfiguration::flag(const QJsonValue& value)
{
    // The number 1, true and the string "1" all give "YES". The string "YES", the number 2, null
    // and a missing key give "NO", since an absent text never equals "1".
    return text(value) == QStringLiteral("1") ? QStringLiteral("YES") : QStringLiteral("NO");
}

OptionalText ClientConfiguration::convert(const Key& key, const QJsonObject& configuration)
{
    // A key that is not in the object reads as an undefined value, which ends as no text or, for a
    // flag, as "NO".
    const QJsonValue value = configuration.value(QLatin1String(key.json));
    // Only flags are reworked. An Enciphered row comes back as plain text here, because the loader
    // enciphers it when it fills the record.
    switch (key.conversion) {
    case Conversion::Flag:
        return flag(value);
    case Conversion::Text:
    case Conversion::AsReceived:
    case Conversion::Enciphered:
        return text(value);
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets the
    // compiler warn when a new conversion is not handled.
    return std::nullopt;
}

void ClientConfiguration::applyOptions(AppDelegate& app, const QJsonObject& configuration,
                                       bool withWelcomeDefault)
{
    for (const Key& key : keyTable()) {
        // The assignment is unconditional: a key missing from this configuration clears a text
        // option left by an earlier one, and sets a flag to "NO".
        if (key.property != nullptr)
            app.*(key.property) = convert(key, configuration);
    }
    // Must follow the loop, which fills the English message. Its absence alone decides for both
    // languages: a configuration with only a French message has that message replaced too.
    if (withWelcomeDefault && !app.globalLoginMsgEn) {
        app.globalLoginMsgEn = QString::fromUtf8(defaultWelcomeEnglish);
        app.globalLoginMsgFr = QString::fromUtf8(defaultWelcomeFrench);
    }
    // Fixed for each configuration, whatever the object holds; no row of the table sets it.
    app.globalLowLevelAllocPercent = QStringLiteral("30");
}
