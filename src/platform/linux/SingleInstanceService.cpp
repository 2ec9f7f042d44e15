#include "platform/linux/SingleInstanceService.h"

#include "model/BuildInfo.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {
// How long one question may take, and the pause before a missing name is asked for again.
constexpr std::chrono::milliseconds kCallTimeout{5000};
constexpr std::chrono::milliseconds kRetryPause{100};
} // namespace

QString SingleInstanceService::serviceName(const BuildInfo& build)
{
    return build.bundleIdentifier;
}

SingleInstanceService::SingleInstanceService(QDBusConnection sessionBus, QString serviceName, QObject* parent)
    : RunningInstance(parent), m_bus(std::move(sessionBus)), m_serviceName(std::move(serviceName))
{
}

SingleInstanceService::~SingleInstanceService()
{
    if (!m_published)
        return;
    m_bus.unregisterService(m_serviceName);
    m_bus.unregisterObject(QString::fromLatin1(kPath));
}

bool SingleInstanceService::publish()
{
    if (m_published)
        return true;
    if (!m_bus.isConnected())
        return false;
    const QString path = QString::fromLatin1(kPath);
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots))
        return false;
    // In the queue rather than refused: a name another process holds at our start (an
    // older copy ending slowly, any program that took it) comes to us when it is let go.
    // Asked without waiting: the name is ours whenever the bus says so.
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << m_serviceName << uint(0);
    if (!m_bus.send(request)) {
        m_bus.unregisterObject(path);
        return false;
    }
    m_published = true;
    return true;
}

void SingleInstanceService::ShowPanel()
{
    Q_EMIT showPanelRequested();
}

bool SingleInstanceService::askToShowPanel(const QDBusConnection& sessionBus, const QString& serviceName,
                                           std::chrono::milliseconds patience)
{
    if (!sessionBus.isConnected())
        return false;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(serviceName, QString::fromLatin1(kPath),
                                           QString::fromLatin1(kInterface), QStringLiteral("ShowPanel"));
        const int timeout = int(std::max(kCallTimeout, patience).count());
        const QDBusMessage reply = sessionBus.call(call, QDBus::Block, timeout);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        if (QDBusError(reply).type() != QDBusError::ServiceUnknown || waited.elapsed() >= patience.count())
            return false;
        QThread::msleep(kRetryPause.count());
    }
}
