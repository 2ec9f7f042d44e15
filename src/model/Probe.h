#pragma once

#include "model/BuildInfo.h"

#include <QString>

#include <concepts>
#include <utility>

class Clock;

// The developer trace log: development and test builds append one time-stamped line
// per traced event to a file in /tmp, so the break cycle can be followed from outside.
// Release builds write nothing and never build the message.
//
// The file sits in a world-writable directory, so it is opened without following a
// symbolic link and used only when it is a plain file of ours; anything else at that
// path switches tracing off for good.
class Probe final {
public:
    // Development builds (identifier ending in ".dev") and builds whose version text
    // contains "test" trace; the comparison is case-sensitive.
    static bool tracesFor(const BuildInfo& build);
    static QString defaultPath();

    // Without a clock the time stamps come from the system time.
    explicit Probe(const BuildInfo& build, QString path = defaultPath(), const Clock* clock = nullptr);

    // The process-wide log of this binary's build, at the default path.
    static Probe& shared();

    bool enabled() const { return m_enabled; }
    QString path() const { return m_path; }

    // `message` is only called when tracing is on; it may be costly.
    template <typename Message>
    requires std::invocable<Message> && std::convertible_to<std::invoke_result_t<Message>, QString>
    void log(Message&& message)
    {
        if (!m_enabled)
            return;
        const QString stamp = timestamp();
        append(QLatin1Char('[') + stamp + QLatin1String("] ") + QString(std::forward<Message>(message)()) +
               QLatin1Char('\n'));
    }

private:
    QString timestamp() const;
    void append(const QString& line);

    QString m_path;
    const Clock* m_clock;
    bool m_enabled;
};
