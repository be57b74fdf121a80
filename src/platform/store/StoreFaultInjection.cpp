/*
 * Decides by countdown which store operations are to fail. Arming replaces a counter's whole
 * state, and each consume call moves it on by one operation, so the store must ask exactly once
 * per operation.
 */
#include "platform/store/StoreFaultInjection.h"

namespace {
// The store is used on the main thread only, so plain counters do.
struct Counter
{
    int countdown = 0;
    bool persistent = false;
    bool failing = false;
};
Counter g_write;
Counter g_read;
Counter g_commit;
int g_commitRun = 0;
int g_injected = 0;

void arm(Counter& counter, int n, bool persistent)
{
    counter = {n, persistent, false};
}

// Armed with 3, the countdown goes 2, 1, 0 and the third call fails. A one-shot counter then rests
// at 0, which means off; a persistent one sets failing and fails from there on.
bool consume(Counter& counter)
{
    if (counter.failing) {
        ++g_injected;
        return true;
    }
    if (counter.countdown <= 0 || --counter.countdown != 0)
        return false;
    counter.failing = counter.persistent;
    ++g_injected;
    return true;
}
} // namespace

void StoreFaultInjection::failNthWrite(int n)
{
    arm(g_write, n, false);
}

void StoreFaultInjection::failNthRead(int n)
{
    arm(g_read, n, false);
}

void StoreFaultInjection::failNthCommit(int n)
{
    arm(g_commit, n, false);
}

void StoreFaultInjection::failFromNthWrite(int n)
{
    arm(g_write, n, true);
}

void StoreFaultInjection::failFromNthRead(int n)
{
    arm(g_read, n, true);
}

void StoreFaultInjection::failFromNthCommit(int n)
{
    arm(g_commit, n, true);
}

void StoreFaultInjection::failNextCommits(int count)
{
    g_commitRun = count;
}

void StoreFaultInjection::reset()
{
    g_commitRun = 0;
    g_write = {};
    g_read = {};
    g_commit = {};
    g_injected = 0;
}

int StoreFaultInjection::injected()
{
    return g_injected;
}

bool StoreFaultInjection::consumeWrite()
{
    return consume(g_write);
}

bool StoreFaultInjection::consumeRead()
{
    return consume(g_read);
}

bool StoreFaultInjection::consumeCommit()
{
    // A run of failing commits goes first and leaves g_commit untouched, so its countdown resumes
    // only after the run.
    if (g_commitRun > 0) {
        --g_commitRun;
        ++g_injected;
        return true;
    }
    return consume(g_commit);
}
