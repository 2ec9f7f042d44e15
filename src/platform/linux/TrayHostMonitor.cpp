#include "platform/linux/TrayHostMonitor.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");
// A watcher that does not answer within this long counts as having no host.
constexpr int kPropertyTimeoutMs = 1000;

QNativeInterface::QX11Application* x11()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display() && x11->connection() ? x11 : nullptr;
}
} // namespace

TrayHostMonitor::TrayHostMonitor(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus))
{
    if (m_bus.isConnected()) {
        const QString service = QString::fromLatin1(kWatcherService);
        m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayHostMonitor::changeSoon);
        for (const char* member : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            m_bus.connect(service, kWatcherPath, kWatcherInterface, QString::fromLatin1(member), this,
                          SLOT(onHostSignal()));
        }
    }
    if (x11())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

TrayHostMonitor::~TrayHostMonitor()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool TrayHostMonitor::isPresent()
{
    // Both are asked: an X tray found here is watched, so its going away is noticed.
    const bool xembed = xembedTrayPresent();
    return statusNotifierHostPresent() || xembed;
}

bool TrayHostMonitor::statusNotifierHostPresent() const
{
    if (!m_bus.isConnected() || !m_bus.interface()->isServiceRegistered(QString::fromLatin1(kWatcherService)))
        return false;
    // A watcher alone shows nothing: a host (the panel that draws the icons) must have
    // registered with it. This is what Qt asks before it uses the D-Bus tray.
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService), kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = m_bus.call(get, QDBus::Block, kPropertyTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool TrayHostMonitor::xembedTrayPresent()
{
    QNativeInterface::QX11Application* x = x11();
    if (!x)
        return false;
    xcb_connection_t* connection = x->connection();
    if (!m_traySelection) {
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(x->display()));
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
        if (!atom)
            return false;
        m_traySelection = atom->atom;
        std::free(atom);
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, m_traySelection), nullptr);
    const xcb_window_t window = owner ? owner->owner : XCB_NONE;
    std::free(owner);
    if (window != m_xTray && window != XCB_NONE) {
        // Told when the manager's window is destroyed; checked, so a window that is already
        // gone costs no error on Qt's connection.
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        std::free(xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask)));
    }
    m_xTray = window;
    return window != XCB_NONE;
}

bool TrayHostMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_xTray || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY)
        return false;
    if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window != m_xTray)
        return false;
    m_xTray = XCB_NONE;
    changeSoon();
    return false;
}

void TrayHostMonitor::onHostSignal()
{
    changeSoon();
}

void TrayHostMonitor::changeSoon()
{
    // Out of the event being handled: whoever listens asks again at once, with calls of
    // its own on the bus or the X connection.
    QTimer::singleShot(0, this, &TrayHostMonitor::changed);
}
