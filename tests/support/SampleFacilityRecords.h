#pragma once

#include "reports/FacilityReport.h"

#include <QJsonArray>
#include <QList>

// Made-up order lines of the orders-by-facility report, as the report's reply sends them, and
// the records the report makes of them. The grid's screen test, its screenshot and the grid
// benchmark run the report's own FacilityGrid on these records.
class SampleFacilityRecords
{
public:
    // The elements of a report reply with this many order lines.
    static QJsonArray replyElements(int count);
    // The records of those elements, in the report's order.
    static QList<FacilityReport::Record> records(int count);
};
