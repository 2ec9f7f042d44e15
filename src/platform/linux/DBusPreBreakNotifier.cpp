/*
 * Shows the pre-break notice on the notification server and keeps a single notice by reusing the
 * server's id. send() builds the content and either posts it at once or parks it in m_waiting
 * while a Notify call is pending. posted() records the returned id and then posts the parked
 * notice, so posts go strictly one at a time and each can replace the last. onNotificationClosed
 * forgets the id once our notice is closed. The permission checks only ask GetServerInformation
 * and count any non-error reply as a server being there.
 */
#include "platform/linux/DBusPreBreakNotifier.h"

#include "model/L.h"
#include "platform/linux/NoticeIcon.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>

#include <algorithm>
#include <limits>
#include <utility>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

QDBusMessage call(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}
} // namespace

DBusPreBreakNotifier::DBusPreBreakNotifier(QDBusConnection sessionBus, Logger log, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)), m_log(std::move(log))
{
    // Subscribed for the notifier's whole life; whether the connect succeeded is not checked.
    m_bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

DBusPreBreakNotifier::Content DBusPreBreakNotifier::content(qint64 secondsUntilBreak, bool isLong,
                                                            bool soundEnabled)
{
    // Clamped before narrowing so that a huge count cannot wrap; for example 3,000,000,000 becomes
    // INT_MAX.
    const int seconds = static_cast<int>(std::clamp<qint64>(
        secondsUntilBreak, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    Content content;
    content.title = L::preBreakNoticeTitle(L::formatBreakDuration(seconds), isLong);
    content.body =
        L::pick(QStringLiteral("💾 记得保存手头的工作，准备起身活动一下～ 🧘"),
                QStringLiteral("💾 Save your work and get ready to stretch 🧘"));
    content.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("restbeacon"));
    // Either way the server gets an explicit hint: a themed sound name when sound is on,
    // suppress-sound when it is off.
    if (soundEnabled)
        content.hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        content.hints.insert(QStringLiteral("suppress-sound"), true);
    return content;
}

void DBusPreBreakNotifier::send(qint64 secondsUntilBreak, bool isLong, bool soundEnabled)
{
    const Content notice = content(secondsUntilBreak, isLong, soundEnabled);
    if (m_posting) {
        // A newer send replaces an earlier waiting notice, so at most one waits.
        m_waiting = notice; // only the newest waiting notice matters
        return;
    }
    post(notice);
}

void DBusPreBreakNotifier::post(const Content& notice)
{
    if (!m_bus.isConnected()) {
        if (m_log)
            m_log(QStringLiteral("preBreakNotice add failed: no session bus"));
        return;
    }
    QVariantMap hints = notice.hints;
    const QString appIcon = NoticeIcon::forNotice(m_iconSource ? m_iconSource() : QString(), hints);
    QDBusMessage message = call(QStringLiteral("Notify"));
    // m_noticeId is passed as replaces_id: 0 asks for a new notice, any other value replaces the
    // notice shown under that id.
    message << QStringLiteral("Restbeacon") << m_noticeId << appIcon << notice.title << notice.body
            << QStringList() << hints << -1;
    m_posting = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DBusPreBreakNotifier::posted);
}

void DBusPreBreakNotifier::posted(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    // On an error the old id is kept, so the next post still tries to replace that notice.
    m_posting = false;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        if (m_log)
            m_log(QStringLiteral("preBreakNotice add failed: ") + reply.error().message());
    } else {
        m_noticeId = reply.value();
    }
    if (m_waiting)
        post(*std::exchange(m_waiting, std::nullopt));
}

void DBusPreBreakNotifier::onNotificationClosed(uint id, uint)
{
    // While a post is pending, a close is ignored, because the reply brings the id to use next.
    // Otherwise the id is zeroed so that the next notice starts fresh.
    if (id == m_noticeId && !m_posting)
        m_noticeId = 0;
}

void DBusPreBreakNotifier::requestAuthorization(Completion completion)
{
    askServer([completion = std::move(completion)](bool answered) {
        if (completion)
            completion(answered);
    });
}

void DBusPreBreakNotifier::checkDenied(Completion completion)
{
    askServer([completion = std::move(completion)](bool answered) {
        // The same question as requestAuthorization, inverted: no answer from a server means
        // denied.
        if (completion)
            completion(!answered);
    });
}

void DBusPreBreakNotifier::askServer(std::function<void(bool answered)> then)
{
    // Without a bus no call is made and no reply would come; the answer still comes later.
    if (!m_bus.isConnected()) {
        // Queued, so the callback runs after askServer returns, just as it would with a real
        // reply.
        QMetaObject::invokeMethod(
            this, [then = std::move(then)] { then(false); }, Qt::QueuedConnection);
        return;
    }
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call(QStringLiteral("GetServerInformation"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [then = std::move(then)](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                // Any error, including no server on the bus, counts as not answered.
                then(!call->isError());
            });
}
