#include "stats/PreviewButton.h"

#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"

#include <QFontMetrics>
#include <QPainter>

PreviewButton::PreviewButton(Style style, QWidget* parent) : QAbstractButton(parent), m_style(style)
{
    HandCursor::apply(this);
    setFocusPolicy(Qt::TabFocus);
}

void PreviewButton::setSymbol(const QString& symbol)
{
    m_symbol = symbol;
    update();
}

void PreviewButton::setActive(bool active)
{
    m_active = active;
    update();
}

QSize PreviewButton::sizeHint() const
{
    if (m_style == Style::round)
        return {24, 24};
    const QFontMetrics metrics(Fonts::system(12, QFont::Medium));
    return {16 + 12 + 5 + metrics.horizontalAdvance(text()) + 16, 8 + 16 + 8};
}

void PreviewButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PreviewButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PreviewButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    const bool hover = m_hover && isEnabled();
    if (m_style == Style::round) {
        if (hover) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.primary(0.08));
            painter.drawEllipse(QRectF(rect()));
        }
        const double opacity = !isEnabled() ? 0.15 : hover ? 1.0 : 0.5;
        StatsPainting::symbol(painter, m_symbol, QRectF(rect()).center(), 11, palette.primary(opacity));
        return;
    }
    if (hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.primary(0.08));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    const QColor colour =
        m_active ? Palette::fixed(FixedColor::cardAccentGreen) : palette.primary(hover ? 1.0 : 0.65);
    StatsPainting::symbol(painter, m_symbol, QPointF(16 + 6, height() / 2.0), 12, colour);
    StatsPainting::text(painter, QRectF(16 + 12 + 5, 0, width() - 33, height()),
                        Qt::AlignLeft | Qt::AlignVCenter, Fonts::system(12, QFont::Medium), colour, text());
    if (hasFocus()) {
        painter.setPen(QPen(palette.primary(0.3), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
    }
}
