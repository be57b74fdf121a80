#pragma once

#include <QJsonObject>
#include <QString>

namespace devserver {

// One client of the back end and the configuration Services/GetClientById answers for it.
struct ClientProfile
{
    QString clientId;
    QString name;
    bool canDisburse = false;
    bool offlineModeAllowed = false;
    // This client's configuration sends its flags as JSON numbers instead of the texts "1"/"0",
    // so both forms a server may send reach the application.
    bool numericFlags = false;
    int maxIdleMinutes = 30;
    // The delivery cut-off as a time of day, "HH:mm:ss"; empty: the client has none (sent as null).
    QString estimatedDeliveryHour;
    int deliveryDaysAfter = 2;
    int deliveryDaysBefore = 1;
    QString welcomeEn;
    QString welcomeFr;
    QString disclaimerEn;
    QString disclaimerFr;
    QString disclaimerEn2;
    QString disclaimerFr2;

    // Every key the application reads from the client configuration.
    QJsonObject configuration() const;
};

} // namespace devserver
