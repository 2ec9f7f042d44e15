/*
 * Tracks a bus name's owner from two sources, a watcher for owner changes and a one-off
 * asynchronous GetNameOwner query; both feed take(), which emits ownerChanged() only for the first
 * report or a real change.
 */
#include "platform/linux/BusNameOwner.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

BusNameOwner::BusNameOwner(QDBusConnection bus, QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
    // On a disconnected bus nothing is watched or asked, so ownerChanged() never fires and owner()
    // stays empty.
    if (!bus.isConnected())
        return;
    auto* watcher = new QDBusServiceWatcher(m_name, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                m_changeSeen = true;
                take(newOwner);
            });
    // Asking the bus who owns the name starts nothing.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << m_name;
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        // deleteLater because the watcher is still inside its own finished signal.
        call->deleteLater();
        const QDBusPendingReply<QString> reply = *call;
        // An error means no owner (or no answer from the bus, which is the same to us).
        if (!m_changeSeen)
            take(reply.isError() ? QString() : reply.value());
    });
}

QDBusMessage BusNameOwner::methodCall(const QString& path, const QString& interface,
                                      const QString& method) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_name, path, interface, method);
    call.setAutoStartService(false);
    return call;
}

void BusNameOwner::take(const QString& owner)
{
    // Repeats are dropped only after a first report, so an initial empty owner is still emitted
    // once.
    if (m_known && owner == m_owner)
        return;
    m_known = true;
    m_owner = owner;
    Q_EMIT ownerChanged(m_owner);
}
