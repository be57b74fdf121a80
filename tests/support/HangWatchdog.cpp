/*
 * Runs a second thread that sleeps on a condition variable until the destructor disarms it or the
 * limit passes; the destructor then joins the thread.
 */
#include "support/HangWatchdog.h"

#include <cstdio>
#include <cstdlib>

HangWatchdog::HangWatchdog(std::chrono::milliseconds limit, QString step)
{
    m_thread = std::thread([this, limit, step = std::move(step)] {
        std::unique_lock lock(m_mutex);
        // The predicate covers a disarm that comes before the wait begins, and spurious wake-ups.
        if (m_disarmed.wait_for(lock, limit, [this] { return m_done; }))
            return;
        std::fprintf(stderr, "FAIL!  : %s did not come back within %lld ms: the thread hangs\n",
                     qPrintable(step), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // _Exit runs no destructors or exit handlers, which might themselves wait for the hung
        // thread.
        std::_Exit(EXIT_FAILURE);
    });
}

HangWatchdog::~HangWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_disarmed.notify_all();
    m_thread.join();
}
