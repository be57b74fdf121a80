#pragma once

#include <atomic>

// Makes the Nth of a sequence of operations fail, so tests can reach a failure path without
// breaking the real component underneath. Zero means nothing fails.
class FaultCounter
{
public:
    // The nth call of shouldFail() from now answers true (n counts from 1); 0 disarms.
    void failNth(int n) { m_remaining.store(n); }

    bool shouldFail()
    {
        int current = m_remaining.load();
        while (current > 0) {
            if (m_remaining.compare_exchange_weak(current, current - 1))
                return current == 1;
        }
        return false;
    }

private:
    std::atomic<int> m_remaining{0};
};
