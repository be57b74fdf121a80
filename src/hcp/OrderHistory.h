#pragma once

#include "platform/net/NetworkRequest.h"
#include "platform/net/NetworkResult.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QStringList>
#include <QTimeZone>

// An HCP's order histories on the detail screen: the last orders (at most five asked for) and
// the last online (POL) orders, each reply turned into the rows the screen shows. An order row
// is ("TYPE1", prefix, reference, status localised, "MM-dd-yyyy", days since creation); each of
// its product lines follows as ("TYPE2", name, description, quantity). Every slot is a text.
class OrderHistory
{
public:
    enum class Kind { Orders, PolOrders };
    enum class Outcome {
        Rows,         // the reply's orders (possibly none that could be read)
        NoData,       // no reply, a status other than 200, an empty reply, or not an array
        EndedSession, // 200 with a body that is not JSON: the session has ended
    };
    struct Result
    {
        Outcome outcome = Outcome::NoData;
        QList<QStringList> rows;
    };

    static constexpr const char* ordersPath = "Services/GetOrdersByTerritoryId";
    static constexpr const char* polOrdersPath = "Services/GetLastPhysiciansOnlineOrders";
    static constexpr const char* orderLimit = "5";
    // The creation time as the server writes it, read in the device's time zone.
    static constexpr const char* createdPattern = "yyyy-MM-dd'T'HH:mm:ss";
    static constexpr const char* shownDatePattern = "MM-dd-yyyy";

    static QString servicePath(Kind kind);
    // {"hcpId": the HCP's identity-manager id, "limit": "5"} (no limit for the POL orders).
    static QByteArray requestBody(Kind kind, const QString& identityManagerId);
    static NetworkRequest request(Kind kind, const QString& baseUrl,
                                  const QString& identityManagerId);

    static Result judge(const NetworkResult& result, const QDateTime& now, const QTimeZone& zone);
    // The rows of a reply's orders: elements that are not objects are left out, and so are
    // product lines that are not objects; a missing or non-array line list means no lines.
    static QList<QStringList> rowsFromOrders(const QJsonArray& orders, const QDateTime& now,
                                             const QTimeZone& zone);
    // The creation time, or an invalid time when the text does not read with the pattern.
    static QDateTime createdTime(const QString& text, const QTimeZone& zone);
    // |trunc((created - now) / 1 day)|: 36 hours either way is 1.
    static qint64 daysBetween(const QDateTime& now, const QDateTime& created);
};
