#pragma once

#include "ReferenceData.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace devserver {

// The HCP detail screen's services, answered from the representative's reference data: an
// HCP's last orders (newest first, at most the "limit" asked for), its last online (POL)
// orders, and the allocations of the territory of one ship-to address. Creation times are
// written "yyyy-MM-ddTHH:mm:ss", the pattern the screen reads.
class HcpServices
{
public:
    static constexpr const char* lastOrdersPath = "Services/GetOrdersByTerritoryId";
    static constexpr const char* onlineOrdersPath = "Services/GetLastPhysiciansOnlineOrders";
    static constexpr const char* allocationByHcpPath = "Services/GetAllocationByRepAndHcpId";

    static QStringList servicePaths();
    // The reply body for a request body of the application ({"hcpId": ..., "limit": ...}).
    static QByteArray body(const QString& path, const QByteArray& requestBody,
                           const ReferenceData& data);

    // The orders of every address of the HCP whose identity-manager id is hcpId; limit 0: all.
    static QJsonArray lastOrders(const ReferenceData& data, const QString& hcpId, int limit);
    // This back end has no online-ordering site: an HCP's online orders are every second one of
    // its orders, newest first (the second, the fourth, ...), sent with the prefix "POL".
    static QJsonArray onlineOrders(const ReferenceData& data, const QString& hcpId);
    // The allocation reply cut to the territory whose postal area holds the address's postal
    // code; no territory for an unknown address.
    static QJsonObject allocationByHcp(const ReferenceData& data, const QString& shipToAddressId);
};

} // namespace devserver
