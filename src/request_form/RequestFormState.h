#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The request form's own working state: one set per form instance, given its start values by
// every form load. The submission and the options of the form read and change it through the
// form (OrderDetailViewController_iPad::state()).
class RequestFormState
{
public:
    QString globalBaseUrl;
    QString isSignatureAcepted = QStringLiteral("NO");
    // 1 drawn, 2 camera photo, 3 library photo.
    unsigned signatureMode = 1;
    QString shippingNotificationEmail;
    QString shippingNotificationSms;
    QString signatureRequestEmail;
    QString signatureRequestSms;
    QString signatureRequestFax;
    qint64 selectedMonths = 0;
    qint64 timesToRepeat = 0;
    QVariantList timesButtonArray{0};
    QStringList targetNotificationList;
    bool isShippingNotificationEnabled = false;
    bool isSignatureRequestEnabled = false;
    bool isSignatureRequestEnabledbyEmail = false;
    bool isSignatureRequestEnabledbySms = false;
    bool isSignatureRequestEnabledbyFax = false;
    // The window title after the form load; restored when signature entry ends.
    QString storeBefore;
    // The last location fix ("%f" texts); empty until one arrives.
    QString order_latitude;
    QString order_longitude;

    // The start values of a form load (step 1 of the load).
    void resetForLoad();
};
