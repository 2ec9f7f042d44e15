/*
 * Keeps the state's watcher count in step with one window's visibility. The constructor reads the
 * window's current "visible" property, the event filter follows Show and Hide, and the destructor
 * releases any count still held.
 */
#include "engine/CountdownWatcher.h"

#include "engine/AppState.h"

#include <QEvent>
#include <QVariant>

CountdownWatcher::CountdownWatcher(AppState& state, QObject& window) : QObject(&window), m_state(&state)
{
    window.installEventFilter(this);
    setWatching(window.property("visible").toBool());
}

CountdownWatcher::~CountdownWatcher()
{
    setWatching(false);
}

bool CountdownWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        setWatching(true);
    else if (event->type() == QEvent::Hide)
        setWatching(false);
    return QObject::eventFilter(watched, event);
}

void CountdownWatcher::setWatching(bool watching)
{
    // Repeated Show or Hide events change nothing, so one window adds at most one to the count.
    if (watching == m_watching)
        return;
    m_watching = watching;
    if (!m_state)
        return;
    if (watching)
        m_state->addCountdownWatcher();
    else
        m_state->removeCountdownWatcher();
}
