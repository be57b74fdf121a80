#pragma once

#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The pending-order list of the synchronisation screen: one section per order waiting for
// upload, with a header row, one row per line and a summary row. Plain texts, so tests read
// them without widgets.
class PendingOrderList
{
public:
    enum class RowKind { Header, Line, Summary };

    struct Row
    {
        RowKind kind = RowKind::Header;
        QString prototype; // "_orderListHDR", "_orderListDTL", "_orderListSUM"
        QString title;
        QString detail;
    };

    // The rows of one order's section (its lines in the order the store returns them).
    static QList<Row> rows(const ManagedObject& order, const QDateTime& now);
    static Row header(const ManagedObject& order);
    static Row line(const ManagedObject& line);
    static Row summary(const ManagedObject& order, const QDateTime& now);
    // Whole calendar days from created to now in the device's time zone.
    static qint64 daysOutstanding(const QDateTime& created, const QDateTime& now);
};
