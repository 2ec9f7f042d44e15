/*
 * Tracks the open row as a start plus a list of pauses, of which only the last can be open.
 * openMsAt takes the paused time out, and secondsAt turns the rest into stored seconds, adding the
 * seconds earlier rows dropped and applying the row's cap. holdingMs projects forward to when a
 * given count is reached.
 */
#include "engine/OpenWorkPart.h"

#include <algorithm>

OpenWorkPart::OpenWorkPart(const QDateTime& begun, qint64 begunMs, qint64 rowMinutes)
    : m_begun(begun), m_begunMs(begunMs), m_rowMinutes(rowMinutes)
{
}

void OpenWorkPart::startNoEarlierThan(const QDateTime& begun, qint64 begunMs)
{
    if (begunMs <= m_begunMs)
        return;
    m_begun = begun;
    m_begunMs = begunMs;
}

void OpenWorkPart::pause(qint64 atMs)
{
    // A pause while one is already open is ignored, which keeps only the last pause open.
    if (m_pauses.isEmpty() || m_pauses.last().toMs)
        m_pauses.append(Pause{atMs, std::nullopt});
}

void OpenWorkPart::resume(qint64 atMs)
{
    if (!m_pauses.isEmpty() && !m_pauses.last().toMs)
        m_pauses.last().toMs = std::max(atMs, m_pauses.last().fromMs);
}

void OpenWorkPart::dropOpenPause()
{
    if (!m_pauses.isEmpty() && !m_pauses.last().toMs)
        m_pauses.removeLast();
}

void OpenWorkPart::moveBack(qint64 ms)
{
    m_begunMs -= ms;
    for (Pause& pause : m_pauses) {
        pause.fromMs -= ms;
        if (pause.toMs)
            *pause.toMs -= ms;
    }
}

qint64 OpenWorkPart::openMsAt(qint64 atMs) const
{
    qint64 openMs = atMs - m_begunMs;
    for (const Pause& pause : m_pauses) {
        // Any part of a pause before the start (after startNoEarlierThan moved it on) or after
        // atMs is cut off; an open pause runs to atMs.
        const qint64 from = std::max(pause.fromMs, m_begunMs);
        const qint64 to = std::min(pause.toMs.value_or(atMs), atMs);
        if (to > from)
            openMs -= to - from;
    }
    return openMs;
}

qint64 OpenWorkPart::secondsAt(qint64 atMs, std::optional<qint64> periodRan) const
{
    const qint64 held = heldBefore();
    qint64 seconds = std::max<qint64>(openMsAt(atMs), 0) / 1000 + droppedBefore();
    if (periodRan)
        seconds = std::min(seconds, *periodRan - held);
    return std::clamp<qint64>(seconds, 0, mostSeconds());
}

std::optional<qint64> OpenWorkPart::nextMinuteMs(qint64 atMs) const
{
    // For example, 125 s held gives (2 + 1) * 60 = 180 s, the start of the third minute.
    return holdingMs((secondsAt(atMs) / 60 + 1) * 60, atMs);
}

std::optional<qint64> OpenWorkPart::holdingMs(qint64 seconds, qint64 atMs) const
{
    if (seconds > mostSeconds())
        return std::nullopt;
    if (secondsAt(atMs) >= seconds)
        return atMs;
    // While paused the count does not move, so no time can be promised.
    if (!m_pauses.isEmpty() && !m_pauses.last().toMs)
        return std::nullopt;
    // For example, a 180 s target with 20 s dropped and 100000 ms open so far gives atMs + 60000.
    return atMs + (seconds - droppedBefore()) * 1000 - openMsAt(atMs);
}

QDateTime OpenWorkPart::endHolding(const QDateTime& closedAt, qint64 seconds) const
{
    // The store counts a row's whole minutes between its start and its end, both written
    // to the second, at most its length.
    const qint64 storedMinutes =
        std::clamp<qint64>((closedAt.toSecsSinceEpoch() - m_begun.toSecsSinceEpoch()) / 60, 0, m_rowMinutes);
    // For example, a start at 10:00:00 closed at 10:05:30 holding 300 s is stored as 5 minutes,
    // which matches 300 / 60, so closedAt is kept.
    if (storedMinutes == seconds / 60)
        return closedAt;
    return m_begun.addSecs(seconds);
}
