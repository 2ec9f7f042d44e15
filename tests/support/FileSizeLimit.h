#pragma once

#include <sys/resource.h>

// Files written by this process may not grow beyond `bytes` while the object lives, as on
// a full disk: a write that would grow one fails with EFBIG instead of killing the process.
class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};
