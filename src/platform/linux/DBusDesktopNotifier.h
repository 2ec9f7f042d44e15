#pragma once

#include "platform/DesktopNotifier.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

// Notices through the desktop's notification server (org.freedesktop.Notifications), each
// a new one (replaces_id 0). Without a server the notice is traced and dropped.
class DBusDesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT

public:
    using Logger = std::function<void(const QString&)>;
    // The notice's icon: an icon name of the desktop's theme, or a file:// address.
    using IconSource = std::function<QString()>;

    explicit DBusDesktopNotifier(QDBusConnection sessionBus, Logger log = {}, QObject* parent = nullptr);

    // Asked at each notice; without a source the notice names the installed icon "restbeacon".
    void setIconSource(IconSource source) { m_iconSource = std::move(source); }

    void notice(const QString& title, const QString& body) override;

private:
    void fail(const QString& reason) const;

    QDBusConnection m_bus;
    Logger m_log;
    IconSource m_iconSource;
};
