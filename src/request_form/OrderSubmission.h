#pragma once

#include "platform/net/NetworkRequest.h"
#include "store/ActiveOrder.h"
#include "sync/OrderRequestBody.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

// The live submission of a request (sendOrderToKT:): the body from the request map and the
// form's own lines, posted to the order or disbursement service with the JSON headers, the
// cookie and the server-trust rule, waited for on the calling thread (at most the call's
// time-out), and the reply as text.
class OrderSubmission
{
public:
    // One line item per line with a quantity above 0, in the lines' order; LotCode in a
    // disbursement.
    static QList<OrderRequestBody::LineItem> lineItems(const QList<ActiveOrder>& lines,
                                                       bool disbursement);
    static QByteArray body(const OrderRequestBody::Values& map, const QList<ActiveOrder>& lines,
                           bool disbursement);
    // Services/CreateDisbursement for a disbursement, else Services/CreateOrder.
    static QString servicePath(bool disbursement);
    static NetworkRequest request(const QByteArray& body, bool disbursement);

    // Posts the body and waits. The reply as UTF-8 text; no reply, a transport failure or bytes
    // that are not UTF-8 give the empty text. The HTTP status is not looked at. hadReply says
    // whether any reply data came back.
    static QString send(const QByteArray& body, bool disbursement, bool* hadReply = nullptr);

    // The quantity of a line as the body and the stored lines have it (0 without one).
    static qint64 quantity(const ActiveOrder& line);
    static bool anyQuantity(const QList<ActiveOrder>& lines);

    // Tests shorten the call's time-out (zero: the usual 60 seconds).
    static void setCallTimeout(std::chrono::milliseconds timeout);
};
