/*
 * Runs silent update checks from two Clock timers and tracks whether the program lives in the tray
 * only. applicationDidFinishLaunching schedules both checks and installs an application-wide event
 * filter. Each top-level Close event schedules a policy check that may switch to tray-only, while
 * noteWindowOpened switches it back; trayOnlyChanged fires only on a real change. A check that
 * fell due while the config could not be loaded is remembered and run by storeReadAgain.
 */
#include "shell/AppDelegate.h"

#include "shell/TrayIconArt.h"
#include "shell/WindowPolicy.h"
#include "store/Database.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QWidget>

AppDelegate::AppDelegate(Clock& clock, Database& database, std::function<void()> silentUpdateCheck,
                         QObject* parent)
    : QObject(parent), m_clock(clock), m_database(database), m_silentUpdateCheck(std::move(silentUpdateCheck))
{
}

AppDelegate::~AppDelegate()
{
    // Stops the two update timers; the policy-check timers are not kept and rely on their QPointer
    // guard.
    m_clock.cancel(m_firstCheck);
    m_clock.cancel(m_periodicCheck);
    if (qApp)
        qApp->removeEventFilter(this);
}

void AppDelegate::applyApplicationIcon()
{
    // The installed icon when the desktop has it, else our own drawing.
    QIcon icon = QIcon::fromTheme(QStringLiteral("restbeacon"));
    if (icon.isNull())
        icon = TrayIconArt::icon(AppPhase::working, false);
    QApplication::setWindowIcon(icon);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The callbacks hold a QPointer rather than this, so a timer firing after destruction does
    // nothing.
    QPointer<AppDelegate> self(this);
    m_firstCheck = m_clock.scheduleOnce(kFirstUpdateCheck, [self] {
        if (self)
            self->runSilentCheck();
    });
    m_periodicCheck = m_clock.scheduleRepeating(kUpdateCheckInterval, [self] {
        if (self)
            self->runSilentCheck();
    });
    qApp->installEventFilter(this);
}

void AppDelegate::noteWindowOpened()
{
    setTrayOnly(false);
}

void AppDelegate::storeReadAgain()
{
    if (m_silentCheckOwed)
        runSilentCheck();
}

void AppDelegate::runSilentCheck()
{
    // The stored setting of this moment, not the live copy: the timer never restarts. While
    // another program keeps it from being read, nobody knows whether the user wants the
    // check: it waits until the store can be read again.
    const std::optional<AppConfig> stored = m_database.loadConfig();
    // Cleared by any successful read, even one whose setting turns the check off.
    m_silentCheckOwed = !stored;
    if (!stored || !stored->autoCheckUpdate)
        return;
    // Counts started checks even when no update-check function was given.
    ++m_silentChecksStarted;
    if (m_silentUpdateCheck)
        m_silentUpdateCheck();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Deferred by kPolicyCheckDelay so the window list is examined after the close has been
    // handled, not while the closing window is still open.
    if (event->type() == QEvent::Close && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        QPointer<AppDelegate> self(this);
        m_clock.scheduleOnce(kPolicyCheckDelay, [self] {
            if (self)
                self->policyCheck();
        });
    }
    // The event always passes on; the filter never consumes it.
    return QObject::eventFilter(watched, event);
}

void AppDelegate::policyCheck()
{
    QList<WindowPolicy::Traits> windows;
    const QList<QWidget*> topLevels = QApplication::topLevelWidgets();
    for (const QWidget* window : topLevels)
        windows.append(WindowPolicy::traitsOf(*window));
    // This is the only way into tray-only; the way out is noteWindowOpened.
    if (WindowPolicy::shouldReturnToTrayOnly(windows))
        setTrayOnly(true);
}

void AppDelegate::setTrayOnly(bool trayOnly)
{
    // Repeated calls with the same value emit nothing.
    if (m_trayOnly == trayOnly)
        return;
    m_trayOnly = trayOnly;
    Q_EMIT trayOnlyChanged(trayOnly);
}
