/*
 * Shows the break windows and keeps them in step with the screens. Every show entry point first
 * clears the old windows. It then either hands the surface to the tray panel through signals, or
 * builds one curtain or floating card on each screen that `targetScreens` picks. Windows are held
 * as guarded pointers in `m_windows`, and `m_currentPosition` records the surface now shown.
 * Wake-ups and screen additions, removals and geometry changes all go through
 * `scheduleReposition`, which merges a burst of them into one rebuild on the next event-loop turn.
 * `attach` must come before any show, because without a state no window is built.
 */
#include "breakui/BreakOverlayManager.h"

#include "breakui/BreakCardView.h"
#include "breakui/Compositing.h"
#include "breakui/CurtainWindow.h"
#include "breakui/FloatingCardWindow.h"
#include "breakui/ScreenChoice.h"
#include "breakui/ScreenIdentity.h"
#include "engine/AppState.h"
#include "model/Probe.h"
#include "platform/DesktopPointer.h"
#include "platform/SessionEvents.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

BreakOverlayManager::BreakOverlayManager(Probe& probe, SessionEvents* sessionEvents, QObject* parent)
    : QObject(parent), m_probe(probe)
{
    // `sessionEvents` may be null; when it is given, each wake-up only schedules a rebuild of the
    // windows already shown.
    if (sessionEvents)
        connect(sessionEvents, &SessionEvents::didWake, this, &BreakOverlayManager::scheduleReposition);
    if (qGuiApp) {
        // A new screen is watched for geometry changes before the rebuild is scheduled, so later
        // resizes of that screen are caught too.
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watchScreen(screen);
            scheduleReposition();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &BreakOverlayManager::scheduleReposition);
        // Screens present at construction are watched here. `watchScreen` uses unique connections,
        // so a screen watched twice still triggers one reposition per change.
        const QList<QScreen*> screens = QGuiApplication::screens();
        for (QScreen* screen : screens)
            watchScreen(screen);
    }
}

BreakOverlayManager::~BreakOverlayManager()
{
    // Hides the windows and schedules their deletion, so no break window outlives the manager.
    clearWindows();
}

void BreakOverlayManager::attach(AppState& state)
{
    m_state = &state;
}

void BreakOverlayManager::trace(const QString& message)
{
    m_probe.log([&message] { return message; });
}

QList<QWidget*> BreakOverlayManager::windows() const
{
    QList<QWidget*> result;
    // Entries are `QPointer`s, so a window deleted elsewhere reads as null and is left out of the
    // result.
    for (const QPointer<QWidget>& window : m_windows) {
        if (window)
            result.append(window);
    }
    return result;
}

void BreakOverlayManager::clearWindows()
{
    // The list is taken out first, so `m_windows` is already empty while the old windows are torn
    // down and new ones are built after this returns.
    const QList<QPointer<QWidget>> windows = std::exchange(m_windows, {});
    for (const QPointer<QWidget>& window : windows) {
        if (!window)
            continue;
        // A closed window's card must not rebuild on later state changes while it waits
        // for deletion.
        if (m_state) {
            const QList<BreakCardView*> cards = window->findChildren<BreakCardView*>();
            for (BreakCardView* card : cards)
                QObject::disconnect(m_state, nullptr, card, nullptr);
        }
        // The window is hidden at once but deleted only when the event loop is back, so a caller
        // still running inside one of its widgets, such as a button click, is not left on a
        // deleted object.
        window->hide();
        window->deleteLater();
    }
}

void BreakOverlayManager::showAlert()
{
    clearWindows();
    // Without a state the alert falls back to the tray panel; `route` then pins it and builds no
    // window.
    const BreakPosition position = m_state ? m_state->config().breakPosition : BreakPosition::menuWindow;
    trace(QStringLiteral("showAlert position=") + BreakPositions::rawValue(position));
    route(position);
}

void BreakOverlayManager::show(qint64 seconds)
{
    Q_UNUSED(seconds); // the engine runs the countdown; the card reads it from the state
    // `show` builds directly without `route`. With `menuWindow` configured, `build` creates
    // nothing, emits nothing and does not pin the tray panel, although `m_currentPosition` still
    // records `menuWindow`.
    const BreakPosition position = m_state ? m_state->config().breakPosition : BreakPosition::topRight;
    clearWindows();
    m_currentPosition = position;
    build(position);
}

void BreakOverlayManager::showOffWorkSummary()
{
    clearWindows();
    route(m_state ? m_state->config().breakPosition : BreakPosition::menuWindow);
}

void BreakOverlayManager::showPreview(BreakPosition position)
{
    // A preview uses the given position, whatever the configuration says.
    clearWindows();
    route(position);
}

void BreakOverlayManager::hide()
{
    trace(QStringLiteral("hide()"));
    clearWindows();
    // The tray panel is released without `force`. Resetting the position makes later reposition
    // requests do nothing until the next show.
    dismissMenuPanel(false);
    m_currentPosition.reset();
}

void BreakOverlayManager::route(BreakPosition position)
{
    // The tray panel position creates no windows; `pinMenuPanel` records the position and asks the
    // panel side to hold it open.
    if (position == BreakPosition::menuWindow) {
        pinMenuPanel();
        return;
    }
    m_currentPosition = position;
    build(position);
}

void BreakOverlayManager::build(BreakPosition position)
{
    if (position == BreakPosition::fullscreen)
        createFullscreen();
    else if (position != BreakPosition::menuWindow)
        createFloating(position);
    // `windowsShown` fires only when at least one window was created. With no state or no target
    // screen there is no signal.
    if (!m_windows.isEmpty())
        Q_EMIT windowsShown();
}

QList<QScreen*> BreakOverlayManager::targetScreens()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Each screen is described by its geometry and a stable identifier; `ScreenChoice` works only
    // on these descriptions and returns indices into this list.
    QList<ScreenChoice::Screen> described;
    described.reserve(screens.size());
    for (QScreen* screen : screens)
        described.append({screen->geometry(), ScreenIdentity::stableUUID(screen)});
    // `indexOf` gives -1 when the primary screen is not in the list; that value is passed on
    // unchanged.
    const int primary = int(screens.indexOf(QGuiApplication::primaryScreen()));
    const BreakDisplayTarget target =
        m_state ? m_state->config().breakDisplayTarget : BreakDisplayTarget::activeScreen;
    const std::optional<QString> configured =
        m_state ? m_state->config().breakDisplaySpecificUUID : std::optional<QString>();
    const ScreenChoice::Result chosen =
        ScreenChoice::targetScreens(target, described, activePoint(), primary, configured);
    for (const QString& line : chosen.traces)
        trace(line);
    QList<QScreen*> result;
    // Indices refer to positions in `screens`, so the result keeps screen order.
    for (const int index : chosen.indices)
        result.append(screens.at(index));
    return result;
}

std::optional<QPoint> BreakOverlayManager::activePoint() const
{
    // With no `DesktopPointer` set, the global cursor position is used.
    if (!m_pointer)
        return QCursor::pos();
    if (const std::optional<QPoint> position = m_pointer->position())
        return position;
    // The pointer is not known here (Wayland): the screen the user works on is the focused
    // window's when it is ours; otherwise the primary screen stands in.
    if (const QWindow* focused = QGuiApplication::focusWindow())
        return focused->geometry().center();
    return std::nullopt;
}

void BreakOverlayManager::createFullscreen()
{
    if (!m_state)
        return;
    const QList<QScreen*> screens = targetScreens();
    // Compositing is checked once per build and the same answer goes to every window; without it
    // the windows are told not to be translucent.
    const bool translucent = Compositing::available();
    for (QScreen* screen : screens) {
        // Each screen gets its own full-size card, handed straight to its curtain.
        auto* curtain = new CurtainWindow(screen, new BreakCardView(*m_state, true), translucent);
        curtain->present();
        m_windows.append(curtain);
    }
}

void BreakOverlayManager::createFloating(BreakPosition position)
{
    if (!m_state)
        return;
    const QList<QScreen*> screens = targetScreens();
    // The alert card must not take the keyboard from the application the user is in.
    const bool takeFocus = m_state->phase() != AppPhase::alerting;
    const bool translucent = Compositing::available();
    for (QScreen* screen : screens) {
        auto* card = new BreakCardView(*m_state, false);
        // The window takes the card's palette at creation. The connection below refreshes it after
        // each rebuild of the card, because a new form may change the palette. The window is the
        // connection's context, so the link ends when the window is deleted.
        auto* window = new FloatingCardWindow(card, card->breakPalette(), takeFocus, translucent);
        connect(card, &BreakCardView::rebuilt, window,
                [window, card] { window->setCardPalette(card->breakPalette()); });
        window->placeOn(screen, position);
        window->present();
        m_windows.append(window);
    }
}

void BreakOverlayManager::repositionWindows()
{
    // Nothing is rebuilt while hidden, or while the tray panel is the surface, since that case has
    // no windows.
    if (m_windows.isEmpty() || !m_currentPosition)
        return;
    clearWindows();
    build(*m_currentPosition);
}

void BreakOverlayManager::watchScreen(QScreen* screen)
{
    // Both the full and the available geometry are watched, so a moved panel or dock that only
    // changes the usable area also triggers a rebuild.
    connect(screen, &QScreen::availableGeometryChanged, this, &BreakOverlayManager::scheduleReposition,
            Qt::UniqueConnection);
    connect(screen, &QScreen::geometryChanged, this, &BreakOverlayManager::scheduleReposition,
            Qt::UniqueConnection);
}

void BreakOverlayManager::scheduleReposition()
{
    // Screen changes come in bursts and the screen list is updated after the signal:
    // rebuild once, when the event loop is back.
    if (m_repositionPending)
        return;
    // The flag is cleared inside the callback before rebuilding, so a screen change that arrives
    // during or after the rebuild can schedule another one. Using `this` as the timer's context
    // drops the callback if the manager is gone.
    m_repositionPending = true;
    QTimer::singleShot(0, this, [this] {
        m_repositionPending = false;
        repositionWindows();
    });
}

void BreakOverlayManager::pinMenuPanel()
{
    // Clears again because `pinMenuPanel` can also be called directly through the overlay
    // interface, not only from `route`.
    clearWindows();
    m_currentPosition = BreakPosition::menuWindow;
    Q_EMIT menuPanelPinRequested();
}

void BreakOverlayManager::dismissMenuPanel(bool force)
{
    // No state is kept for the panel here; the request is only forwarded to whoever builds the
    // panel.
    Q_EMIT menuPanelDismissRequested(force);
}

void BreakOverlayManager::menuPanelContentDidChange()
{
    Q_EMIT menuPanelContentChanged();
}

void BreakOverlayManager::warmUpMenuPanelIfNeeded(int attempt)
{
    Q_EMIT menuPanelWarmUpRequested(attempt);
}

void BreakOverlayManager::probeDumpPanelFrame(const QString& context)
{
    Q_EMIT menuPanelFrameDumpRequested(context);
}

void BreakOverlayManager::probeCorruptPanelFrame(const QString& mode)
{
    Q_EMIT menuPanelFrameCorruptionRequested(mode);
}
