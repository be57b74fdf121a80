#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Ends the test process with a failure when a step has not come back within its time: a hang
// then fails its test at once instead of holding the run until the test's own time-out. Armed
// while it lives.
class HangWatchdog
{
public:
    HangWatchdog(std::chrono::milliseconds limit, QString step);
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_done = false;
    std::thread m_thread;
};
