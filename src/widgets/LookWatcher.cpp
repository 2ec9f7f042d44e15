#include "widgets/LookWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

LookWatcher::LookWatcher(QWidget* window, std::function<void()> refresh)
    : QObject(window), m_refresh(std::move(refresh))
{
    window->installEventFilter(this);
}

LookWatcher* LookWatcher::follow(QWidget* window, std::function<void()> refresh)
{
    return new LookWatcher(window, std::move(refresh));
}

void LookWatcher::announceLanguageChange()
{
    // The application hands the event on to every top-level window and they to their
    // children, as installing a translator does.
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

bool LookWatcher::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
    case QEvent::LanguageChange:
        schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void LookWatcher::schedule()
{
    // One change arrives as several events (application, window, each child): refresh
    // once, after all of them, when the new palette and language are in place.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Events the refresh itself sends (restyling its window) are part of this
            // refresh, not a change to follow once more.
            const QPointer<LookWatcher> alive(this);
            m_refresh();
            if (alive)
                m_pending = false;
        },
        Qt::QueuedConnection);
}
