#pragma once

#include <QByteArray>
#include <QString>

// Which Qt platform plugin the program draws with, chosen before the application object
// exists. Where an X server answers (XWayland on a Wayland desktop included) it is xcb:
// only an X11 window can ask to stay above everything, on the screen it names, and so
// hold the break curtain; as a native Wayland client the curtain would be an ordinary
// window. A platform the user set in QT_QPA_PLATFORM is left alone.
class QtPlatformChoice final {
public:
    QtPlatformChoice() = delete;

    struct Decision {
        // The plugin to ask Qt for; empty leaves the choice to the user or to Qt.
        QByteArray platform;
        // What to say on stderr, once; empty when there is nothing to say.
        QString warning;
    };

    // `userChoice` is QT_QPA_PLATFORM (empty when unset); `waylandSession` whether the
    // desktop is a Wayland one.
    static Decision decide(const QByteArray& userChoice, bool xServerReachable, bool waylandSession);

    // Whether the X server named by DISPLAY accepts a connection.
    static bool xServerReachable();

    // decide() for this process: sets QT_QPA_PLATFORM and writes the warning.
    static void applyBeforeApplication();
};
