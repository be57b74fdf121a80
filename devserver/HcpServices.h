#pragma once

#include "ReferenceData.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace devserver {

// The HCP detail screen's histories, answered from the representative's reference data (the
// orders accepted since included): an HCP's last orders (newest first, at most the "limit"
// asked for) and its last online (POL) orders. Creation times are written
// "yyyy-MM-ddTHH:mm:ss", the pattern the screen reads.
class HcpServices
{
public:
    static constexpr const char* lastOrdersPath = "Services/GetOrdersByTerritoryId";
    static constexpr const char* onlineOrdersPath = "Services/GetLastPhysiciansOnlineOrders";

    static QStringList servicePaths();
    // The reply body for a request body of the application ({"hcpId": ..., "limit": ...}).
    static QByteArray body(const QString& path, const QByteArray& requestBody,
                           const ReferenceData& data);

    // The orders of every address of the HCP whose identity-manager id is hcpId; limit 0: all.
    static QJsonArray lastOrders(const ReferenceData& data, const QString& hcpId, int limit);
    // This back end has no online-ordering site: an HCP's online orders are every second one of
    // its orders, newest first (the second, the fourth, ...), sent with the prefix "POL".
    static QJsonArray onlineOrders(const ReferenceData& data, const QString& hcpId);
};

} // namespace devserver
