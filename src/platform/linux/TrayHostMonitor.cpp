#include "platform/linux/TrayHostMonitor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kWatcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

QNativeInterface::QX11Application* x11()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display() && x11->connection() ? x11 : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Adds `mask` to the events this connection takes from `window`, keeping the others (Qt's
// own on the root window among them). Checked, so a window that is already gone costs no
// error on Qt's connection; false then.
bool listen(xcb_connection_t* connection, xcb_window_t window, quint32 mask)
{
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return false;
    const quint32 wanted = attributes->your_event_mask | mask;
    const bool missing = wanted != attributes->your_event_mask;
    std::free(attributes);
    if (!missing)
        return true;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &wanted));
    const bool listening = error == nullptr;
    std::free(error);
    return listening;
}
} // namespace

TrayHostMonitor::TrayHostMonitor(QDBusConnection sessionBus, QObject* parent)
    : TrayHost(parent), m_bus(std::move(sessionBus))
{
    if (m_bus.isConnected()) {
        const QString service = QString::fromLatin1(kWatcherService);
        auto* owner = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    if (!newOwner.isEmpty()) {
                        askWatcher();
                        return;
                    }
                    ++m_questions;
                    m_statusNotifierHost = false;
                    update();
                });
        for (const char* member : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
            m_bus.connect(service, kWatcherPath, kWatcherInterface, QString::fromLatin1(member), this,
                          SLOT(askWatcher()));
        }
        askWatcher();
    }
    if (QNativeInterface::QX11Application* x = x11()) {
        xcb_connection_t* connection = x->connection();
        m_traySelection =
            atom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(x->display())));
        m_managerAtom = atom(connection, "MANAGER");
        // A tray manager that starts announces itself to the root window's structure
        // listeners.
        listen(connection, xcb_window_t(DefaultRootWindow(x->display())), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        QCoreApplication::instance()->installNativeEventFilter(this);
        watchXTray(xTrayOwner());
    }
}

TrayHostMonitor::~TrayHostMonitor()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void TrayHostMonitor::askWatcher()
{
    // A watcher alone shows nothing: a host (the panel that draws the icons) must have
    // registered with it. This is what Qt asks before it uses the D-Bus tray.
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService), kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Only a watcher that runs is asked; none is started for us.
    get.setAutoStartService(false);
    const quint64 question = ++m_questions;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, question](QDBusPendingCallWatcher* answered) { watcherAnswered(answered, question); });
}

void TrayHostMonitor::watcherAnswered(QDBusPendingCallWatcher* call, quint64 question)
{
    call->deleteLater();
    if (question != m_questions)
        return;
    const QDBusPendingReply<QDBusVariant> reply = *call;
    m_statusNotifierHost = !reply.isError() && reply.value().variant().toBool();
    update();
}

quint32 TrayHostMonitor::xTrayOwner() const
{
    QNativeInterface::QX11Application* x = x11();
    if (!x || !m_traySelection)
        return XCB_NONE;
    xcb_connection_t* connection = x->connection();
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, m_traySelection), nullptr);
    const xcb_window_t window = owner ? owner->owner : XCB_NONE;
    std::free(owner);
    return window;
}

void TrayHostMonitor::watchXTray(quint32 window)
{
    QNativeInterface::QX11Application* x = x11();
    // A window that ended before it could be listened to would never tell its end: the
    // tray is whoever owns the selection now. Each try that fails found a window gone, so
    // a few suffice; a manager that comes later announces itself.
    for (int tries = 0; x && window != XCB_NONE && window != m_xTray; ++tries) {
        if (listen(x->connection(), window, XCB_EVENT_MASK_STRUCTURE_NOTIFY))
            break;
        window = tries < 3 ? xTrayOwner() : XCB_NONE;
    }
    m_xTray = window;
    update();
}

bool TrayHostMonitor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_traySelection || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto* announced = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // data: time, the selection, the manager's window.
        if (announced->type == m_managerAtom && announced->format == 32 &&
            announced->data.data32[1] == m_traySelection)
            watchXTray(announced->data.data32[2]);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // Another manager may have taken the selection over already.
        if (m_xTray && reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_xTray)
            watchXTray(xTrayOwner());
        break;
    default:
        break;
    }
    return false;
}

void TrayHostMonitor::update()
{
    const bool xTray = m_xTray != 0;
    if (m_statusNotifierHost == m_toldStatusNotifier && xTray == m_toldXTray)
        return;
    m_toldStatusNotifier = m_statusNotifierHost;
    m_toldXTray = xTray;
    const Kind kind = m_statusNotifierHost ? Kind::statusNotifier : xTray ? Kind::xembed : Kind::none;
    const bool kindChanged = kind != m_kind;
    m_kind = kind;
    // Out of the event being handled: whoever listens may make a tray icon at once, with
    // calls of its own on the bus or the X connection.
    QMetaObject::invokeMethod(
        this,
        [this, kind, kindChanged] {
            if (kindChanged)
                Q_EMIT this->kindChanged(kind);
            Q_EMIT hostsChanged();
        },
        Qt::QueuedConnection);
}

bool TrayHostMonitor::hasHost(Kind kind) const
{
    switch (kind) {
    case Kind::statusNotifier:
        return m_toldStatusNotifier;
    case Kind::xembed:
        return m_toldXTray;
    case Kind::none:
        return !m_toldStatusNotifier && !m_toldXTray;
    }
    return false;
}
