/*
 * Reads one kill point from the environment and ends the process when execution gets there. Named
 * points are compared as text in reach, while store calls and requests are numbered by atomic
 * counters in count. Both end in the same kill function.
 */
#include "platform/foundation/TestKillPoint.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
struct Target
{
    QString point;    // the named point, without its occurrence
    qint64 nth = 1;   // which time it is reached
    int counted = -1; // Counted as int for "store#N" / "request#N", else -1
};

const Target& target()
{
    // Parsed once, on first use, so later changes to the environment have no effect.
    static const Target named = [] {
        Target t;
#ifdef KESTROVA_TEST_KILL_POINTS
        t.point = QString::fromUtf8(qgetenv(TestKillPoint::environmentKey));
#endif
        const qsizetype hash = t.point.lastIndexOf(QLatin1Char('#'));
        // "upload:accepted#2" becomes point "upload:accepted" with nth 2. A suffix that is not a
        // positive number stays part of the name.
        if (hash > 0) {
            bool ok = false;
            const qint64 nth = t.point.mid(hash + 1).toLongLong(&ok);
            if (ok && nth > 0) {
                t.nth = nth;
                t.point.truncate(hash);
            }
        }
        if (t.point == QLatin1String("store"))
            t.counted = int(TestKillPoint::Counted::StoreCall);
        else if (t.point == QLatin1String("request"))
            t.counted = int(TestKillPoint::Counted::Request);
        return t;
    }();
    return named;
}

std::atomic<bool> g_counting{true};
std::atomic<qint64> g_counts[2];

[[noreturn]] void kill(const QString& point, qint64 nth)
{
    std::fprintf(stderr, "killed at %s", qPrintable(point));
    if (nth > 1)
        std::fprintf(stderr, "#%lld", static_cast<long long>(nth));
    std::fprintf(stderr, "\n");
    // SIGKILL runs no exit handlers, so the message is flushed first.
    std::fflush(stderr);
    std::raise(SIGKILL);
    std::abort();
}
} // namespace

bool TestKillPoint::armed()
{
    return !target().point.isEmpty();
}

void TestKillPoint::reach(const QString& point)
{
    const Target& t = target();
    if (t.point.isEmpty() || point != t.point)
        return;
    if (t.nth > 1) {
        static QMutex mutex;
        // One counter is enough, as only the one named point gets this far.
        static qint64 reached = 0;
        QMutexLocker lock(&mutex);
        if (++reached < t.nth)
            return;
    }
    kill(point, t.nth);
}

void TestKillPoint::count(Counted what)
{
#ifdef KESTROVA_TEST_KILL_POINTS
    if (!g_counting.load(std::memory_order_relaxed))
        return;
    // The atomic increment gives each caller its own number, so just one thread can see n equal
    // nth.
    const qint64 n = ++g_counts[int(what)];
    const Target& t = target();
    if (t.counted == int(what) && n == t.nth)
        kill(t.point, t.nth);
#else
    Q_UNUSED(what);
#endif
}

void TestKillPoint::setCounting(bool on)
{
    g_counting.store(on);
}

qint64 TestKillPoint::counted(Counted what)
{
    return g_counts[int(what)].load();
}
