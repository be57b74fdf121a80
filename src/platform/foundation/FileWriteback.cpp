/*
 * Hands written ranges to the disk early, ignoring failures there, and leaves the verdict to the
 * final wait.
 */
#include "platform/foundation/FileWriteback.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void FileWriteback::start(int descriptor, qint64 offset, qint64 length)
{
#if defined(__linux__)
    // To sync_file_range a length of 0 means up to the end of the file.
    if (descriptor >= 0 && length > 0)
        ::sync_file_range(descriptor, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(descriptor);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

bool FileWriteback::wait(int descriptor)
{
    if (descriptor < 0)
        return false;
    int result = 0;
    do {
        result = ::fdatasync(descriptor);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}
