#pragma once

#include "ReferenceData.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace devserver {

// The report services of a signed-in representative, read from the generator's data (which
// takes in the orders the application sends): usage by product, the team by territory, the order
// lines of a list of products; and the figures the dashboard and the territory allocation
// report read in the allocation reply. The data holds the cases the application's rules are
// tested with:
// - usage: products in the order they were first ordered (not by name), one without months,
//   one whose current-allocation values are null;
// - team: names in both letter cases, two members of the same name, a member without phone,
//   a territory without members;
// - order lines: dates year first, quantities as numbers, some postal codes null, facility
//   names that differ only in letter case; at most lineLimit lines (the large set has more);
// - allocations: a fractional percentage used, zero and negative remaining amounts, a zero, a
//   negative and a null maximum per order, HasAvailableInventory as true, false, 1 and "true",
//   a territory without allocations and one whose name differs from another only in case;
// - inventory: a lot with nothing left and one overdrawn.
class ReportServices
{
public:
    static constexpr int lineLimit = 5000;

    static QStringList servicePaths();
    static bool isReportService(const QString& path);

    // The reply body of a report service (compact JSON); requestBody is what the application
    // posted.
    static QByteArray body(const QString& path, const ReferenceData& data,
                           const QByteArray& requestBody);

    // The orders the application sent are among the data's orders once accepted.
    static QJsonArray usage(const ReferenceData& data);
    static QJsonArray team(const ReferenceData& data);
    // The lines of the products named in the body's "prodId" (ids joined by ",").
    static QJsonArray orderDetails(const ReferenceData& data, const QByteArray& requestBody);

    // Adds the report figures to one allocation entry of the allocation reply (index: the
    // entry's position among all allocations).
    static void addAllocationFigures(QJsonObject& entry,
                                     const ReferenceData::Allocation& allocation, int index);
    // The quantity on hand the inventory reply gives a lot: the third lot has none left, the
    // fourth is overdrawn.
    static int lotQuantity(const ReferenceData::Lot& lot, int index);
    // Appends the territories without allocations and with a name of another case.
    static void appendReportTerritories(QJsonArray& territories, const ReferenceData& data);
};

} // namespace devserver
