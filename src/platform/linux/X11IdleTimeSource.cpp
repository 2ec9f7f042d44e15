#include "platform/linux/X11IdleTimeSource.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>

namespace {
bool hasScreenSaverExtension(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    return XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
}

// The XInput opcode when the server speaks XInput 2.1 or later (raw events that reach
// us whatever other clients grab); -1 otherwise.
int rawEventOpcode(Display* display)
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return -1;
    int major = 2;
    int minor = 1;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 1))
        return -1;
    return opcode;
}

// Asks the server for raw pointer motion and key presses, or to stop sending them.
void selectRawEvents(Display* display, bool on)
{
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (on) {
        XISetMask(bits, XI_RawMotion);
        XISetMask(bits, XI_RawKeyPress);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
}
} // namespace

std::unique_ptr<X11IdleTimeSource> X11IdleTimeSource::open(const QByteArray& displayName)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    const bool screenSaver = hasScreenSaverExtension(display);
    const int opcode = rawEventOpcode(display);
    if (!screenSaver && opcode < 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11IdleTimeSource>(new X11IdleTimeSource(display, screenSaver, opcode));
}

X11IdleTimeSource::X11IdleTimeSource(_XDisplay* display, bool hasScreenSaver, int xinputOpcode)
    : m_display(display), m_hasScreenSaver(hasScreenSaver), m_xinputOpcode(xinputOpcode)
{
    m_clock.start();
    if (m_xinputOpcode >= 0) {
        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
        m_notifier->setEnabled(false);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11IdleTimeSource::readEvents);
    }
}

void X11IdleTimeSource::startWatching()
{
    if (m_xinputOpcode < 0 || m_watching)
        return;
    m_watching = true;
    // Input before this moment is known only from the screen saver's figure.
    m_lastMoveMs = -1;
    m_lastKeyMs = -1;
    m_idleAtStart = screenSaverIdle().value_or(0.0);
    m_clock.restart();
    selectRawEvents(m_display, true);
    m_notifier->setEnabled(true);
}

void X11IdleTimeSource::stopWatching()
{
    if (!m_watching)
        return;
    m_watching = false;
    m_notifier->setEnabled(false);
    selectRawEvents(m_display, false);
    drainEvents();
}

X11IdleTimeSource::~X11IdleTimeSource()
{
    delete m_notifier;
    XCloseDisplay(m_display);
}

std::optional<double> X11IdleTimeSource::secondsSinceLastMouseMove()
{
    if (!m_watching)
        return screenSaverIdle();
    readEvents();
    return sinceLast(m_lastMoveMs);
}

std::optional<double> X11IdleTimeSource::secondsSinceLastKeyPress()
{
    if (!m_watching)
        return screenSaverIdle();
    readEvents();
    return sinceLast(m_lastKeyMs);
}

// The screen saver's figure counts every kind of input, so neither kind can have been
// idle for less; it also covers input that came before watching began.
std::optional<double> X11IdleTimeSource::sinceLast(qint64 lastEventMs)
{
    const qint64 now = m_clock.elapsed();
    const double watched = lastEventMs >= 0 ? (now - lastEventMs) / 1000.0 : m_idleAtStart + now / 1000.0;
    const std::optional<double> anyInput = screenSaverIdle();
    return anyInput ? std::max(watched, *anyInput) : watched;
}

// Events are read here as well as when the socket wakes us, so a query never misses
// input that is already waiting on the connection.
void X11IdleTimeSource::readEvents()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xinputOpcode ||
            !XGetEventData(m_display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        if (cookie->evtype == XI_RawKeyPress) {
            m_lastKeyMs = m_clock.elapsed();
        } else if (cookie->evtype == XI_RawMotion) {
            // Valuators 0 and 1 are the pointer's axes; a wheel or a touchpad scroll moves
            // only the scroll valuators.
            const bool moved = raw->valuators.mask_len > 0 &&
                               (XIMaskIsSet(raw->valuators.mask, 0) || XIMaskIsSet(raw->valuators.mask, 1));
            if (moved)
                m_lastMoveMs = m_clock.elapsed();
        }
        XFreeEventData(m_display, cookie);
    }
}

// Events still queued after watching stopped are read and dropped, so the connection's
// buffer does not hold them until the next break.
void X11IdleTimeSource::drainEvents()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.xcookie.type == GenericEvent && XGetEventData(m_display, &event.xcookie))
            XFreeEventData(m_display, &event.xcookie);
    }
}

std::optional<double> X11IdleTimeSource::screenSaverIdle() const
{
    if (!m_hasScreenSaver)
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> seconds;
    if (XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info))
        seconds = info->idle / 1000.0;
    XFree(info);
    return seconds;
}
