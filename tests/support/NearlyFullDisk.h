#pragma once

#include <sys/types.h>

// While the object lives, the disk has `bytesLeft` bytes of room for this process's files: a
// write to a regular file takes what room is left and comes back short, and the next one
// fails with ENOSPC, as the kernel answers a write on a disk that fills during it. Writes to
// anything else (pipes, sockets, terminals) pass untouched. Done by standing in for the C
// library's write() in the test program, so the callers under test, Qt's included, meet the
// short write as they would on a real disk.
class NearlyFullDisk final {
public:
    explicit NearlyFullDisk(off_t bytesLeft);
    ~NearlyFullDisk();

    NearlyFullDisk(const NearlyFullDisk&) = delete;
    NearlyFullDisk& operator=(const NearlyFullDisk&) = delete;
};
