/*
 * Records test events stamped with whole seconds of virtual time since the origin, and offers
 * filters over them.
 */
#include "Timeline.h"

#include <QTest>

Timeline::Timeline(const Clock& clock, QDateTime origin) : m_clock(clock), m_origin(std::move(origin)) {}

void Timeline::add(const QString& what)
{
    // Integer division truncates toward zero, so 1999 ms after the origin is stamped 1 and 1500 ms
    // before it is stamped -1.
    m_events.append(Event{m_origin.msecsTo(m_clock.now()) / 1000, what});
}

QList<Timeline::Event> Timeline::since(qint64 second) const
{
    QList<Event> result;
    for (const Event& event : m_events) {
        // The bound is inclusive, so since(0) returns every event from the origin on.
        if (event.second >= second)
            result.append(event);
    }
    return result;
}

QStringList Timeline::texts() const
{
    QStringList result;
    for (const Event& event : m_events)
        result.append(event.what);
    return result;
}

int Timeline::count(const QString& what) const
{
    // Counts only exact text matches, so "overlay show(300)" does not match "overlay show(30)".
    return static_cast<int>(std::count_if(m_events.begin(), m_events.end(),
                                          [&what](const Event& event) { return event.what == what; }));
}

char* toString(const Timeline::Event& event)
{
    // QTest::toString allocates the text, and QCOMPARE frees it after printing the mismatch.
    return QTest::toString(QStringLiteral("%1s %2").arg(event.second).arg(event.what));
}
