#pragma once

#include <QString>

// The values of Order's projectcode and status that several parts of the application share,
// and the local reference texts that go with them.
class OrderVocabulary
{
public:
    // projectcode: empty for a server copy.
    static QString projectCodeDraft() { return QStringLiteral("DRAFT"); }
    static QString projectCodeOffline() { return QStringLiteral("OFFLINE"); } // waiting for upload
    static QString projectCodeError() { return QStringLiteral("ERROR"); }     // waiting for upload
    static QString projectCodeTemp() { return QStringLiteral("TEMP"); }

    static QString offlineReference() { return QStringLiteral("999999999"); }
    static QString errorRefprefix() { return QStringLiteral("ERR"); }
    static QString errorReference() { return QStringLiteral("ERROR"); }
    static QString unassignedOrderId() { return QStringLiteral("unassigned"); }
    static QString localShippingPartner() { return QStringLiteral("ATS"); }

    // status: the server's texts, and the local ones.
    static QString statusActive() { return QStringLiteral("Active"); }
    static QString statusNew() { return QStringLiteral("New"); }
    static QString statusReadyForShipping() { return QStringLiteral("ReadyForShipping"); }
    static QString statusSentToWarehouse() { return QStringLiteral("SentToWarehouse"); }
    static QString statusOnHold() { return QStringLiteral("OnHold"); }
    static QString statusShipped() { return QStringLiteral("Shipped"); }
    static QString statusCancelled() { return QStringLiteral("Cancelled"); }
    static QString statusDisbursement() { return QStringLiteral("Disbursement"); }
    static QString statusCallReport() { return QStringLiteral("CallReport"); }
    static QString statusDraft() { return QStringLiteral("DRAFT"); }
};
