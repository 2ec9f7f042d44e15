/*
 * Draws and animates the card preview's buttons. Three Motion values (hover, press and
 * confirmation) each run from 0 to 1 and repaint the button on every change. Enter and leave
 * events drive hover, every event resyncs press from isDown(), and setActive drives the
 * confirmation. moveTo eases these changes for a pill and jumps straight to the target for a round
 * button. paintEvent blends the three values into the background tint and the symbol and text
 * colour.
 */
#include "stats/PreviewButton.h"

#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Motion.h"
#include "widgets/Palette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

namespace {

// The action bar's changes ease out over the hover fade's time.
Motion::Spec pillFade()
{
    return {Motion::hoverFade.duration, QEasingCurve::OutQuad};
}

} // namespace

PreviewButton::PreviewButton(Style style, QWidget* parent) : QAbstractButton(parent), m_style(style)
{
    m_hover = new Motion(this, pillFade());
    m_press = new Motion(this, pillFade());
    m_activeShown = new Motion(this, pillFade());
    HandCursor::apply(this);
    // Tab focus only: a click does not give the button focus, so the dotted ring drawn in
    // paintEvent appears only after keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    // Any motion step repaints. qOverload picks the no-argument update() among its overloads.
    for (Motion* motion : {m_hover, m_press, m_activeShown})
        connect(motion, &Motion::valueChanged, this, qOverload<>(&QWidget::update));
}

bool PreviewButton::event(QEvent* event)
{
    // A button goes up without telling when it is let go beside itself: follow its state
    // after whatever event it had (pointer, keys, focus).
    const QPointer<PreviewButton> self(this);
    const bool handled = QAbstractButton::event(event);
    // (Child events come in while the motions themselves are being made.)
    if (self && m_press)
        moveTo(m_press, isDown() ? 1 : 0);
    return handled;
}

void PreviewButton::moveTo(Motion* motion, double target)
{
    // Pills ease toward the target with the fade's timing, while round buttons take the new value
    // at once.
    if (m_style == Style::pill)
        motion->animateTo(target);
    else
        motion->setValue(target);
}

void PreviewButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void PreviewButton::setActive(bool active)
{
    m_active = active;
    // The flag answers isActive() at once, while the shown value may still be easing toward it.
    moveTo(m_activeShown, active ? 1 : 0);
    update();
}

QSize PreviewButton::sizeHint() const
{
    if (m_style == Style::round)
        return {24, 24};
    const QFontMetrics metrics(Fonts::system(12, QFont::Medium));
    // Pill width is 16 px of padding, a 12 px symbol, a 5 px gap, the text's advance and 16 px of
    // padding. Its height is 8 + 16 + 8.
    return {16 + 12 + 5 + metrics.horizontalAdvance(text()) + 16, 8 + 16 + 8};
}

void PreviewButton::enterEvent(QEnterEvent* event)
{
    moveTo(m_hover, 1);
    QAbstractButton::enterEvent(event);
}

void PreviewButton::leaveEvent(QEvent* event)
{
    moveTo(m_hover, 0);
    QAbstractButton::leaveEvent(event);
}

void PreviewButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    const bool enabled = isEnabled();
    // A disabled button ignores hover and press, so it draws with no tint.
    const double hover = enabled ? m_hover->value() : 0.0;
    const double press = enabled ? m_press->value() : 0.0;
    // Hover and press each add up to 8% of the primary colour, so fully hovered and pressed gives
    // 0.16.
    const double lit = 0.08 * hover + 0.08 * press;
    if (m_style == Style::round) {
        if (lit > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.primary(lit));
            painter.drawEllipse(QRectF(rect()));
        }
        // The round symbol's opacity is 0.15 when disabled, 0.5 at rest, and rises to 1.0 when
        // fully hovered.
        const double opacity = !enabled ? 0.15 : 0.5 + 0.5 * hover;
        StatsPainting::symbol(painter, m_symbol, QRectF(rect()).center(), 11, palette.primary(opacity));
        return;
    }
    if (lit > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.primary(lit));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    QColor colour = palette.primary(0.25);
    if (enabled) {
        // The colour runs from 65% to full primary with hover, then mixes toward the accent green
        // by the confirmation value. A fully active pill is therefore green however far it is
        // hovered.
        colour =
            StatsPainting::mixed(StatsPainting::mixed(palette.primary(0.65), palette.primary(1.0), hover),
                                 Palette::fixed(FixedColor::cardAccentGreen), m_activeShown->value());
        // Pressed, the words dim a little under the deeper background.
        colour.setAlphaF(float(colour.alphaF() * (1.0 - 0.3 * press)));
    }
    // The symbol is centred at x = 22, the middle of the 12 px slot after the 16 px padding.
    StatsPainting::symbol(painter, m_symbol, QPointF(16 + 6, height() / 2.0), 12, colour);
    // The text box starts at x = 33 (16 + 12 + 5) and runs to the right edge.
    StatsPainting::text(painter, QRectF(16 + 12 + 5, 0, width() - 33, height()),
                        Qt::AlignLeft | Qt::AlignVCenter, Fonts::system(12, QFont::Medium), colour, text());
    if (hasFocus()) {
        painter.setPen(QPen(palette.primary(0.3), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The ring is inset by 1 px with a 9 px radius, so it sits inside the 10 px rounded
        // background.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
    }
}
