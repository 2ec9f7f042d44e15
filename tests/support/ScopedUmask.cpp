/*
 * Restores on destruction the mask that umask() returned when the new one was set.
 */
#include "ScopedUmask.h"

#include <sys/stat.h>

ScopedUmask::ScopedUmask(mode_t mask) : m_saved(umask(mask)) {}

ScopedUmask::~ScopedUmask()
{
    umask(m_saved);
}
