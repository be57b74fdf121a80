#pragma once

#include "reports/ReportRows.h"

#include <QJsonArray>

// The rows of the team report from the server's list of territories, in the server's order:
// a section per territory name and a row per member (type "TYPEM", territoryid, Name, Fax,
// Email, Phone as text).
class TeamReport
{
public:
    // Elements that are not objects are left out; Members that is not a list gives no rows.
    static ReportRows build(const QJsonArray& territories);
    // A section's order: by Name in plain character order (every capital before every small
    // letter), then by Phone ignoring case.
    static bool before(const ReportRows::Record& a, const ReportRows::Record& b);
};
