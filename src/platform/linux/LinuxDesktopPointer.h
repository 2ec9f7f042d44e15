#pragma once

#include "platform/DesktopPointer.h"

#include <QList>
#include <QString>

class QDBusMessage;

// The pointer on Linux desktops. On X11 it is the cursor. On Wayland it is unknown, and the
// tray icon's place comes from the StatusNotifierItem's Activate(x, y), which the tray host
// sends with the click and Qt's tray icon drops: Qt D-Bus's spy hook, which runs on the main
// thread just before a method call reaches its object, reads it first. A Qt build without
// that hook leaves the place unknown, and the panel opens in the tray's corner.
class LinuxDesktopPointer final : public DesktopPointer {
public:
    using SpyHook = void (*)(const QDBusMessage&);
    using SpyHookInstaller = void (*)(SpyHook);

    // The object path where Qt's tray icon serves its StatusNotifierItem.
    static constexpr const char* kTrayItemPath = "/StatusNotifierItem";

    // Qt D-Bus's own installer of spy hooks; null where this Qt build does not export it.
    static SpyHookInstaller qtSpyHookInstaller();

    // `waylandSession`: whether the pointer is only seen over our own windows; `desktop`:
    // XDG_CURRENT_DESKTOP, which decides where the tray sits and what a click on it does;
    // `installer`: how the spy hook is installed (once each), only on Wayland where it is
    // needed. Use from the main thread, after the application object exists.
    LinuxDesktopPointer(bool waylandSession, QString desktop,
                        SpyHookInstaller installer = qtSpyHookInstaller());
    ~LinuxDesktopPointer() override;
    LinuxDesktopPointer(const LinuxDesktopPointer&) = delete;
    LinuxDesktopPointer& operator=(const LinuxDesktopPointer&) = delete;

    std::optional<QPoint> position() const override;
    std::optional<QPoint> takeTrayActivation() override;
    TrayCorner trayCorner() const override;
    bool trayClickOpensMenu() const override;
    // Whether the tray host's place for a click reaches us at all.
    bool hearsTrayActivations() const { return m_hearsActivations; }

    // Where the tray sits, and whether a click opens its menu, on a desktop named as in
    // XDG_CURRENT_DESKTOP ("ubuntu:GNOME", "KDE").
    static TrayCorner trayCornerFor(const QString& desktop);
    static bool clickOpensMenuOn(const QString& desktop);

private:
    static void spy(const QDBusMessage& call);

    bool m_waylandSession;
    QString m_desktop;
    bool m_hearsActivations = false;
    // One entry for each Activate not yet taken, oldest first: Qt delivers the calls after
    // the hook has seen them, possibly several at once.
    QList<std::optional<QPoint>> m_activations;
};
