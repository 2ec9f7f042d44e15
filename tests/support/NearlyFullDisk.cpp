#include "NearlyFullDisk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The room left while a NearlyFullDisk lives; negative while none does.
std::atomic<off_t> g_room{-1};

ssize_t systemWrite(int file, const void* bytes, size_t count)
{
    return static_cast<ssize_t>(syscall(SYS_write, file, bytes, count));
}
} // namespace

// Defined in the program, this write() is the one every library in it calls.
extern "C" ssize_t write(int file, const void* bytes, size_t count)
{
    const off_t room = g_room.load();
    struct stat kind {};
    if (room < 0 || fstat(file, &kind) != 0 || !S_ISREG(kind.st_mode))
        return systemWrite(file, bytes, count);
    if (room == 0 && count > 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = systemWrite(file, bytes, std::min(count, static_cast<size_t>(room)));
    if (written > 0)
        g_room -= written;
    return written;
}

NearlyFullDisk::NearlyFullDisk(off_t bytesLeft)
{
    g_room = bytesLeft;
}

NearlyFullDisk::~NearlyFullDisk()
{
    g_room = -1;
}
