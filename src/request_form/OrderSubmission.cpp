/*
 * Turns the form's lines and the request map into a JSON post and waits for the answer. The send
 * step builds the request, runs it on the calling thread and reduces the result to text, which
 * OrderStorage later classifies. The quantity reading here is shared with storage, so the body and
 * the stored lines agree on which lines count. The time-out override is process-wide state, read
 * each time a request is built.
 */
#include "request_form/OrderSubmission.h"

#include "net/ServerTrust.h"
#include "net/ServiceRequest.h"
#include "net/TextReply.h"
#include "platform/foundation/ValueText.h"
#include "platform/net/NetworkSession.h"
#include "store/ActiveOrder.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace {

// Atomic, so one thread may set it while another builds a request. Zero means no override.
std::atomic<std::chrono::milliseconds::rep> g_callTimeout{0};

} // namespace

void OrderSubmission::setCallTimeout(std::chrono::milliseconds timeout)
{
    g_callTimeout.store(timeout.count());
}

qint64 OrderSubmission::quantity(const ActiveOrder& line)
{
    return ValueText::integerValue(line.user_input());
}

// Uses the same "above 0" test as lineItems, so a true answer means that the body will have at
// least one line item.
bool OrderSubmission::anyQuantity(const QList<ActiveOrder>& lines)
{
    for (const ActiveOrder& line : lines) {
        if (quantity(line) > 0)
            return true;
    }
    return false;
}

QList<OrderRequestBody::LineItem> OrderSubmission::lineItems(const QList<ActiveOrder>& lines,
                                                             bool disbursement)
{
    QList<OrderRequestBody::LineItem> items;
    for (const ActiveOrder& line : lines) {
        const qint64 q = quantity(line);
        if (q <= 0)
            continue;
        OrderRequestBody::LineItem item;
        item.productId = line.productid();
        // Written from the number just read, not from the typed text, so the body carries the same
        // amount that createOrder stores.
        item.quantity = QString::number(q);
        // For an ordinary order lotCode keeps its default value.
        if (disbursement)
            item.lotCode = line.productlotnumber();
        items.append(item);
    }
    return items;
}

QByteArray OrderSubmission::body(const OrderRequestBody::Values& map,
                                 const QList<ActiveOrder>& lines, bool disbursement)
{
    return OrderRequestBody::orderRequestBodyWithValues(map, lineItems(lines, disbursement));
}

QString OrderSubmission::servicePath(bool disbursement)
{
    return disbursement ? u"Services/CreateDisbursement"_s : u"Services/CreateOrder"_s;
}

NetworkRequest OrderSubmission::request(const QByteArray& body, bool disbursement)
{
    NetworkRequest request =
        ServiceRequest::request(ServiceRequest::Variant::Json, ServiceRequest::globalBaseUrl(),
                                servicePath(disbursement), body);
    // A zero or negative setting leaves the request with the time-out it was built with.
    if (const auto timeout = g_callTimeout.load(); timeout > 0)
        request.setTimeout(std::chrono::milliseconds(timeout));
    ServerTrust::applyTo(request);
    return request;
}

QString OrderSubmission::send(const QByteArray& body, bool disbursement, bool* hadReply)
{
    const NetworkResult result =
        NetworkSession::sendSynchronousDataTaskWithRequest(request(body, disbursement));
    // Judged on the raw bytes, not on the text: a body that cannot be read as UTF-8 sets hadReply
    // to true although the returned text is empty. A caller that must tell silence from an
    // unreadable answer needs this flag.
    if (hadReply)
        *hadReply = !result.hasTransportError() && !result.body.isEmpty();
    return TextReply::text(result).value_or(QString());
}
