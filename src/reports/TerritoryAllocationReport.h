#pragma once

#include "reports/ReportRows.h"

#include <QList>

#include <optional>

class Allocation;
class ManagedObjectContext;

// The rows of the territory allocation report from the stored Allocation rows, in the order
// they were stored: one section and one heading row per territory name (a name that comes back
// later adds neither again), then a product row per allocation with its total, used, remaining,
// percentage used and stock.
class TerritoryAllocationReport
{
public:
    static inline const QString headingType = QStringLiteral("TYPEH");
    static inline const QString productType = QStringLiteral("TYPEM");

    // The fields of a row, in the order of the cells' view tags 201/101, 202/102, 203/103,
    // 207/107, 204/104, 205/105.
    static QStringList fields();
    static int headingTag(int field) { return kHeadingTags[field]; }
    static int productTag(int field) { return kProductTags[field]; }

    static ReportRows build(const QList<Allocation>& allocations);
    // Every stored Allocation row, as stored; nothing when the store could not be read.
    static std::optional<ReportRows> fromStore(ManagedObjectContext& context);

    // A section's order: the heading first, then the products by name, ignoring case.
    static bool before(const ReportRows::Record& a, const ReportRows::Record& b);

private:
    static constexpr int kHeadingTags[] = {201, 202, 203, 207, 204, 205};
    static constexpr int kProductTags[] = {101, 102, 103, 107, 104, 105};
};
