#pragma once

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <optional>

// The open session's work part, counted as the store counts its row once it closes: the time
// from its start with the user's pauses left out, plus the seconds the earlier rows of its
// work period dropped (each row holds whole minutes), at most the row's length less what
// those rows hold. Times are milliseconds on the work countdown's clock, which follows a wall
// clock set back; the start is also kept as the instant the row was written with.
class OpenWorkPart final {
public:
    OpenWorkPart(const QDateTime& begun, qint64 begunMs, qint64 rowMinutes);

    const QDateTime& begun() const { return m_begun; }
    qint64 begunMs() const { return m_begunMs; }
    // The row's work length, the most the store counts for it.
    void setRowMinutes(qint64 minutes) { m_rowMinutes = minutes; }
    // Seconds of its work period worked before it began, in rows of an earlier run.
    void setWorkedBefore(qint64 seconds) { m_workedBefore = seconds; }
    // The row's start moved on to `begun` (never back): what came before is out of it.
    void startNoEarlierThan(const QDateTime& begun, qint64 begunMs);
    void pause(qint64 atMs);
    void resume(qint64 atMs);
    // The pause under way, if any, was none after all.
    void dropOpenPause();
    // The wall clock was set back by `ms`: what is kept moves back with it.
    void moveBack(qint64 ms);

    // Seconds the row holds at `atMs`; `periodRan`, when given, is what the work countdown
    // says of its period by then, which the row never exceeds.
    qint64 secondsAt(qint64 atMs, std::optional<qint64> periodRan = std::nullopt) const;
    // When (on the countdown's clock, after `atMs`) the minutes the row holds go up next, as
    // it runs on unpaused; nothing when they never do.
    std::optional<qint64> nextMinuteMs(qint64 atMs) const;
    // When (on the countdown's clock, at `atMs` or after) the row holds `seconds`, as it runs
    // on unpaused; nothing when it never does.
    std::optional<qint64> holdingMs(qint64 seconds, qint64 atMs) const;
    // What the work countdown must say of its period for the row to hold `seconds`.
    qint64 periodRanHolding(qint64 seconds) const { return seconds + heldBefore(); }
    // Where the row's work part ends when it closes at `closedAt` holding `seconds`: there,
    // when the store counts as many whole minutes for it so; else where it has held them.
    QDateTime endHolding(const QDateTime& closedAt, qint64 seconds) const;

private:
    struct Pause {
        qint64 fromMs = 0;
        std::optional<qint64> toMs;
    };
    // Seconds of the period the earlier rows hold: theirs in whole minutes.
    qint64 heldBefore() const { return m_workedBefore / 60 * 60; }
    // Seconds of the period the earlier rows dropped: this row's to hold.
    qint64 droppedBefore() const { return m_workedBefore - heldBefore(); }
    qint64 mostSeconds() const { return std::max<qint64>(m_rowMinutes * 60 - heldBefore(), 0); }
    // Milliseconds from the row's start to `atMs`, its pauses left out.
    qint64 openMsAt(qint64 atMs) const;

    QDateTime m_begun;
    qint64 m_begunMs = 0;
    qint64 m_rowMinutes = 0;
    qint64 m_workedBefore = 0;
    QList<Pause> m_pauses;
};
