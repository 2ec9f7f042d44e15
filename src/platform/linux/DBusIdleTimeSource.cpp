/*
 * Estimates idle time by asking the desktop's idle monitor over the session bus without blocking,
 * trying Mutter first, then the freedesktop ScreenSaver, then giving up. query() sends a question
 * when none is pending and answers from the latest reply, aged by the time since it came.
 * answered() stores a good reply or moves to the next service. giveUp() clears the estimate,
 * settles a waiting availability check with false and logs once. A query at least 60 s after a
 * give-up starts again from Mutter.
 */
#include "platform/linux/DBusIdleTimeSource.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace {
constexpr qint64 kRetryAfterMs = 60'000;
}

DBusIdleTimeSource::DBusIdleTimeSource(QDBusConnection sessionBus, Logger log, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)), m_log(std::move(log))
{
}

void DBusIdleTimeSource::startWatching()
{
    // The first answer is on its way before the countdown's first question.
    if (!m_asking && m_service != Service::none)
        ask();
}

void DBusIdleTimeSource::checkAvailable(std::function<void(bool available)> answer)
{
    // Only one callback is kept, so a second check before an answer replaces the first.
    // std::exchange empties the member before the call, so each callback runs at most once.
    m_availabilityAnswer = std::move(answer);
    if (m_service == Service::none) {
        std::exchange(m_availabilityAnswer, {})(false);
        return;
    }
    if (!m_asking)
        ask();
}

std::optional<double> DBusIdleTimeSource::query()
{
    // For example, after a give-up at t=0, a query at t=30 s returns nullopt without asking; one
    // at t=61 s sets Mutter back and asks again.
    if (m_service == Service::none && m_gaveUpAt.isValid() && m_gaveUpAt.elapsed() >= kRetryAfterMs)
        m_service = Service::mutter;
    if (!m_asking && m_service != Service::none)
        ask();
    if (!m_idleSeconds)
        return std::nullopt;
    // For example, a reply of 4.5 s that came 2000 ms ago gives 6.5 s.
    return *m_idleSeconds + m_answeredAt.elapsed() / 1000.0;
}

void DBusIdleTimeSource::ask()
{
    QDBusMessage message;
    switch (m_service) {
    case Service::mutter:
        message = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                 QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                                 QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                                 QStringLiteral("GetIdletime"));
        break;
    case Service::screenSaver:
        message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
        break;
    case Service::none:
        return;
    }
    // A disconnected bus ends in giveUp, just like a service that does not answer.
    if (!m_bus.isConnected()) {
        giveUp();
        return;
    }
    // Keeps at most one question in flight; answered() clears it.
    m_asking = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DBusIdleTimeSource::answered);
}

void DBusIdleTimeSource::answered(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    m_asking = false;
    const QDBusMessage reply = call->reply();
    const QVariantList arguments = reply.arguments();
    if (reply.type() == QDBusMessage::ReplyMessage && arguments.size() == 1) {
        bool ok = false;
        const qulonglong value = arguments.first().toULongLong(&ok);
        if (ok) {
            // GNOME answers in milliseconds, the freedesktop screen saver in seconds.
            m_idleSeconds = m_service == Service::mutter ? value / 1000.0 : static_cast<double>(value);
            m_answeredAt.start();
            // Cleared so that a later give-up is logged again.
            m_reportedUnknown = false;
            if (m_availabilityAnswer)
                std::exchange(m_availabilityAnswer, {})(true);
            return;
        }
    }
    // A failed or malformed Mutter reply moves on to ScreenSaver at once; a ScreenSaver failure
    // gives up.
    if (m_service == Service::mutter) {
        m_service = Service::screenSaver;
        ask();
        return;
    }
    giveUp();
}

void DBusIdleTimeSource::giveUp()
{
    m_service = Service::none;
    // From now on queries return unknown rather than an old value that keeps growing.
    m_idleSeconds.reset();
    m_gaveUpAt.start();
    if (m_availabilityAnswer)
        std::exchange(m_availabilityAnswer, {})(false);
    if (!m_reportedUnknown && m_log) {
        m_reportedUnknown = true;
        m_log(QStringLiteral("idle time unknown: no idle monitor answers"));
    }
}
