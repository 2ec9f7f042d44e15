/*
 * Follows whether the tray icon has a host and warns the user once per run when it stays missing.
 * start() hooks the host's change signal and takes a first reading, and follow() updates the
 * cached availability on each change and signals it. Going missing arms a one-shot clock check
 * after kNoticeDelay. A host that returns before then cancels the check through stopWaiting(), so
 * a brief gap gives no notice.
 */
#include "shell/TrayAvailability.h"

#include "model/L.h"
#include "platform/DesktopNotifier.h"

#include <QDebug>
#include <QPointer>

TrayAvailability::TrayAvailability(Clock& clock, DesktopNotifier& notifier, TrayHost& host, QObject* parent)
    : QObject(parent), m_clock(clock), m_notifier(notifier), m_host(host)
{
}

TrayAvailability::~TrayAvailability()
{
    // Drops any pending notice check along with the object.
    stopWaiting();
}

void TrayAvailability::start()
{
    // A second call would connect the signal again and run follow() twice for each change.
    if (m_started)
        return;
    m_started = true;
    connect(&m_host, &TrayHost::hostsChanged, this, &TrayAvailability::follow);
    // Read directly rather than through follow(): m_available starts false, so with no tray
    // follow() would see no change and never arm the notice.
    m_available = iconHasHost();
    if (m_available) {
        // The first tray seen fixes the icon's kind; later hosts must match it.
        m_iconKind = m_host.kind();
        Q_EMIT availabilityChanged(true);
    } else
        wentMissing();
}

bool TrayAvailability::iconHasHost() const
{
    // The icon is made for the first tray there is, of the kind Qt will pick for it.
    const TrayHost::Kind kind = m_iconKind == TrayHost::Kind::none ? m_host.kind() : m_iconKind;
    return kind != TrayHost::Kind::none && m_host.hasHost(kind);
}

void TrayAvailability::follow()
{
    const bool available = iconHasHost();
    // Unchanged availability emits nothing and leaves a pending check running.
    if (available == m_available)
        return;
    m_available = available;
    if (m_available) {
        // Starting with no tray and seeing the first one now: this fixes the kind for the run.
        if (m_iconKind == TrayHost::Kind::none)
            m_iconKind = m_host.kind();
        stopWaiting();
    } else {
        wentMissing();
    }
    Q_EMIT availabilityChanged(m_available);
}

void TrayAvailability::wentMissing()
{
    stopWaiting();
    // The clock may run the callback after this object is gone; the QPointer turns that case into
    // a no-op.
    QPointer<TrayAvailability> self(this);
    m_noticeCheck = m_clock.scheduleOnce(kNoticeDelay, [self] {
        if (!self)
            return;
        // The check has fired; clearing the id keeps a later stopWaiting() from cancelling an id
        // that no longer names it.
        self->m_noticeCheck = 0;
        // Availability is read again when the check fires, so a tray that came back in the
        // meantime gives no notice.
        if (!self->isAvailable())
            self->noticeOnce();
    });
}

void TrayAvailability::stopWaiting()
{
    m_clock.cancel(m_noticeCheck);
    m_noticeCheck = 0;
}

void TrayAvailability::noticeOnce()
{
    // m_noticed is never reset, so a tray lost again later in the run gives no second notice.
    if (m_noticed)
        return;
    m_noticed = true;
    // A tray of the other kind is there: the icon made for the first cannot show in it.
    const bool otherKind = m_host.kind() != TrayHost::Kind::none;
    const QString english = otherKind
                                ? QStringLiteral("The desktop's system tray was replaced by one of "
                                                 "another kind, which cannot show the icon Restbeacon "
                                                 "made for the first. Quit Restbeacon and start it "
                                                 "again to see its icon; until then, open Restbeacon "
                                                 "again from the application menu to see its panel.")
                                : QStringLiteral("This desktop has no system tray to show Restbeacon's "
                                                 "icon in. On GNOME, install and turn on the "
                                                 "\u201cAppIndicator and KStatusNotifierItem Support\u201d "
                                                 "extension (on Debian and Ubuntu it is \u201cUbuntu "
                                                 "AppIndicators\u201d, package "
                                                 "gnome-shell-extension-appindicator); elsewhere, add a "
                                                 "system tray (notification area) to your panel. Until "
                                                 "then, open Restbeacon again from the application menu "
                                                 "to see its panel.");
    const QString chinese = otherKind
                                ? QStringLiteral("桌面的系统托盘换成了另一种，无法显示 Restbeacon "
                                                 "为原来的托盘做的图标。退出并重新启动 Restbeacon "
                                                 "即可看到图标；在此之前，从应用菜单再次打开 "
                                                 "Restbeacon 即可看到它的面板。")
                                : QStringLiteral("这个桌面没有可以显示 Restbeacon 图标的系统托盘。在 "
                                                 "GNOME 上请安装并启用\u201cAppIndicator and "
                                                 "KStatusNotifierItem Support\u201d扩展（在 Debian 和 "
                                                 "Ubuntu 上名为\u201cUbuntu AppIndicators\u201d，软件包 "
                                                 "gnome-shell-extension-appindicator）；其他桌面请在面板"
                                                 "上添加系统托盘（通知区域）。在此之前，从应用菜单再次"
                                                 "打开 Restbeacon 即可看到它的面板。");
    // Also on stderr: a desktop without a tray may have no notification server either.
    qWarning().noquote() << QStringLiteral("Restbeacon:") << english;
    // The title and the body are each picked from their Chinese and English pair.
    m_notifier.notice(L::pick(QStringLiteral("看不到 Restbeacon 的托盘图标"),
                              QStringLiteral("No tray for Restbeacon's icon")),
                      L::pick(chinese, english));
}
