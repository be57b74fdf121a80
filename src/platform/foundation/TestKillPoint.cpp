#include "platform/foundation/TestKillPoint.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>

namespace {
const QString& namedPoint()
{
    static const QString point = [] {
#ifdef KESTROVA_TEST_KILL_POINTS
        return QString::fromUtf8(qgetenv(TestKillPoint::environmentKey));
#else
        return QString();
#endif
    }();
    return point;
}
} // namespace

bool TestKillPoint::armed()
{
    return !namedPoint().isEmpty();
}

void TestKillPoint::reach(const QString& point)
{
    if (namedPoint().isEmpty() || point != namedPoint())
        return;
    std::fprintf(stderr, "killed at %s\n", qPrintable(point));
    std::fflush(stderr);
    std::raise(SIGKILL);
}
