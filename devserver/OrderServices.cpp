/*
 * Answers the allocation lookup for an address and takes in orders, disbursements and call
 * reports. The three create methods share receive, which leaves parsing, duplicates and numbering
 * to m_intake and passes a newly recorded order or disbursement to record. record then copies it
 * into the representative's reference data and lowers the allocations or lots it used. reset
 * empties the intake but does not touch the reference data, which belongs to the
 * ReferenceDataServices object given to the constructor; that object must outlive this one.
 */
#include "OrderServices.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// The application's timestamps end in a letter Z that is no zone; the downloads carry none.
QString downloadTimestamp(const QString& sent)
{
    QString text = sent.trimmed();
    // With the Z removed the time stays as sent and is not converted: "2025-03-04T09:15:00Z" gives
    // "2025-03-04T09:15:00". An empty or unreadable text gives the current local time instead.
    if (text.endsWith(u'Z'))
        text.chop(1);
    return QDateTime::fromString(text, Qt::ISODate).isValid()
               ? text
               : QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

int hcpIndexOfAddress(const ReferenceData& data, const QString& addressId)
{
    for (qsizetype i = 0; i < data.hcps.size(); ++i) {
        if (data.hcps.at(i).address.addressId == addressId)
            return int(i);
    }
    return -1;
}

} // namespace

OrderServices::OrderServices(ReferenceDataServices& referenceData)
    : m_referenceData(referenceData)
{}

void OrderServices::reset()
{
    m_intake.reset();
}

QString OrderServices::territoryOfAddress(const ReferenceData& data, const QString& addressId)
{
    const int index = hcpIndexOfAddress(data, addressId);
    if (index < 0)
        return {};
    // The area is the first three characters of the postal code: "H2X 1Y4" looks for "H2X".
    const QString fsa = data.hcps.at(index).address.postalCode.left(3).toUpper();
    for (const ReferenceData::PostalArea& area : data.postalAreas) {
        if (area.fsa.compare(fsa, Qt::CaseInsensitive) == 0)
            return area.territoryId;
    }
    return {};
}

HttpReply OrderServices::allocationByHcp(const ServiceRequest& request, const Representative& rep)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    const QJsonValue hcpId = document.object().value("hcpId"_L1);
    // object() of a document that is no object is empty, so hcpId can be read before this test; a
    // missing key fails isString.
    if (error.error != QJsonParseError::NoError || !document.isObject() || !hcpId.isString())
        return HttpReply::text("Bad request", 400);
    const ReferenceData& data = m_referenceData.data(rep);
    const QString territory = territoryOfAddress(data, hcpId.toString());
    QJsonObject allocation = ReferenceDataServices::allocation(data, territory);
    // insert replaces a Territories value that is already there, so an unknown address gets an
    // empty list.
    if (territory.isEmpty())
        allocation.insert(u"Territories"_s, QJsonArray());
    return HttpReply::json(allocation);
}

HttpReply OrderServices::createOrder(const ServiceRequest& request, const Representative& rep)
{
    return receive(OrderIntake::Kind::Order, request, rep);
}

HttpReply OrderServices::createDisbursement(const ServiceRequest& request,
                                            const Representative& rep)
{
    return receive(OrderIntake::Kind::Disbursement, request, rep);
}

HttpReply OrderServices::createCallReport(const ServiceRequest& request, const Representative& rep)
{
    return receive(OrderIntake::Kind::CallReport, request, rep);
}

HttpReply OrderServices::receive(OrderIntake::Kind kind, const ServiceRequest& request,
                                 const Representative& rep)
{
    const OrderIntake::Outcome outcome = m_intake.receive(kind, rep.userName, request.body);
    // recorded is null for a refusal and for a re-send, which keeps a repeated order from lowering
    // the allocation twice. Call reports have no parsed lines and change no reference data.
    if (outcome.recorded != nullptr && kind != OrderIntake::Kind::CallReport)
        record(*outcome.recorded, rep);
    return outcome.reply;
}

void OrderServices::record(const OrderIntake::Recorded& recorded, const Representative& rep)
{
    const bool disbursement = recorded.kind == OrderIntake::Kind::Disbursement;
    const ReceivedOrder& sent = recorded.order;
    ReferenceData& data = m_referenceData.change(rep);

    ReferenceData::Order order;
    // Accepted orders start at ORD1000001 and disbursements at DSB2000001, apart from the
    // generated ids, which start at ORD5000000 and DSB6000000.
    order.orderId = (disbursement ? u"DSB"_s : u"ORD"_s) + QString::number(recorded.number);
    order.reference = QString::number(recorded.number);
    order.refprefix = recorded.prefix;
    order.hcpIndex = hcpIndexOfAddress(data, sent.value(u"ShippingAddressId"_s));
    order.carrier = sent.value(u"Shipping_Type"_s);
    order.acknowledgement = sent.value(u"ShipAcknowledgementType"_s);
    order.signatureRequest = sent.value(u"SignatureRequestType"_s);
    order.instructions = sent.value(u"ShippingInstructions"_s);
    // Setting sent marks the contact values as the request's own, even where they are empty.
    order.sent = ReferenceData::Order::Sent{
        sent.value(u"Shipping_Email"_s),       sent.value(u"Shipping_Phone"_s),
        sent.value(u"Shipping_Fax"_s),         sent.value(u"ScheduledOrderTimes"_s),
        sent.value(u"ScheduledOrderMonths"_s), sent.value(u"RelatedOrders"_s)};
    order.formNumber = (disbursement ? u"D-"_s : u"F-"_s) + QString::number(recorded.number);
    order.status = u"New"_s;
    order.created = downloadTimestamp(sent.value(u"DateCreated"_s));
    order.signedAt = order.created;
    for (const ReceivedOrder::Line& line : sent.lines)
        order.lines.append({line.productId, int(line.quantity), line.lotCode});
    if (disbursement)
        data.disbursements.append(order);
    else
        data.orders.append(order);

    // What the request used is no longer available: the allocation of its territory's products,
    // or the stock of the lots it was disbursed from.
    const QString territory = sent.value(u"TerritoryId"_s);
    for (const ReceivedOrder::Line& line : sent.lines) {
        // Capped at 2^30 before the narrowing, so a huge quantity cannot wrap to a negative int
        // and raise the stock.
        const int quantity = int(qMin<qint64>(line.quantity, 1 << 30));
        if (disbursement) {
            for (ReferenceData::Lot& lot : data.lots) {
                // Both must match, so a lot code sent with another product's id lowers nothing.
                if (lot.lotCode == line.lotCode && lot.productId == line.productId)
                    lot.quantity = qMax(0, lot.quantity - quantity);
            }
            continue;
        }
        for (ReferenceData::Allocation& allocation : data.allocations) {
            if (allocation.territoryId == territory && allocation.productId == line.productId) {
                // Floored at 0: with 3 available and 5 ordered, 0 remain. The loop goes on after a
                // match, as a territory can hold several entries for one product.
                allocation.available = qMax(0, allocation.available - quantity);
                allocation.inventory = qMax(0, allocation.inventory - quantity);
            }
        }
    }
}

} // namespace devserver
