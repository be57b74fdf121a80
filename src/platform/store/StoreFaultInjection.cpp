#include "platform/store/StoreFaultInjection.h"

namespace {
// The store is used on the main thread only, so plain counters do.
int g_write = 0;
int g_read = 0;
int g_commit = 0;
int g_commitRun = 0;

bool consume(int& counter)
{
    if (counter <= 0)
        return false;
    return --counter == 0;
}
} // namespace

void StoreFaultInjection::failNthWrite(int n)
{
    g_write = n;
}

void StoreFaultInjection::failNthRead(int n)
{
    g_read = n;
}

void StoreFaultInjection::failNthCommit(int n)
{
    g_commit = n;
}

void StoreFaultInjection::failNextCommits(int count)
{
    g_commitRun = count;
}

void StoreFaultInjection::reset()
{
    g_commitRun = 0;
    g_write = 0;
    g_read = 0;
    g_commit = 0;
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
    if (g_commitRun > 0) {
        --g_commitRun;
        return true;
    }
    return consume(g_commit);
}
