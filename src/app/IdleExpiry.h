#pragma once

#include <QString>

// When an idle sign-in expires: after more than the client's limit in minutes, or after more
// than 900 seconds when no limit is known.
class IdleExpiry
{
public:
    static constexpr double defaultLimitSeconds = 900.0;

    // timeoutText is the client's limit in minutes as stored ("0", "", "15", "abc", "-3").
    static bool isExpired(double idleSeconds, const QString& timeoutText);
};
