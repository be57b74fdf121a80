#pragma once

#include <QString>

// Named points at which a test build ends its own process with SIGKILL, so tests can prove
// that work cut off at any moment leaves the stored data whole. The environment setting
// KESTROVA_KILL_AT names the one point, either the first time it is reached ("import:HCP:500")
// or the Nth time ("upload:accepted#2"); the counted points "store#N" and "request#N" stop the
// process before its Nth store call (each statement a store runs, BEGIN and COMMIT included)
// or before its Nth web call is sent. Release builds and processes without the setting never
// stop here.
class TestKillPoint
{
public:
    static constexpr const char* environmentKey = "KESTROVA_KILL_AT";

    enum class Counted { StoreCall, Request };

    // True when a point is named: callers build point names only then.
    static bool armed();
    // Ends the process at once when point is the named one (at its named occurrence).
    static void reach(const QString& point);
    // One more store call or web call; ends the process when it is the named one. Thread-safe.
    static void count(Counted what);

    // Counting of store calls and web calls, for a crash test's driver: off, nothing counts and
    // no counted point fires (the work before the scenario, such as the sign-in); on from the
    // start. The number counted so far lets a driver print how long its scenario is.
    static void setCounting(bool on);
    static qint64 counted(Counted what);
};
