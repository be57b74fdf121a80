#pragma once

#include "platform/net/NetworkResult.h"

#include <QJsonValue>
#include <QList>
#include <QVariantMap>

#include <optional>

// The rows of the Home screen's product table and the rules of its two loaders: the
// representative's allocations by territory (segment 0) or the lots of the own sample
// inventory (segment 1). A row is a record of the keys ProductCell reads; values from the
// server stay as they came (number or text), a missing or null value becomes "0".
//
// The rows remember the segment they were loaded for: a load that brings no usable reply keeps
// them only when they belong to the same segment, so the table never shows allocation rows
// under the inventory columns (or the reverse).
class DashboardRows
{
public:
    enum Segment : unsigned { Allocations = 0, Inventory = 1 };

    // The loaders' test of a reply: no transport error, status 200, and a body that parses as
    // a JSON array or object with at least one element.
    static bool isAccepted(const NetworkResult& result);

    // The rows of an allocation reply: one heading per territory (by its Name), then its
    // allocations whose ProductId is among its AvailableOrderItems (same kind, same value).
    // Nothing when the reply is not an object with at least one key.
    static std::optional<QList<QVariantMap>> allocationRows(const QJsonValue& reply);
    // The rows of an inventory reply: the one heading, then a row per lot. Nothing when the
    // reply is not an array.
    static std::optional<QList<QVariantMap>> inventoryRows(const QJsonValue& reply);

    // By territory_name, then Name, ignoring case (a territory's heading first); stable.
    static void sortAllocationRows(QList<QVariantMap>& rows);
    // By Name, ignoring case (the heading first); stable.
    static void sortInventoryRows(QList<QVariantMap>& rows);

    // One load's outcome for the segment: the rows are replaced by a usable reply, kept when
    // they belong to this segment, emptied otherwise; then sorted.
    void applyReply(Segment segment, const NetworkResult& result);

    const QList<QVariantMap>& rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    std::optional<Segment> segment() const { return m_segment; }
    void clear();

private:
    QList<QVariantMap> m_rows;
    std::optional<Segment> m_segment;
};
