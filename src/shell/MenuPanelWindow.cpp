/*
 * Keeps one content root, MenuPanelRoot, inside a frameless tray panel or an ordinary window, and
 * decides where that frame sits on screen. Placement goes through place, then dock, then
 * MenuPanelGeometry, and ends in moveTo, which records the bottom edge that resizeEvent keeps
 * fixed above a bottom tray. A panel held open by pinMenuPanel is guarded by the watchdog timer.
 * Layout size reports, content changes and showing each call repairFrame, which resizes to the
 * measured content and pulls the frame back into the band beside the tray. The window form skips
 * all of this: it is placed once, centred, and then left to the user.
 */
#include "shell/MenuPanelWindow.h"

#include "engine/AppState.h"
#include "engine/CountdownWatcher.h"
#include "model/Probe.h"
#include "platform/UserDefaults.h"
#include "shell/AllDesktops.h"
#include "shell/MenuPanelRoot.h"
#include "shell/MenuPanelRules.h"
#include "shell/WindowPolicy.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A click on the tray icon that itself took the focus away from the open panel must not
// open it again at once.
constexpr qint64 kReopenGuardMs = 300;
// How long a forced dismiss waits for the system's own close before hiding the panel itself.
constexpr int kForceGraceMs = 250;
// Delay after showing before the titled windows and then the panel are raised.
constexpr int kFrontingDelayMs = 150;
// How often, and how long, the panel asks where the tray icon is before it gives up.
constexpr int kTrayWaitIntervalMs = 100;
// 50 ticks at 100 ms each means the panel gives up waiting for the tray after about 5 seconds.
constexpr int kTrayWaitTicks = 50;
constexpr Qt::WindowFlags kPanelFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

QString sizeText(QSizeF size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

MenuPanelWindow::MenuPanelWindow(AppState& state, const Clock& clock, UserDefaults& defaults, Probe& probe,
                                 MenuView::Services services, Form form, QWidget* parent)
    : QWidget(parent, form == Form::window ? Qt::WindowFlags(Qt::Window) : kPanelFlags), m_state(state),
      m_defaults(defaults), m_probe(probe), m_asWindow(form == Form::window)
{
    setObjectName(QStringLiteral("menuPanel"));
    setWindowTitle(QStringLiteral("Restbeacon"));
    // The panel shows the countdown by the second: the engine ticks only while it is open.
    new CountdownWatcher(state, *this);
    // Only the tray panel hosts breaks. The window never receives one.
    services.hostsBreaks = !m_asWindow;
    std::function<void()> dismiss;
    // The window form passes an empty function, so the content cannot close it.
    if (!m_asWindow)
        dismiss = [this] { hide(); };
    m_root = new MenuPanelRoot(state, clock, probe, std::move(services), std::move(dismiss), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_root);
    // The zero-delay timer runs the repair after the current event has been handled, once the
    // replaced content can be measured.
    connect(m_root, &MenuPanelRoot::contentReplaced, this, [this] {
        if (isVisible() && !m_asWindow)
            QTimer::singleShot(0, this, [this] { repairFrame(QStringLiteral("contentChange")); });
    });

    m_watchdog.setInterval(MenuPanelRules::watchdogInterval);
    connect(&m_watchdog, &QTimer::timeout, this, &MenuPanelWindow::watchdogTick);
    m_trayWait.setInterval(kTrayWaitIntervalMs);
    connect(&m_trayWait, &QTimer::timeout, this, &MenuPanelWindow::trayWaitTick);
    // Texts and colours are picked when the content is built: a new language or look
    // builds it again, with the window left where it stands.
    LookWatcher::follow(this, [this] {
        m_root->rebuildIfLookChanged();
        update();
    });
    // The panel is positioned at construction with no click point, so it already has a place
    // before its first show.
    if (!m_asWindow)
        place(QPoint());
}

void MenuPanelWindow::setTrayGeometrySource(std::function<QRect()> source)
{
    m_traySource = std::move(source);
}

void MenuPanelWindow::setDesktopTrayCorner(std::optional<DesktopPointer::TrayCorner> corner)
{
    m_trayCorner = corner;
}

QScreen* MenuPanelWindow::screenUnderPointer() const
{
    // A desktop that hides the pointer from us (its tray corner was given instead) leaves
    // only the place it last left our windows: that says nothing of where the user is.
    if (m_trayCorner)
        return nullptr;
    return QGuiApplication::screenAt(QCursor::pos());
}

void MenuPanelWindow::toggleFromTray(QPoint clickPosition)
{
    // An open panel closes on a tray click unless it is held open for a break. In that case the
    // click only raises it.
    if (isVisible() && !m_asWindow) {
        if (!shouldKeepPinned())
            hide();
        else
            raise();
        return;
    }
    // changeEvent hides the panel when another window is activated and starts m_sinceAutoHide. A
    // tray click that caused that hide arrives right after it, and without this check the same
    // click would reopen the panel.
    if (m_sinceAutoHide.isValid() && m_sinceAutoHide.elapsed() < kReopenGuardMs)
        return;
    showFromTray(clickPosition);
}

void MenuPanelWindow::showFromTray(QPoint clickPosition)
{
    place(clickPosition);
    show();
    raise();
    activateWindow();
}

void MenuPanelWindow::showAsWindow()
{
    // Only the first call centres the window. Later calls show it where the user left it.
    if (!m_placedAsWindow) {
        m_placedAsWindow = true;
        adjustSize();
        QScreen* screen = screenUnderPointer();
        // screenUnderPointer returns null when only a tray corner is known, so the primary screen
        // is used. If there is no screen at all, the window shows wherever it already is.
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        trace(QStringLiteral("showAsWindow: no tray icon, frame=") +
              MenuPanelGeometry::frameText(geometry()));
    }
    show();
    raise();
    activateWindow();
}

bool MenuPanelWindow::shouldKeepPinned() const
{
    return !m_asWindow &&
           MenuPanelRules::shouldKeepPinned(m_state.isPreview(), m_state.config().breakPosition,
                                            m_state.phase(), m_state.offWorkSummary().has_value());
}

void MenuPanelWindow::pinMenuPanel()
{
    // A break is held open in the tray panel's own place, never in the window the user
    // placed.
    if (m_asWindow)
        return;
    // The watchdog starts before anything else, so the panel is brought back even if the show
    // below does not take.
    m_watchdog.start();
    trace(QStringLiteral("pinMenuPanel: panel found visible=%1 onSpace=%2 frame=%3")
              .arg(boolText(isVisible()), boolText(isOnCurrentDesktop()),
                   MenuPanelGeometry::frameText(geometry())));
    // A hidden panel is anchored afresh. A visible one keeps its current place and is only checked
    // below.
    if (!isVisible())
        place(QPoint());
    // The frame is first brought back onto some screen, then pulled into the tray band.
    rescueIfOffScreen();
    enforceBand(QStringLiteral("pin"));
    // Held open without taking the keyboard from whatever the user was typing in.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
    // The attribute is cleared again so that a later open from the tray does take focus.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    repairFrame(QStringLiteral("pin"));
}

void MenuPanelWindow::dismissMenuPanel(bool force)
{
    if (m_asWindow)
        return;
    // The watchdog stops even when the panel is already hidden, so it cannot bring a dismissed
    // panel back.
    m_watchdog.stop();
    const QString forced = force ? QStringLiteral("true") : QStringLiteral("false");
    if (!isVisible()) {
        trace(QStringLiteral("dismissMenuPanel(force=%1): panel not visible, no-op").arg(forced));
        return;
    }
    trace(QStringLiteral("dismissMenuPanel(force=%1): panel visible, requesting system dismiss").arg(forced));
    // The close request goes through AppState on the next event-loop turn rather than calling hide
    // directly.
    QTimer::singleShot(0, this, [this] { m_state.requestMenuPanelDismiss(); });
    if (force) {
        // With force, after 250 ms the panel hides itself if the requested close has not already
        // hidden it.
        QTimer::singleShot(kForceGraceMs, this, [this] {
            if (isVisible()) {
                trace(
                    QStringLiteral("dismissMenuPanel force: grace elapsed, panel still visible -> orderOut"));
                hide();
            } else {
                trace(QStringLiteral("dismissMenuPanel force: system dismiss worked, no orderOut needed"));
            }
        });
    }
}

void MenuPanelWindow::menuPanelContentDidChange()
{
    if (!shouldKeepPinned())
        return;
    // Two delayed repairs, at 150 ms and 700 ms, catch content that settles in stages. Each one
    // checks again that the panel is still held open and visible.
    for (int delay : {150, 700}) {
        QTimer::singleShot(delay, this, [this, delay] {
            if (shouldKeepPinned() && isVisible())
                repairFrame(QStringLiteral("contentChange+") +
                            (delay == 150 ? QStringLiteral("0.15") : QStringLiteral("0.7")));
        });
    }
}

void MenuPanelWindow::warmUpMenuPanelIfNeeded(int attempt)
{
    Q_UNUSED(attempt);
    // When breaks are not shown in the menu window position, nothing is traced.
    if (m_state.config().breakPosition != BreakPosition::menuWindow)
        return;
    trace(QStringLiteral("warmUp: panel already exists, nothing to do"));
}

void MenuPanelWindow::probeDumpPanelFrame(const QString& context)
{
    trace(QStringLiteral("dump[%1]: frame=%2 visible=%3 onSpace=%4 server=%5")
              .arg(context, MenuPanelGeometry::frameText(geometry()), boolText(isVisible()),
                   boolText(isOnCurrentDesktop()), boolText(isShownOnScreen())));
}

void MenuPanelWindow::probeCorruptPanelFrame(const QString& mode)
{
    const QRectF frame = geometry();
    const QRectF visible = dock(size()).visible;
    // Without a screen there is no visible area to corrupt against.
    if (visible.isEmpty())
        return;
    // "high" keeps x and puts the top 33 px above the visible area. Any other mode puts the frame
    // 200 px left of the visible centre, vertically centred. Both keep the current size.
    const QRectF corrupted =
        mode == QLatin1String("high")
            ? QRectF(frame.x(), visible.top() - 33, frame.width(), frame.height())
            : QRectF(visible.center().x() - 200, visible.center().y() - frame.height() / 2, frame.width(),
                     frame.height());
    trace(QStringLiteral("corrupt(%1): setFrame %2 -> %3")
              .arg(mode, MenuPanelGeometry::frameText(frame), MenuPanelGeometry::frameText(corrupted)));
    setOrigin(corrupted.topLeft().toPoint());
}

std::optional<QRectF> MenuPanelWindow::lastFrame() const
{
    const auto text = m_defaults.string(QString::fromLatin1(UserDefaults::kMenuPanelLastFrame));
    // An absent or unparsable stored text gives no frame.
    return text ? MenuPanelGeometry::parseFrameText(*text) : std::nullopt;
}

QRectF MenuPanelWindow::trayRect() const
{
    // A tray report of zero width or height is ignored in favour of the last known rectangle,
    // which may be a click point set by place.
    if (m_traySource) {
        const QRect tray = m_traySource();
        if (tray.width() > 0 && tray.height() > 0)
            return tray;
    }
    return m_trayRect;
}

MenuPanelWindow::Dock MenuPanelWindow::dock(QSizeF panel) const
{
    const QRectF tray = trayRect();
    // The screen comes from the tray's centre, then from the panel's own centre, then from the
    // primary screen. With none at all, a default Dock with empty rectangles is returned, and
    // callers skip the band work on an empty area.
    QScreen* screen = tray.isEmpty() ? nullptr : QGuiApplication::screenAt(tray.center().toPoint());
    if (!screen)
        screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    Dock where;
    where.visible = screen->availableGeometry();
    // With the tray unknown, the band is the whole visible area and the edge is the one stored
    // from the remembered frame.
    if (tray.isEmpty()) {
        where.edge = m_edge;
        where.area = where.visible;
        return where;
    }
    where.edge = MenuPanelGeometry::edgeFor(tray, screen->geometry());
    where.area = MenuPanelGeometry::usableArea(where.visible, tray, where.edge, panel);
    return where;
}

std::optional<double> MenuPanelWindow::trayCentre(MenuPanelGeometry::Edge edge) const
{
    const QRectF tray = trayRect();
    if (tray.isEmpty())
        return std::nullopt;
    // A horizontal edge such as top or bottom aligns the panel by the tray's x centre. A vertical
    // edge aligns it by the y centre.
    return MenuPanelGeometry::isHorizontal(edge) ? tray.center().x() : tray.center().y();
}

void MenuPanelWindow::place(QPoint clickPosition)
{
    // The size is fixed to the content first, so every frame computed below uses the current size.
    adjustSize();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // A click tells where the icon is when the tray does not (the click is on it).
    const std::optional<QRectF> tray = MenuPanelGeometry::trayAnchor(
        m_traySource ? QRectF(m_traySource()) : QRectF(), clickPosition, m_trayRect, m_trayCorner,
        primary ? QRectF(primary->geometry()) : QRectF());
    if (tray) {
        // The anchor is stored as m_trayRect, so a later trayRect or dock call without a tray
        // report still uses it.
        m_trayRect = *tray;
        const Dock where = dock(size());
        moveTo(MenuPanelGeometry::anchoredFrame(size(), *tray, where.area, where.edge));
        return;
    }
    // The tray has not said where its icon is yet (it embeds the icon a moment after the
    // start): stand in the remembered place for now and settle once it does.
    if (m_traySource)
        waitForTray();
    if (const auto remembered = lastFrame()) {
        const QScreen* screen = QGuiApplication::screenAt(remembered->center().toPoint());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // The edge of the remembered frame stands in for the tray's edge until the tray is known.
        m_edge = screen ? MenuPanelGeometry::edgeFor(*remembered, screen->geometry())
                        : MenuPanelGeometry::Edge::top;
        moveTo(QRectF(remembered->topLeft(), QSizeF(size())));
        return;
    }
    // With neither tray nor remembered frame, rescueOrigin on the primary screen's available area
    // picks the place.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_edge = MenuPanelGeometry::Edge::top;
    setOrigin(
        MenuPanelGeometry::rescueOrigin(sizeHint(), screen->availableGeometry(), std::nullopt).toPoint());
}

void MenuPanelWindow::moveTo(const QRectF& frame)
{
    // The rounded bottom edge is stored, so a frame with y 700 and height 340.4 keeps a bottom of
    // 1040.
    m_keptBottom = int(std::lround(frame.bottom()));
    // When the size is unchanged, only the origin moves and no resize is triggered.
    if (frame.size().toSize() == size())
        setOrigin(frame.topLeft().toPoint());
    else
        setGeometry(frame.toAlignedRect());
}

void MenuPanelWindow::setOrigin(QPoint topLeft)
{
    // The panel has no frame: its place is its content's. move() would also count the frame
    // the window had while it was an ordinary window, until it is shown again.
    setGeometry(QRect(topLeft, size()));
}

void MenuPanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout grows and shrinks the window from its top-left corner; above a bottom
    // tray the edge next to the tray stays where it was put instead.
    if (m_asWindow || !m_keptBottom || dock(size()).edge != MenuPanelGeometry::Edge::bottom)
        return;
    // For example, a kept bottom of 1040 with a height growing from 300 to 340 moves the top from
    // 740 to 700.
    const int top = *m_keptBottom - height();
    if (top != geometry().y())
        setOrigin(QPoint(geometry().x(), top));
}

void MenuPanelWindow::waitForTray()
{
    // A wait already running keeps its tick count, so repeated place calls do not extend the
    // 5-second limit.
    if (m_trayWait.isActive())
        return;
    m_trayWaitTicks = 0;
    m_trayWait.start();
}

void MenuPanelWindow::trayWaitTick()
{
    const QRect tray = m_traySource ? m_traySource() : QRect();
    // An empty report costs one tick. After 50 of them the timer stops and the panel stays where
    // place put it.
    if (tray.width() <= 0 || tray.height() <= 0) {
        if (++m_trayWaitTicks >= kTrayWaitTicks) {
            m_trayWait.stop();
            trace(QStringLiteral("trayWait: the tray never said where its icon is"));
        }
        return;
    }
    m_trayWait.stop();
    // The reported rectangle becomes the stored tray rectangle before dock is computed, so dock,
    // trayCentre and later calls use it.
    m_trayRect = tray;
    const Dock where = dock(size());
    const QRectF frame = MenuPanelGeometry::anchoredFrame(size(), tray, where.area, where.edge);
    trace(QStringLiteral("trayWait: icon at %1 -> %2")
              .arg(MenuPanelGeometry::frameText(tray), MenuPanelGeometry::frameText(frame)));
    moveTo(frame);
}

void MenuPanelWindow::repairFrame(const QString& reason)
{
    const QRectF frame = geometry();
    const QSizeF measured = sizeHint();
    // The band is computed for the measured content size, not for the current frame's size.
    const Dock where = dock(measured);
    // repair compares the frame with the measurement. noMeasure and noOp leave the size alone, and
    // only resize yields a target.
    const auto repair = MenuPanelGeometry::repair(frame, measured, where.edge);
    switch (repair.kind) {
    case MenuPanelGeometry::RepairKind::noMeasure:
        trace(QStringLiteral("repairFrame(%1): no usable measurement — leaving panel alone, frame=%2")
                  .arg(reason, MenuPanelGeometry::frameText(frame)));
        // Even with the size left alone, the position is still checked against the band.
        enforceBand(reason + QStringLiteral("/noMeasure"));
        return;
    case MenuPanelGeometry::RepairKind::noOp:
        trace(QStringLiteral("repairFrame(%1): no-op [layout] delta ≤2pt, frame=%2")
                  .arg(reason, MenuPanelGeometry::frameText(frame)));
        enforceBand(reason + QStringLiteral("/noop"));
        return;
    case MenuPanelGeometry::RepairKind::resize:
        break;
    }
    QRectF target = repair.target;
    // An empty area means dock found no screen, so only the resize is applied.
    if (!where.area.isEmpty()) {
        // bandCorrection gives no value when the target already lies in the band. It may use the
        // tray's centre and the remembered frame to pick the corrected place.
        if (const auto corrected = MenuPanelGeometry::bandCorrection(target, where.area, where.edge,
                                                                     trayCentre(where.edge), lastFrame())) {
            trace(QStringLiteral("repairFrame(%1): band correction %2 -> %3")
                      .arg(reason, MenuPanelGeometry::frameText(target),
                           MenuPanelGeometry::frameText(*corrected)));
            target = *corrected;
        }
    }
    moveTo(target);
    trace(QStringLiteral("repairFrame(%1): setFrame -> %2 [layout] measured=%3")
              .arg(reason, MenuPanelGeometry::frameText(target), sizeText(measured)));
}

void MenuPanelWindow::enforceBand(const QString& context)
{
    const QRectF frame = geometry();
    const Dock where = dock(size());
    // With no screen found there is no band to enforce.
    if (where.area.isEmpty())
        return;
    const auto corrected =
        MenuPanelGeometry::bandCorrection(frame, where.area, where.edge, trayCentre(where.edge), lastFrame());
    if (!corrected)
        return;
    trace(QStringLiteral("enforceMenuBand(%1): %2 -> %3")
              .arg(context, MenuPanelGeometry::frameText(frame), MenuPanelGeometry::frameText(*corrected)));
    moveTo(*corrected);
}

void MenuPanelWindow::rescueIfOffScreen()
{
    const QRect frame = geometry();
    const QList<QScreen*> screens = QGuiApplication::screens();
    // Touching any screen at all counts as on screen, so a frame only partly visible is left
    // alone.
    for (const QScreen* screen : screens) {
        if (screen->geometry().intersects(frame))
            return;
    }
    QScreen* screen = screenUnderPointer();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // rescueOrigin gets the remembered frame as a hint for the place on the chosen screen.
    setOrigin(
        MenuPanelGeometry::rescueOrigin(frame.size(), screen->availableGeometry(), lastFrame()).toPoint());
}

void MenuPanelWindow::watchdogTick()
{
    // When the panel is no longer held open, the tick does nothing. The timer stops only in
    // dismissMenuPanel.
    if (!shouldKeepPinned())
        return;
    // Visible and not minimised is enough. isOnCurrentDesktop is only traced, never checked.
    if (isShownOnScreen())
        return;
    trace(QStringLiteral("watchdog: re-front (visible=%1 onSpace=%2 server=%3)")
              .arg(boolText(isVisible()), boolText(isOnCurrentDesktop()), boolText(isShownOnScreen())));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // showNormal also undoes a minimise, which show alone would leave in place.
    showNormal();
    raise();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    repairFrame(QStringLiteral("watchdogRefront"));
}

bool MenuPanelWindow::isOnCurrentDesktop() const
{
    // The window system exposes a window only while it is mapped on the desktop in view.
    return windowHandle() && windowHandle()->isExposed();
}

bool MenuPanelWindow::isShownOnScreen() const
{
    return isVisible() && !isMinimized();
}

void MenuPanelWindow::rememberFrame()
{
    m_defaults.setString(QString::fromLatin1(UserDefaults::kMenuPanelLastFrame),
                         MenuPanelGeometry::frameText(geometry()));
}

void MenuPanelWindow::bringTitledWindowsForward()
{
    const QList<QWidget*> windows = WindowPolicy::titledWindows();
    for (QWidget* window : windows)
        window->raise();
    // The panel is raised last, so it stays above the titled windows just raised.
    raise();
}

void MenuPanelWindow::trace(const QString& message) const
{
    m_probe.log([&] { return message; });
}

void MenuPanelWindow::showEvent(QShowEvent* event)
{
    // Texts and colours are rebuilt before the base show handling, so the panel never appears with
    // an outdated look.
    m_root->rebuildIfLookChanged();
    QWidget::showEvent(event);
    trace(QStringLiteral("noteSystemMenuPanelOpened (MenuView.onAppear)"));
    QTimer::singleShot(kFrontingDelayMs, this, &MenuPanelWindow::bringTitledWindowsForward);
    // An ordinary window stays where the user puts it, on the desktop it was opened on.
    if (m_asWindow)
        return;
    // After 50 ms, visibility is checked again because the panel may have been hidden in the
    // meantime.
    QTimer::singleShot(50, this, [this] {
        if (!isVisible() || m_asWindow)
            return;
        trace(QStringLiteral("repairHook: visible=%1 onSpace=%2 frame=%3")
                  .arg(boolText(isVisible()), boolText(isOnCurrentDesktop()),
                       MenuPanelGeometry::frameText(geometry())));
        // Once mapped: the window manager answers the request only for mapped windows.
        AllDesktops::request(*this);
        // The frame is stored as shown, before repairFrame may move it. That stored frame feeds
        // lastFrame in later placements and band corrections.
        rememberFrame();
        repairFrame(QStringLiteral("onAppear"));
    });
}

void MenuPanelWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Activating any other window is the click outside that closes a pop-up panel.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !m_asWindow &&
        !shouldKeepPinned()) {
        hide();
        // This timestamp is what toggleFromTray compares against kReopenGuardMs.
        m_sinceAutoHide.start();
    }
}

bool MenuPanelWindow::event(QEvent* event)
{
    // The base handling runs first, so sizeHint below already reflects the processed layout.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible() && !m_asWindow) {
        const QSize reported = sizeHint();
        // A layout request with an unchanged size hint triggers no repair, which avoids repeated
        // repairs for the same size.
        if (reported != m_reportedSize) {
            m_reportedSize = reported;

            trace(QStringLiteral("noteMenuContentSize: reported=") + sizeText(reported));
            // Repaired held open or not: no window system keeps our own panel in its band.
            repairFrame(QStringLiteral("sizeReport"));
        }
    }
    return handled;
}

void MenuPanelWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette palette = Palette::current();
    painter.fillRect(rect(), palette.isDark() ? QColor(0x2b, 0x2b, 0x2e) : QColor(0xf4, 0xf4, 0xf6));
    // The outline marks the frameless panel's edge; an ordinary window has the desktop's frame.
    if (m_asWindow)
        return;
    painter.setPen(palette.primary(0.18));
    // The half-pixel inset puts the 1-pixel outline fully inside the widget's rectangle.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
