#include "sync/OrderDates.h"

#include "sync/JsonValues.h"

#include <QDateTime>

namespace {
constexpr qint64 g_msecsPerDay = 86400000;
constexpr qint64 g_julianDayOf1970 = 2440588;
} // namespace

OrderDates::OrderDates(QTimeZone zone)
    : m_zone(std::move(zone))
{}

std::optional<qint64> OrderDates::msecs(QByteArrayView utf8)
{
    QDate date;
    QTime time;
    if (!JsonValues::orderDateParts(utf8, date, time))
        return std::nullopt;
    auto offset = m_offsets.constFind(date.toJulianDay());
    if (offset == m_offsets.constEnd()) {
        // The same offset at the first and the last second of the day: the day has no change,
        // so every time of it is that far from UTC.
        const int first = QDateTime(date, QTime(0, 0), m_zone).offsetFromUtc();
        const int last = QDateTime(date, QTime(23, 59, 59), m_zone).offsetFromUtc();
        offset = m_offsets.insert(date.toJulianDay(),
                                  first == last ? std::optional<int>(first) : std::nullopt);
    }
    if (!offset.value()) {
        const QDateTime placed(date, time, m_zone);
        if (!placed.isValid())
            return std::nullopt;
        return placed.toMSecsSinceEpoch();
    }
    const qint64 local =
        (date.toJulianDay() - g_julianDayOf1970) * g_msecsPerDay + time.msecsSinceStartOfDay();
    return local - qint64(*offset.value()) * 1000;
}
