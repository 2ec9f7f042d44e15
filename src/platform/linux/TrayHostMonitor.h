#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

// Whether a tray host is there to show our icon: a StatusNotifierItem watcher on the
// session bus with a host registered, or, with Qt on xcb, an XEmbed tray manager owning
// the default screen's tray selection. Asked for, it answers without Qt: Qt decides once
// per process whether to use the D-Bus tray, so the icon must not be made before a host
// is there.
//
// changed() tells that the answer may have changed: when the watcher comes, goes or gets
// a host, and when the X tray manager found by the last question goes away. An X tray that
// appears is seen only when asked again; whoever waits for one asks from time to time.
class TrayHostMonitor final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    static constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";

    explicit TrayHostMonitor(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~TrayHostMonitor() override;

    // Not const: an X tray manager it finds is watched from then on.
    bool isPresent();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    // Named for QDBusConnection::connect.
    void onHostSignal();

private:
    bool statusNotifierHostPresent() const;
    bool xembedTrayPresent();
    void changeSoon();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    // The X tray manager's window while one is known (0: none).
    quint32 m_xTray = 0;
    quint32 m_traySelection = 0;
};
