#pragma once

#include "platform/TrayHost.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>

class QDBusPendingCallWatcher;

// The tray host on this desktop: a StatusNotifierItem watcher on the session bus with a
// host registered (preferred, as Qt prefers it), or, with Qt on xcb, an XEmbed tray
// manager owning the screen's tray selection.
//
// Nothing is polled. The watcher's name owner and its host signals are followed on the
// bus, and its host property is asked without waiting, so a watcher that owns its name but
// never answers only counts as no host. An X tray manager announces itself with a MANAGER
// message on the root window, and its window's end is told by the X server.
class TrayHostMonitor final : public TrayHost, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";

    explicit TrayHostMonitor(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~TrayHostMonitor() override;

    Kind kind() const override { return m_kind; }
    bool hasHost(Kind kind) const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private Q_SLOTS:
    // Named for QDBusConnection::connect.
    void askWatcher();

private:
    void watcherAnswered(QDBusPendingCallWatcher* call, quint64 question);
    void watchXTray(quint32 window);
    quint32 xTrayOwner() const;
    void update();

    QDBusConnection m_bus;
    // Answers to an earlier question than the latest are stale.
    quint64 m_questions = 0;
    bool m_statusNotifierHost = false;
    // The X tray manager's window while one is known (0: none).
    quint32 m_xTray = 0;
    quint32 m_traySelection = 0;
    quint32 m_managerAtom = 0;
    Kind m_kind = Kind::none;
    // The hosts of each kind as last told.
    bool m_toldStatusNotifier = false;
    bool m_toldXTray = false;
};
