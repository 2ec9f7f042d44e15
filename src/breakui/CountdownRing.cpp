#include "breakui/CountdownRing.h"

#include "widgets/Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <QRegion>

#include <algorithm>
#include <cmath>

CountdownRing::Metrics CountdownRing::Metrics::fullscreen()
{
    return {240, 5, 0.3, 6};
}

CountdownRing::Metrics CountdownRing::Metrics::compact()
{
    return {130, 4, 0.15, 4};
}

static void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

CountdownRing::CountdownRing(bool fullscreen, const Palette& palette, QWidget* parent)
    : QWidget(parent), m_metrics(fullscreen ? Metrics::fullscreen() : Metrics::compact()), m_palette(palette),
      m_time(new QLabel(this)), m_phase(new QLabel(this))
{
    setFixedSize(m_metrics.side, m_metrics.side);
    m_time->setObjectName(QStringLiteral("ringTime"));
    m_phase->setObjectName(QStringLiteral("ringPhase"));
    m_time->setFont(Fonts::monospaced(fullscreen ? 64 : 32, QFont::Light));
    m_phase->setFont(Fonts::system(fullscreen ? 18 : 12));
    setTextColor(m_time, fullscreen ? QColor(Qt::white) : palette.cardText());
    setTextColor(m_phase, fullscreen ? Palette::withOpacity(Qt::white, 0.5) : palette.cardSecondaryText());
    for (QLabel* label : {m_time, m_phase})
        label->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_metrics.centreSpacing);
    column->addStretch();
    column->addWidget(m_time, 0, Qt::AlignHCenter);
    column->addWidget(m_phase, 0, Qt::AlignHCenter);
    column->addStretch();
}

void CountdownRing::setProgress(double progress)
{
    progress = std::isfinite(progress) ? qBound(0.0, progress, 1.0) : 0.0;
    if (progress == m_progress)
        return;
    // Only the stretch the arc's end moved over is painted again: a whole ring each
    // second would keep the painter's helper threads busy for an unchanged picture.
    update(changedRegion(m_progress, progress, m_metrics.side, m_metrics.lineWidth));
    m_progress = progress;
}

QRegion CountdownRing::changedRegion(double from, double to, int side, int lineWidth)
{
    from = qBound(0.0, from, 1.0);
    to = qBound(0.0, to, 1.0);
    if (from > to)
        std::swap(from, to);
    // Points along the circle between the two ends, a few degrees apart, each with a
    // margin for the stroke and its round cap.
    const double radius = (side - lineWidth) / 2.0;
    const double centre = side / 2.0;
    const int margin = lineWidth + 2;
    const int steps = std::max(1, int(std::ceil((to - from) * 360 / 4)));
    QRegion region;
    for (int step = 0; step <= steps; ++step) {
        const double fraction = from + (to - from) * step / steps;
        // Clockwise from 12 o'clock.
        const double angle = fraction * 2 * M_PI - M_PI / 2;
        const QPoint point(int(std::lround(centre + radius * std::cos(angle))),
                           int(std::lround(centre + radius * std::sin(angle))));
        region += QRect(point - QPoint(margin, margin), QSize(2 * margin, 2 * margin));
    }
    return region;
}

void CountdownRing::setTexts(const QString& time, const QString& phaseLabel)
{
    if (m_time->text() != time)
        m_time->setText(time);
    if (m_phase->text() != phaseLabel)
        m_phase->setText(phaseLabel);
}

QPainterPath CountdownRing::arcPath(const QRectF& circle, double progress)
{
    // Built from pieces of a fixed size that always start at 12 o'clock, so the arc is
    // drawn the same pixel for pixel everywhere but near its end, whatever its length;
    // a repaint of only that end then matches the rest of the ring exactly.
    constexpr double piece = 3.0;
    const double sweep = 360.0 * qBound(0.0, progress, 1.0);
    QPainterPath path;
    path.arcMoveTo(circle, 90);
    for (double done = 0; done < sweep; done += piece)
        path.arcTo(circle, 90 - done, -std::min(piece, sweep - done));
    return path;
}

void CountdownRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke stays inside the widget: the circle is inset by half the line width.
    const double inset = m_metrics.lineWidth / 2.0;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);

    QPen track(Palette::withOpacity(m_palette.color(NamedColor::gray), m_metrics.trackOpacity),
               m_metrics.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    track.setMiterLimit(10);
    painter.setPen(track);
    painter.drawEllipse(circle);

    if (m_progress <= 0.0)
        return;
    QPen arc(QBrush(Palette::gradient(m_palette.color(NamedColor::orange), circle)), m_metrics.lineWidth,
             Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    arc.setMiterLimit(10);
    painter.setPen(arc);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arcPath(circle, m_progress));
}
