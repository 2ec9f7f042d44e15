#pragma once

#include "platform/DevHookBus.h"

#include <QDBusConnection>

class QDBusMessage;
struct BuildInfo;

// Developer hooks as D-Bus signals on the session bus: interface "restbeacon.dev", member =
// the action, any object path, for example
//   dbus-send --session --type=signal / restbeacon.dev.confirmBreak
// Installed only in development builds; a release build connects nothing.
class DBusDevHookBus final : public DevHookBus {
    Q_OBJECT

public:
    static constexpr const char* kInterface = "restbeacon.dev";

    DBusDevHookBus(const BuildInfo& build, QDBusConnection sessionBus, QObject* parent = nullptr);

    bool isInstalled() const override { return m_installed; }

private Q_SLOTS:
    // Named for QDBusConnection::connect.
    void onHook(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
    bool m_installed = false;
};
