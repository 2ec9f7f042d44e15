#pragma once

#include <sys/types.h>

// Sets the process's file-creation mask while the object lives, as a user's login shell
// might have left it, and restores the earlier one afterwards.
class ScopedUmask final {
public:
    explicit ScopedUmask(mode_t mask);
    ~ScopedUmask();

    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_saved;
};
