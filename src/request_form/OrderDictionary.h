#pragma once

#include "platform/foundation/OptionalText.h"
#include "sync/OrderRequestBody.h"

#include <QDateTime>
#include <QMap>
#include <QString>

class AppDelegate;
class ManagedObject;

// The request map of the form (populateOrderDictionary:): the 42 values, by element name,
// that the request body carries and the stored order is written from. Plain values in, the
// map out; the form gathers the inputs from itself and the process-wide state.
class OrderDictionary
{
public:
    struct Inputs
    {
        // The request's own values.
        QString iPadOrderId;
        QString latitude;           // order_latitude, empty while no fix is known
        QString longitude;          // order_longitude
        QMap<QString, QString> hcp; // the 16 ship-to keys; a missing one counts as empty
        qint64 selectedMonths = 0;  // the month interval
        qint64 timesToRepeat = 0;   // the repeat period in months
        QString instructions;       // the instructions field's text
        QString carrier;            // the untranslated carrier label, "Ground" or "Air"
        bool disbursement = false;
        bool shippingNotificationEnabled = false;
        QString shippingNotificationEmail;
        bool signatureRequestEnabled = false;
        bool signatureRequestByEmail = false;
        bool signatureRequestBySms = false;
        bool signatureRequestByFax = false;
        QString signatureRequestEmail;
        QString signatureRequestSms;
        QString signatureRequestFax;
        QString signature; // the signature value
        // From the device and the process.
        QString territoryId;   // PXR_territoryid
        QString allocationId;  // PXR_allocationid
        OptionalText clientId; // PXR_clientid deciphered; absent leaves ClientId empty
        QString appVersion;    // "v%@b%@"
        QDateTime now;
    };

    static constexpr int keyCount = 42;

    // The map with reference as Creference; fresh identities for UserId and its kin.
    static OrderRequestBody::Values populateOrderDictionary(const Inputs& inputs,
                                                            const QString& reference);

    // The 16 ship-to values: from globalHcpDictionary when an HCP was chosen or in mode
    // "TEMPLATE", else from the record's attributes (a deleted or missing record reads empty).
    static QMap<QString, QString> hcpValues(const AppDelegate& app, const ManagedObject& moHCPDATA);
    static const QStringList& hcpKeys();

    // "Ground" or "Air" as stored and sent, whatever language the carrier row shows.
    static QString untranslatedCarrier(const OptionalText& shipTypeSelected,
                                       const OptionalText& shipType);
    // "v<short version>b<build>".
    static QString appVersion();
};
