#pragma once

#include <QDateTime>
#include <QTimeZone>

// The current time and the device's time zone. Tests fix or advance the time and set the zone.
class Clock
{
public:
    static QDateTime now();
    static void setNow(const QDateTime& fixed);
    static void advance(qint64 milliseconds);
    static void useSystemTime();
    static bool isFixed();

    static QTimeZone timeZone();
    static void setTimeZone(const QTimeZone& zone);
    static void useSystemTimeZone();
};
