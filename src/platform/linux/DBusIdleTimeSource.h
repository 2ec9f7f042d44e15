#pragma once

#include "platform/IdleTimeSource.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>

#include <functional>

class QDBusPendingCallWatcher;

// Idle seconds from the desktop over D-Bus, for sessions where we cannot watch input
// ourselves (Wayland): GNOME's idle monitor, else the freedesktop screen saver. Both
// report the time since any input, so mouse and keyboard read the same.
//
// Questions are asynchronous: each query sends one (unless one is on its way) and answers
// from the latest reply, aged by the time since it came. Nothing is asked before
// startWatching(), which sends the first question, nor between queries. When neither service answers the
// idle time is unknown; that is logged once, and the services are asked again a minute later.
class DBusIdleTimeSource final : public QObject, public IdleTimeSource {
    Q_OBJECT

public:
    using Logger = std::function<void(const QString&)>;

    explicit DBusIdleTimeSource(QDBusConnection sessionBus, Logger log = {}, QObject* parent = nullptr);

    std::optional<double> secondsSinceLastMouseMove() override { return query(); }
    std::optional<double> secondsSinceLastKeyPress() override { return query(); }
    void startWatching() override;
    // Asks the desktop once; unavailable when neither service answers.
    void checkAvailable(std::function<void(bool available)> answer) override;

private:
    enum class Service { mutter, screenSaver, none };

    std::optional<double> query();
    void ask();
    void answered(QDBusPendingCallWatcher* call);
    void giveUp();

    QDBusConnection m_bus;
    Logger m_log;
    Service m_service = Service::mutter;
    bool m_asking = false;
    bool m_reportedUnknown = false;
    std::function<void(bool)> m_availabilityAnswer;
    std::optional<double> m_idleSeconds; // the latest answer
    QElapsedTimer m_answeredAt;
    QElapsedTimer m_gaveUpAt;
};
