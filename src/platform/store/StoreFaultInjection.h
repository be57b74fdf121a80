#pragma once

// Counters that make the Nth store write, read or commit from now fail the way an I/O error
// would, so tests can reach the failure paths (they run as root: permissions cannot do it).
class StoreFaultInjection
{
public:
    // n = 1: the next one fails; 0 switches the counter off.
    static void failNthWrite(int n);
    static void failNthRead(int n);
    static void failNthCommit(int n);
    // The Nth and every later one fail, until reset (a store that stays broken).
    static void failFromNthWrite(int n);
    static void failFromNthRead(int n);
    static void failFromNthCommit(int n);
    // The next count commits all fail (a store that stays broken for a while).
    static void failNextCommits(int count);
    static void reset();
    // How many failures were injected since the last reset.
    static int injected();

    // Called by the store before each operation; true when this one is to fail.
    static bool consumeWrite();
    static bool consumeRead();
    static bool consumeCommit();
};
