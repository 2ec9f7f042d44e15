/*
 * Sends a desktop notice per call as an asynchronous Notify call on the session bus, each one a
 * new notice since replaces_id is always 0. notice() builds the message and leaves the reply to a
 * watcher. Both failures, a bus that is not connected and an error reply, go through fail() to the
 * optional logger, and the caller hears of neither.
 */
#include "platform/linux/DBusDesktopNotifier.h"

#include "platform/linux/NoticeIcon.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <utility>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection sessionBus, Logger log, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)), m_log(std::move(log))
{
}

void DBusDesktopNotifier::notice(const QString& title, const QString& body)
{
    // Without a connected bus no call is sent at all; the notice is only traced and dropped.
    if (!m_bus.isConnected()) {
        fail(QStringLiteral("no session bus"));
        return;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("restbeacon"));
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Servers may read the body as markup; a path with "&" or "<" must show as written.
    const QString icon = NoticeIcon::forNotice(m_iconSource ? m_iconSource() : QString(), hints);
    // Notify's arguments in order: app name, replaces_id, icon, summary, body, actions (none),
    // hints, expire timeout (-1 leaves it to the server).
    message << QStringLiteral("Restbeacon") << uint(0) << icon << title << body.toHtmlEscaped()
            << QStringList() << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // The watcher is parented to this notifier, and deleteLater frees it once the call has
        // finished.
        call->deleteLater();
        const QDBusPendingReply<uint> reply = *call;
        // The server's returned id is not kept; only an error is traced.
        if (reply.isError())
            fail(reply.error().message());
    });
}

void DBusDesktopNotifier::fail(const QString& reason) const
{
    // Without a logger a failure is dropped without a trace.
    if (m_log)
        m_log(QStringLiteral("notice failed: ") + reason);
}
