#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Which Qt platform plugin the program draws with, chosen before the application object
// exists. Where an X server answers (XWayland on a Wayland desktop included) it is xcb:
// only an X11 window can ask to stay above everything, on the screen it names, and so
// hold the break curtain; as a native Wayland client the curtain would be an ordinary
// window. A platform the user set in QT_QPA_PLATFORM is left alone.
//
// The choice reaches Qt as "-platform" among the program's arguments, never through the
// environment: the programs Restbeacon opens (the browser, an image viewer, a file
// manager) inherit that, and on a Wayland desktop they would draw through XWayland too.
class QtPlatformChoice final {
public:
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

    // decide() for this process, whose arguments are `argc` and `argv`; writes the warning.
    QtPlatformChoice(int argc, char* argv[]);
    Q_DISABLE_COPY_MOVE(QtPlatformChoice)

    // The program's arguments with the choice added, for the application object, which
    // takes Qt's own out of them. Both live as long as this object.
    int& argc() { return m_argc; }
    char** argv() { return m_argv.data(); }

private:
    QByteArray m_programName = QByteArrayLiteral("restbeacon");
    QByteArray m_option = QByteArrayLiteral("-platform");
    QByteArray m_platform;
    // Null-terminated, as a program's arguments are.
    std::vector<char*> m_argv;
    int m_argc = 0;
};
