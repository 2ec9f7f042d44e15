/*
 * Each idle read counts as one query and returns the preset value unchanged; setIdle() sets mouse
 * and key alike.
 */
#include "platform/fake/FakeIdleTimeSource.h"

std::optional<double> FakeIdleTimeSource::secondsSinceLastMouseMove()
{
    ++m_queries;
    return m_mouse;
}

std::optional<double> FakeIdleTimeSource::secondsSinceLastKeyPress()
{
    ++m_queries;
    return m_key;
}

void FakeIdleTimeSource::setIdle(std::optional<double> seconds)
{
    m_mouse = seconds;
    m_key = seconds;
}
