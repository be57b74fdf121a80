#pragma once

#include <QtGlobal>

// The disk writes of a file being written, started while it is still being written and waited
// for apart from its rename: a large data file then reaches the disk while the rest of it is
// made, and its wait for the disk can run beside other work.
class FileWriteback
{
public:
    // Starts writing this range of the open file to the disk and returns at once; does nothing
    // where the system offers no such start (the final wait then does all of it).
    static void start(int descriptor, qint64 offset, qint64 length);
    // Waits until the file's data is on the disk; false when the system reports a failure.
    static bool wait(int descriptor);
};
