/*
 * Picks the Qt platform plugin at startup and passes it to Qt as extra program arguments. The
 * constructor gathers the session type, QT_QPA_PLATFORM and an X server probe, and hands them to
 * decide(). It prints the warning decide() returns, then rebuilds the argument vector with
 * "-platform <plugin>" inserted. argc() and argv() expose that vector, whose added strings point
 * into this object's own members.
 */
#include "platform/linux/QtPlatformChoice.h"

#include "platform/linux/LinuxPlatform.h"

#include <QtGlobal>

#include <cstdio>

#include <xcb/xcb.h>

QtPlatformChoice::Decision QtPlatformChoice::decide(const QByteArray& userChoice, bool xServerReachable,
                                                    bool waylandSession)
{
    // Whitespace alone counts as unset, so "  " falls through to the probe, while "wayland"
    // returns an empty platform and no warning.
    if (!userChoice.trimmed().isEmpty())
        return {};
    if (xServerReachable)
        return {QByteArrayLiteral("xcb"), {}};
    if (waylandSession)
        return {{},
                QStringLiteral("Restbeacon: no X server (XWayland) answers on DISPLAY, so it draws as a "
                               "Wayland client: breaks show as ordinary windows, not above everything "
                               "on the chosen screens. Set QT_QPA_PLATFORM to choose yourself.")};
    return {{},
            QStringLiteral("Restbeacon: no X server answers on DISPLAY; Qt chooses how to draw. Set "
                           "QT_QPA_PLATFORM to choose yourself.")};
}

bool QtPlatformChoice::xServerReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // A null display name makes xcb read DISPLAY itself. xcb_connect returns an object even on
    // failure, which is why it is checked for an error and always disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

QtPlatformChoice::QtPlatformChoice(int argc, char* argv[])
{
    // Qt has chosen nothing yet: the session alone decides.
    const bool waylandSession = LinuxPlatform::backendFor(qEnvironmentVariable("XDG_SESSION_TYPE"),
                                                          !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
                                                          QString()) == LinuxPlatform::Backend::wayland;
    const QByteArray userChoice = qgetenv("QT_QPA_PLATFORM");
    // A user's own choice skips the probe: nothing to decide.
    const Decision decision =
        decide(userChoice, userChoice.trimmed().isEmpty() && xServerReachable(), waylandSession);
    if (!decision.warning.isEmpty())
        std::fprintf(stderr, "%s\n", decision.warning.toLocal8Bit().constData());
    m_platform = decision.platform;
    // Example: argv {"restbeacon", "--x"} with xcb chosen becomes {"restbeacon", "-platform",
    // "xcb", "--x"}, so argc is 4.
    m_argv.assign(argv, argv + argc);
    if (!m_platform.isEmpty()) {
        // Qt reads the arguments after the program's name.
        if (m_argv.empty())
            m_argv.push_back(m_programName.data());
        // Right after the name: a "-platform" the user gave comes later, and wins.
        m_argv.insert(m_argv.begin() + 1, {m_option.data(), m_platform.data()});
    }
    m_argc = int(m_argv.size());
    m_argv.push_back(nullptr);
}
