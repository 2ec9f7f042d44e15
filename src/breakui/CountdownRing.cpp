#include "breakui/CountdownRing.h"

#include "widgets/Fonts.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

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
    m_progress = progress;
    update();
}

void CountdownRing::setTexts(const QString& time, const QString& phaseLabel)
{
    m_time->setText(time);
    m_phase->setText(phaseLabel);
}

std::pair<int, int> CountdownRing::arcAngles(double progress)
{
    return {90 * 16, -qRound(qBound(0.0, progress, 1.0) * 360 * 16)};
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
    const auto [start, span] = arcAngles(m_progress);
    painter.drawArc(circle, start, span);
}
