/*
 * Shows one BadgeCelebrationView at a time in its own top-level window and takes it down again.
 * `present` always calls `close` first, so a new badge replaces any celebration still on screen.
 * The screen is picked by `ScreenChoice::activeScreen` from the cursor position and the primary
 * screen's index. `m_view` is a `QPointer`, so it reads null once the window has deleted itself
 * after closing (`WA_DeleteOnClose`), and a later `close` then does nothing.
 */
#include "stats/CelebrationPanel.h"

#include "breakui/Compositing.h"
#include "breakui/ScreenChoice.h"
#include "stats/BadgeCelebrationView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

CelebrationPanel::CelebrationPanel(Clock& clock, RandomSource& random) : m_clock(clock), m_random(random) {}

// Stops and schedules removal of a celebration still showing when the panel goes away.
CelebrationPanel::~CelebrationPanel()
{
    close();
}

void CelebrationPanel::present(const Badge& badge, std::function<void()> onDismiss)
{
    // Stops and releases the previous view before `m_view` is overwritten, so two celebrations
    // never overlap.
    close();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<ScreenChoice::Screen> described;
    for (QScreen* screen : screens)
        described.append({screen->geometry(), screen->name()});
    const int index = ScreenChoice::activeScreen(described, QCursor::pos(),
                                                 int(screens.indexOf(QGuiApplication::primaryScreen())));
    // No screen could be chosen: nothing is shown and `onDismiss` is never called.
    if (index < 0)
        return;

    auto* view = new BadgeCelebrationView(badge, m_clock, m_random, std::move(onDismiss));
    view->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    view->setAttribute(Qt::WA_DeleteOnClose);
    if (Compositing::available()) {
        view->setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // The mask follows the card's rounded outline (20 px corners), turned into a polygon, so
        // the window is clipped to the card.
        QPainterPath card;
        card.addRoundedRect(BadgeCelebrationView::cardRect(), 20, 20);
        view->setMask(QRegion(card.toFillPolygon().toPolygon()));
    }
    const QRect area = screens.at(index)->availableGeometry();
    // The window's top-left corner is placed half its size up and left of the centre of the usable
    // area, which centres it there.
    view->move(area.center() - QPoint(BadgeCelebrationView::kWidth / 2, BadgeCelebrationView::kHeight / 2));
    view->show();
    view->raise();
    m_view = view;
}

void CelebrationPanel::close()
{
    if (m_view) {
        m_view->stop();
        m_view->hide();
        // Deletion is deferred to the event loop, so events already queued for the view are
        // handled before it is destroyed.
        m_view->deleteLater();
        m_view = nullptr;
    }
}
