#pragma once

#include "platform/foundation/OptionalText.h"
#include "sync/OrderRequestBody.h"

#include <QDateTime>

class Order;

// The order request body of a stored pending order, as the synchronisation sends it again:
// its value map, the schedule written after DateSigned and the line items. Reads the order, so
// it runs on the store's thread.
class OrderResend
{
public:
    // What a document takes besides the order: the send time, the identity made for this
    // document (UserId, Token, OwnerId, CreatorId) and the deciphered client identifier
    // (absent: no ClientId element).
    struct Context
    {
        QDateTime now;
        QString identity;
        OptionalText clientId;

        // Now, a new identity and the deciphered PXR_clientid.
        static Context current();
    };

    // The 35-entry value map. An absent attribute gives one blank; a stored empty text stays
    // empty (and so gets no element).
    static OrderRequestBody::Values valueMap(const Order& order, const Context& context);
    // ScheduledOrderMonths then ScheduledOrderTimes: the whole numbers of the stored texts.
    static QList<OrderRequestBody::TrailingElement> trailingElements(const Order& order);
    // One per line of the order; with LotCode when the order is a disbursement.
    static QList<OrderRequestBody::LineItem> lineItems(const Order& order);
    static QByteArray document(const Order& order, const Context& context);

    static bool isDisbursement(const Order& order);
    // Services/CreateDisbursement for a disbursement, else Services/CreateOrder.
    static QString servicePath(const Order& order);

    // "yyyy-MM-ddTHH:mm:ssZ" in the device's time zone (the Z is a letter only).
    static QString timestamp(const QDateTime& time);
    // 36 characters, upper-case hexadecimal digits in groups of 8-4-4-4-12.
    static QString newIdentity();
    // The user default PXR_clientid deciphered; absent when missing or undecipherable.
    static OptionalText clientId();

    static constexpr const char* applicationSource = "MobileKestrova";
};
