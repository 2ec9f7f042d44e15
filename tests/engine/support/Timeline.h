#pragma once

#include "model/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What happened when, in whole seconds of virtual time since the world began, so a
// scenario can compare the whole run against the events it expects (and no others).
class Timeline final {
public:
    struct Event {
        qint64 second = 0;
        QString what;
        bool operator==(const Event&) const = default;
    };

    Timeline(const Clock& clock, QDateTime origin);

    void add(const QString& what);
    const QList<Event>& events() const { return m_events; }
    // The events from `second` on.
    QList<Event> since(qint64 second) const;
    // Only the texts, in order.
    QStringList texts() const;
    int count(const QString& what) const;
    void clear() { m_events.clear(); }

private:
    const Clock& m_clock;
    QDateTime m_origin;
    QList<Event> m_events;
};

// Lets QCOMPARE print an event list that differs.
char* toString(const Timeline::Event& event);
