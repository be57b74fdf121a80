/*
 * Answers the two order-history requests by filtering the reference data and building JSON from
 * it. body() reads the id and limit from the request and hands over to lastOrders() or
 * onlineOrders(); both take their orders from ordersOfHcp() and differ in which of them they send
 * and with what prefix. Nothing is stored between calls, and the data is only read.
 */
#include "HcpServices.h"

#include <QJsonDocument>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace devserver {

namespace {

// The text of a request value: a text, or the digits of a number.
QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toInteger());
    return {};
}

// Several entries of data.hcps can share one id, and orders refer to an entry by index, so the
// matching indexes are collected first. The pointers returned lead into data.orders and hold only
// while that list is unchanged.
QList<const ReferenceData::Order*> ordersOfHcp(const ReferenceData& data, const QString& hcpId)
{
    QSet<int> addresses;
    for (int i = 0; i < data.hcps.size(); ++i) {
        // An empty id matches no entry, so a request without one gets an empty list.
        if (!hcpId.isEmpty() && data.hcps.at(i).id == hcpId)
            addresses.insert(i);
    }
    QList<const ReferenceData::Order*> orders;
    for (const ReferenceData::Order& order : data.orders) {
        if (addresses.contains(order.hcpIndex))
            orders.append(&order);
    }
    // Newest first; the pattern sorts as text.
    std::stable_sort(orders.begin(), orders.end(),
                     [](const ReferenceData::Order* a, const ReferenceData::Order* b) {
                         // The first 19 characters are "yyyy-MM-ddTHH:mm:ss"; orders of the same
                         // second keep the order they have in the data.
                         return a->created.left(19) > b->created.left(19);
                     });
    return orders;
}

QJsonObject orderJson(const ReferenceData& data, const ReferenceData::Order& order,
                      const QString& prefix)
{
    QJsonArray lines;
    for (const ReferenceData::Line& line : order.lines) {
        const ReferenceData::Product* product = data.product(line.productId);
        lines.append(QJsonObject{
            {u"ProductId"_s, line.productId},
            {u"Stored_Product_Name"_s, product ? product->name : QString()},
            {u"Stored_Product_Description"_s, product ? product->description : QString()},
            {u"quantityordered"_s, line.quantity},
        });
    }
    const ReferenceData::Hcp* hcp =
        order.hcpIndex < data.hcps.size() ? &data.hcps.at(order.hcpIndex) : nullptr;
    return QJsonObject{
        {u"orderId"_s, order.orderId},
        {u"refprefix"_s, prefix},
        {u"reference"_s, order.reference},
        {u"status"_s, order.status},
        // Whole seconds: the pattern the application reads.
        {u"datecreated"_s, order.created.left(19)},
        {u"shipping_addressid"_s, hcp ? hcp->address.addressId : QString()},
        {u"orderLineItems"_s, lines},
    };
}

} // namespace

QStringList HcpServices::servicePaths()
{
    return {QLatin1String(lastOrdersPath), QLatin1String(onlineOrdersPath)};
}

QByteArray HcpServices::body(const QString& path, const QByteArray& requestBody,
                             const ReferenceData& data)
{
    // Text that is no JSON object gives an empty request, hence no id and the reply [].
    const QJsonObject request = QJsonDocument::fromJson(requestBody).object();
    const QString hcpId = textOf(request.value("hcpId"_L1));
    if (path == QLatin1String(lastOrdersPath)) {
        // A missing, unreadable or negative limit becomes 0, which lastOrders() takes as no limit.
        const int limit = textOf(request.value("limit"_L1)).toInt();
        return QJsonDocument(lastOrders(data, hcpId, qMax(0, limit)))
            .toJson(QJsonDocument::Compact);
    }
    return QJsonDocument(onlineOrders(data, hcpId)).toJson(QJsonDocument::Compact);
}

QJsonArray HcpServices::lastOrders(const ReferenceData& data, const QString& hcpId, int limit)
{
    QJsonArray array;
    for (const ReferenceData::Order* order : ordersOfHcp(data, hcpId)) {
        if (limit > 0 && array.size() >= limit)
            break;
        array.append(orderJson(data, *order, order->refprefix));
    }
    return array;
}

QJsonArray HcpServices::onlineOrders(const ReferenceData& data, const QString& hcpId)
{
    QJsonArray array;
    const QList<const ReferenceData::Order*> orders = ordersOfHcp(data, hcpId);
    // Five orders give those at indexes 1 and 3; a single order gives none.
    for (qsizetype i = 1; i < orders.size(); i += 2)
        array.append(orderJson(data, *orders.at(i), u"POL"_s));
    return array;
}

} // namespace devserver
