/*
 * Builds the request for an HCP's orders or POL orders and turns the reply into flat rows of text.
 * The reply is judged first, and only a JSON array goes on to be read into rows, with the creation
 * time parsed for the date and the age. The current time and the time zone are passed in, so
 * nothing here reads the clock.
 */
#include "hcp/OrderHistory.h"

#include "net/JsonReply.h"
#include "net/ServiceRequest.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ValueText.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr qint64 msecsPerDay = 86400LL * 1000;

// The text of a scalar value as the server sent it; missing, null and nested values give the
// empty text.
QString textOf(const QJsonValue& value)
{
    if (value.isString() || value.isDouble() || value.isBool())
        return ValueText::jsonText(value).value_or(QString());
    return QString(u""_s);
}
} // namespace

QString OrderHistory::servicePath(Kind kind)
{
    return QLatin1String(kind == Kind::Orders ? ordersPath : polOrdersPath);
}

QByteArray OrderHistory::requestBody(Kind kind, const QString& identityManagerId)
{
    // A missing id is sent as the empty text.
    QJsonObject body{{u"hcpId"_s, identityManagerId.isNull() ? u""_s : identityManagerId}};
    if (kind == Kind::Orders)
        body.insert(u"limit"_s, QLatin1String(orderLimit));
    return ServiceRequest::jsonBody(body);
}

NetworkRequest OrderHistory::request(Kind kind, const QString& baseUrl,
                                     const QString& identityManagerId)
{
    return ServiceRequest::request(ServiceRequest::Variant::Json, baseUrl, servicePath(kind),
                                   requestBody(kind, identityManagerId));
}

OrderHistory::Result OrderHistory::judge(const NetworkResult& result, const QDateTime& now,
                                         const QTimeZone& zone)
{
    const JsonReply reply = JsonReply::judge(result);
    Result judged;
    switch (reply.outcome()) {
    case JsonReply::Outcome::EndedSession:
        judged.outcome = Outcome::EndedSession;
        return judged;
    case JsonReply::Outcome::NoReply:
    case JsonReply::Outcome::Empty:
        // The result still has its defaults here: NoData and no rows.
        return judged;
    case JsonReply::Outcome::Data:
        break;
    }
    // Only a list of orders is a history.
    if (!reply.value().isArray())
        return judged;
    // Set before the orders are read, so an empty array gives Rows with an empty list, not NoData.
    judged.outcome = Outcome::Rows;
    judged.rows = rowsFromOrders(reply.array(), now, zone);
    return judged;
}

QList<QStringList> OrderHistory::rowsFromOrders(const QJsonArray& orders, const QDateTime& now,
                                                const QTimeZone& zone)
{
    QList<QStringList> rows;
    // An order's row is added before those of its lines, so a TYPE2 row belongs to the nearest
    // TYPE1 row above it. The rows carry no other link, so sorting or filtering them one by one
    // would lose it.
    for (const QJsonValue& element : orders) {
        if (!element.isObject())
            continue;
        const QJsonObject order = element.toObject();
        const QDateTime created = createdTime(textOf(order.value("datecreated"_L1)), zone);
        const QString date =
            created.isValid() ? created.toString(QLatin1String(shownDatePattern)) : QString(u""_s);
        // An unreadable creation time gives an empty date and 0 days, so a 0 means a recent order
        // only when the date is filled.
        const qint64 days = created.isValid() ? daysBetween(now, created) : 0;
        rows.append({u"TYPE1"_s, textOf(order.value("refprefix"_L1)),
                     textOf(order.value("reference"_L1)),
                     localized(textOf(order.value("status"_L1))), date, ValueText::longText(days)});
        const QJsonValue lines = order.value("orderLineItems"_L1);
        if (!lines.isArray())
            continue;
        for (const QJsonValue& lineValue : lines.toArray()) {
            if (!lineValue.isObject())
                continue;
            const QJsonObject line = lineValue.toObject();
            rows.append({u"TYPE2"_s, textOf(line.value("Stored_Product_Name"_L1)),
                         textOf(line.value("Stored_Product_Description"_L1)),
                         textOf(line.value("quantityordered"_L1))});
        }
    }
    return rows;
}

QDateTime OrderHistory::createdTime(const QString& text, const QTimeZone& zone)
{
    // The whole text must match: "2024-03-05T10:00:00.5" or a date alone is not a creation time.
    const QDateTime parsed = QDateTime::fromString(text, QLatin1String(createdPattern));
    if (!parsed.isValid())
        return {};
    // The parsed date and time are taken as clock time in the given zone, without conversion:
    // "2024-03-05T10:00:00" becomes 10:00 there.
    return QDateTime(parsed.date(), parsed.time(), zone);
}

qint64 OrderHistory::daysBetween(const QDateTime& now, const QDateTime& created)
{
    // Integer division truncates toward zero, which is what the count needs.
    const qint64 days = now.msecsTo(created) / msecsPerDay;
    // For an order created 36 hours ago the difference is -129600000 ms, the division gives -1 and
    // the result is 1. Full 24-hour spans are counted, not calendar days: created at 23:00 and
    // read at 01:00 the next day gives 0.
    return days < 0 ? -days : days;
}
