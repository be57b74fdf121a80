/*
 * Compares idle time with a limit strictly: at "15", 900 seconds is not yet expired, 901 is.
 */
#include "app/IdleExpiry.h"

#include "platform/foundation/ValueText.h"

bool IdleExpiry::isExpired(double idleSeconds, const QString& timeoutText)
{
    const qint64 limitMinutes = ValueText::integerValue(timeoutText);
    if (limitMinutes >= 1)
        return idleSeconds / 60.0 > static_cast<double>(limitMinutes);
    return idleSeconds > defaultLimitSeconds;
}
