/*
 * Turns server replies into the row maps of the Home screen's table and keeps the rows last
 * loaded. applyReply() ties the steps together: it judges the result, has allocationRows() or
 * inventoryRows() build fresh rows, decides whether to replace, keep or drop the old ones, and
 * sorts what remains. The segment is stored with the rows and the two must change together,
 * because a failed load compares segments to decide whether old rows may stay.
 */
#include "dashboard/DashboardRows.h"

#include "net/JsonReply.h"
#include "net/ScreenRoutines.h"
#include "platform/foundation/ValueText.h"
#include "sync/AllocationKeyTable.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QVariant kZero = u"0"_s;

// A value from the server as the row keeps it: as sent, "0" when missing or null.
QVariant kept(const QJsonValue& value)
{
    return ScreenRoutines::stringOrEmptyString(value.toVariant(), kZero);
}

// A missing key or a value without a text form sorts as empty text. The comparison is on text, so
// "10" comes before "9".
QString sortText(const QVariantMap& row, const QString& key)
{
    return ValueText::variantText(row.value(key)).value_or(QString());
}

// Carries the same keys as a content row. Name is empty text rather than "0" so that sorting puts
// the heading ahead of its products, whose missing names become "0".
QVariantMap allocationHeading(const QJsonValue& name)
{
    return {
        {u"Row_Type"_s, u"Header"_s},
        {u"territory_name"_s, kept(name)},
        {u"Name"_s, QString()},
        {u"used_allocation"_s, kZero},
        {u"percentage_used"_s, kZero},
        {u"avail_allocation"_s, kZero},
        {u"avail_inventory"_s, kZero},
        {u"lowlevel_inventory"_s, kZero},
        {u"has_available_inv"_s, u"NO"_s},
        {u"max_to_order"_s, kZero},
    };
}

QVariantMap allocationRow(const QJsonValue& name, const QJsonObject& allocation)
{
    return {
        {u"Row_Type"_s, u"Content"_s},
        {u"territory_name"_s, kept(name)},
        {u"Name"_s, kept(allocation.value("ProductName"_L1))},
        {u"used_allocation"_s, kept(allocation.value("QuantityUsed"_L1))},
        {u"percentage_used"_s, kept(allocation.value("PercentageUsed"_L1))},
        {u"avail_allocation"_s, kept(allocation.value("AvailableAllocation"_L1))},
        {u"avail_inventory"_s, kept(allocation.value("AvailableInventory"_L1))},
        {u"lowlevel_inventory"_s, kept(allocation.value("LowLevelQuantity"_L1))},
        {u"has_available_inv"_s, kept(allocation.value("HasAvailableInventory"_L1))},
        {u"max_to_order"_s, kept(allocation.value("OrderMax"_L1))},
    };
}

} // namespace

bool DashboardRows::isAccepted(const NetworkResult& result)
{
    return JsonReply::judge(result).hasData();
}

// An empty list and no list differ: a non-empty object without Territories gives an empty list,
// which applyReply() takes as fresh rows, while nothing makes it fall back on the old ones.
std::optional<QList<QVariantMap>> DashboardRows::allocationRows(const QJsonValue& reply)
{
    if (!reply.isObject() || reply.toObject().isEmpty())
        return std::nullopt;
    QList<QVariantMap> rows;
    const QJsonValue territories = reply.toObject().value("Territories"_L1);
    for (const QJsonValue& territory : territories.toArray()) {
        if (!territory.isObject())
            continue;
        const QJsonObject entry = territory.toObject();
        const QJsonValue name = entry.value("Name"_L1);
        rows.append(allocationHeading(name));
        // The orderable items belong to this territory alone, so a product can be listed under one
        // territory and left out under another. The heading stays even if no product passes.
        const QJsonValue available = entry.value("AvailableOrderItems"_L1);
        for (const QJsonValue& allocation : entry.value("Allocations"_L1).toArray()) {
            if (!allocation.isObject())
                continue;
            const QJsonObject object = allocation.toObject();
            if (AllocationKeyTable::isOrderable(object.value("ProductId"_L1), available))
                rows.append(allocationRow(name, object));
        }
    }
    return rows;
}

std::optional<QList<QVariantMap>> DashboardRows::inventoryRows(const QJsonValue& reply)
{
    if (!reply.isArray())
        return std::nullopt;
    QList<QVariantMap> rows{{
        {u"Row_Type"_s, u"Header"_s},
        {u"Name"_s, QString()},
        {u"lot_number"_s, QString()},
        {u"virtual_inventory"_s, QString()},
    }};
    for (const QJsonValue& lot : reply.toArray()) {
        if (!lot.isObject())
            continue;
        const QJsonObject object = lot.toObject();
        rows.append({
            {u"Row_Type"_s, u"Content"_s},
            {u"Name"_s, kept(object.value("ProductName"_L1))},
            {u"lot_number"_s, kept(object.value("LotCode"_L1))},
            {u"virtual_inventory"_s, kept(object.value("QtyAvailable"_L1))},
        });
    }
    return rows;
}

// A heading and its products share territory_name, so the comparison of Name decides between them:
// "" comes before "Alpha", and "Alpha" before "beta".
void DashboardRows::sortAllocationRows(QList<QVariantMap>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const int territory =
            QString::compare(sortText(a, u"territory_name"_s), sortText(b, u"territory_name"_s),
                             Qt::CaseInsensitive);
        if (territory != 0)
            return territory < 0;
        return QString::compare(sortText(a, u"Name"_s), sortText(b, u"Name"_s),
                                Qt::CaseInsensitive) < 0;
    });
}

void DashboardRows::sortInventoryRows(QList<QVariantMap>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return QString::compare(sortText(a, u"Name"_s), sortText(b, u"Name"_s),
                                Qt::CaseInsensitive) < 0;
    });
}

// After allocations were loaded, a failed allocation load keeps them, while a failed inventory
// load finds Allocations != Inventory and empties both the rows and the segment.
void DashboardRows::applyReply(Segment segment, const NetworkResult& result)
{
    const JsonReply reply = JsonReply::judge(result);
    std::optional<QList<QVariantMap>> fresh;
    if (reply.hasData())
        fresh =
            segment == Allocations ? allocationRows(reply.value()) : inventoryRows(reply.value());
    if (fresh) {
        m_rows = std::move(*fresh);
        m_segment = segment;
    } else if (m_segment != segment) {
        m_rows.clear();
        m_segment.reset();
    }
    if (segment == Allocations)
        sortAllocationRows(m_rows);
    else
        sortInventoryRows(m_rows);
}

void DashboardRows::clear()
{
    m_rows.clear();
    m_segment.reset();
}
