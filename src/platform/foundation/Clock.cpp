/*
 * Gives out the time and the zone from two values shared by the whole process, each either fixed
 * or, while invalid, taken from the system. One mutex guards both, so they can be set and read
 * from different threads.
 */
#include "platform/foundation/Clock.h"

#include <QMutex>

namespace {
QMutex g_mutex;
QDateTime g_fixed; // invalid: the system clock
QTimeZone g_zone;  // invalid: the system zone
} // namespace

QDateTime Clock::now()
{
    QMutexLocker lock(&g_mutex);
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setNow(const QDateTime& fixed)
{
    QMutexLocker lock(&g_mutex);
    g_fixed = fixed;
}

void Clock::advance(qint64 milliseconds)
{
    QMutexLocker lock(&g_mutex);
    // Advancing a running clock first stops it at the present time; it then stands still until
    // moved again or returned to system time.
    if (!g_fixed.isValid())
        g_fixed = QDateTime::currentDateTime();
    g_fixed = g_fixed.addMSecs(milliseconds);
}

void Clock::useSystemTime()
{
    QMutexLocker lock(&g_mutex);
    g_fixed = QDateTime();
}

bool Clock::isFixed()
{
    QMutexLocker lock(&g_mutex);
    return g_fixed.isValid();
}

QTimeZone Clock::timeZone()
{
    QMutexLocker lock(&g_mutex);
    return g_zone.isValid() ? g_zone : QTimeZone::systemTimeZone();
}

void Clock::setTimeZone(const QTimeZone& zone)
{
    QMutexLocker lock(&g_mutex);
    g_zone = zone;
}

void Clock::useSystemTimeZone()
{
    QMutexLocker lock(&g_mutex);
    g_zone = QTimeZone();
}
