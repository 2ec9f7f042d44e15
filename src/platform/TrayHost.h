#pragma once

#include <QObject>

// Whether a tray host is there to show the program's icon, and of which kind: a
// StatusNotifierItem host on the session bus, or an XEmbed tray on the X screen; both may
// be there at once. Known without asking and told when it changes, so waiting for a tray
// costs nothing; until the desktop has answered there is none.
class TrayHost : public QObject {
    Q_OBJECT

public:
    enum class Kind { none, xembed, statusNotifier };
    Q_ENUM(Kind)

    using QObject::QObject;
    ~TrayHost() override = default;

    // The kind a tray icon made now is made for, as Qt picks it: a StatusNotifierItem where
    // a watcher with a host is there, else XEmbed where an X tray is; none without either.
    virtual Kind kind() const = 0;
    // Whether a host of `kind` is there, whichever kind() prefers.
    virtual bool hasHost(Kind kind) const = 0;

Q_SIGNALS:
    void kindChanged(TrayHost::Kind kind);
    // A host of either kind came or went.
    void hostsChanged();
};
