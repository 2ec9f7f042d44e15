#pragma once

#include "platform/PreBreakNotifier.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

// The pre-break notice through the desktop's notification server
// (org.freedesktop.Notifications). The server's id for our notice is kept and passed as
// replaces_id, so each notice replaces the one before; while a notice is on its way a newer
// one waits for its id instead of starting a second notice. Permission means that a
// notification server answers; "denied" means that none does.
class DBusPreBreakNotifier final : public QObject, public PreBreakNotifier {
    Q_OBJECT

public:
    using Logger = std::function<void(const QString&)>;
    // The notice's icon: an icon name of the desktop's theme, or a file:// address.
    using IconSource = std::function<QString()>;

    explicit DBusPreBreakNotifier(QDBusConnection sessionBus, Logger log = {}, QObject* parent = nullptr);

    // Asked at each notice (the program's icon may be set after the notifier is made);
    // without a source the notice names the installed icon "restbeacon".
    void setIconSource(IconSource source) { m_iconSource = std::move(source); }

    void send(qint64 secondsUntilBreak, bool isLong, bool soundEnabled) override;
    void requestAuthorization(Completion completion) override;
    void checkDenied(Completion completion) override;

    // The server's id of the notice on screen (0: none known).
    uint noticeId() const { return m_noticeId; }

    // The title, body and hints a notice is sent with (in the current interface language).
    struct Content {
        QString title;
        QString body;
        QVariantMap hints;
    };
    static Content content(qint64 secondsUntilBreak, bool isLong, bool soundEnabled);

private Q_SLOTS:
    // Named for QDBusConnection::connect.
    void onNotificationClosed(uint id, uint reason);

private:
    void post(const Content& content);
    void posted(QDBusPendingCallWatcher* call);
    void askServer(std::function<void(bool answered)> then);

    QDBusConnection m_bus;
    Logger m_log;
    IconSource m_iconSource;
    uint m_noticeId = 0;
    bool m_posting = false;
    std::optional<Content> m_waiting;
};
