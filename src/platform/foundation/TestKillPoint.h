#pragma once

#include <QString>

// Named points at which a test build ends its own process with SIGKILL, so tests can prove
// that work cut off at any moment leaves the stored data whole. The environment setting
// KESTROVA_KILL_AT names the one point (for example "import:HCP:500"); release builds and
// processes without the setting never stop here.
class TestKillPoint
{
public:
    static constexpr const char* environmentKey = "KESTROVA_KILL_AT";

    // True when a point is named: callers build point names only then.
    static bool armed();
    // Ends the process at once when point is the named one.
    static void reach(const QString& point);
};
