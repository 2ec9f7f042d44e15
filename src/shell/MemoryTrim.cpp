/*
 * Runs heap trims and counts each one. soon() merges calls into one timer, and pages go back to
 * the system only under glibc.
 */
#include "shell/MemoryTrim.h"

#include <QCoreApplication>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
bool pending = false;
int trims = 0;
} // namespace

void MemoryTrim::soon()
{
    // Without an application object no timer could fire, so the call does nothing.
    if (pending || !QCoreApplication::instance())
        return;
    pending = true;
    QTimer::singleShot(kDelay, QCoreApplication::instance(), [] {
        pending = false;
        now();
    });
}

void MemoryTrim::now()
{
    ++trims;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int MemoryTrim::count()
{
    return trims;
}
