#pragma once

#include "reports/ReportRows.h"

#include <QJsonArray>

// The rows of the usage report from the server's list of products: the products by name,
// ignoring case, each with its year-to-date row ("_Level1"), its current-allocation row
// ("_Level2") and a row per month ("_Level3"). Fields: type, territoryid (the product's name),
// YTD (the row's title) and YTDUsage (its figure), as text.
class UsageReport
{
public:
    static inline const QString level1 = QStringLiteral("_Level1");
    static inline const QString level2 = QStringLiteral("_Level2");
    static inline const QString level3 = QStringLiteral("_Level3");

    // Elements that are not objects are left out; a MonthUsage that is not a list gives no
    // month rows.
    static ReportRows build(const QJsonArray& products);
    // A section's order: by type, ignoring case; the months keep the server's order.
    static bool before(const ReportRows::Record& a, const ReportRows::Record& b);
};
