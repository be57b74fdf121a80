#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QTimeZone>

#include <optional>

// Order dates ("yyyy-MM-dd'T'HH:mm:ss" in the device's zone, as JsonValues::orderDate reads
// them) as milliseconds since 1970-01-01 UTC, the form the store keeps dates in. Placing a
// local time in a zone is slow and an import places hundreds of thousands, so the zone's
// offset is found once per calendar day; on a day whose offset changes (a change to or from
// summer time) each time is placed on its own.
class OrderDates
{
public:
    explicit OrderDates(QTimeZone zone);

    const QTimeZone& zone() const { return m_zone; }
    // Nothing for a text that is not such a date.
    std::optional<qint64> msecs(QByteArrayView utf8);

private:
    QTimeZone m_zone;
    QHash<qint64, std::optional<int>> m_offsets; // by Julian day: seconds east of UTC, or none
};
