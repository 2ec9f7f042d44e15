/*
 * Draws the guide's progress capsules from one animated position: each repaint works out every
 * capsule's width and colour from that fractional value, so moveTo only retargets the Motion and
 * the valueChanged connection repaints on each step. The widget's size is fixed from sizeHint in
 * the constructor, from the count given there.
 */
#include "guide/StepCapsules.h"

#include "widgets/Motion.h"
#include "widgets/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kHeight = 8;
constexpr int kWide = 20;
constexpr int kNarrow = 8;
constexpr int kSpacing = 6;

// Per-channel straight blend, alpha included: t of 0 gives a, 1 gives b, 0.5 the midpoint.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
} // namespace

StepCapsules::StepCapsules(int count, int current, QWidget* parent)
    : QWidget(parent), m_count(count), m_current(current),
      m_position(new Motion(this, Motion::pageChange, current))
{
    setFixedSize(sizeHint());
    connect(m_position, &Motion::valueChanged, this, qOverload<>(&QWidget::update));
}

void StepCapsules::moveTo(int page)
{
    m_current = page;
    m_position->animateTo(page);
}

QSize StepCapsules::sizeHint() const
{
    // One wide capsule and the rest narrow, with spacing between: four capsules give 20 + 3 × 14 =
    // 62 pixels. Between two pages the two wideness values add up to 1, so the drawn widths fill
    // this same total while sliding.
    return {kWide + (m_count - 1) * (kNarrow + kSpacing), kHeight};
}

void StepCapsules::paintEvent(QPaintEvent*)
{
    const Palette palette = Palette::current();
    const QColor on = palette.color(NamedColor::green);
    const QColor off = Palette::withOpacity(palette.color(NamedColor::gray), 0.2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double position = m_position->value();
    double x = 0;
    for (int i = 0; i < m_count; ++i) {
        // Full width at the position, narrowing over one page's distance.
        const double wideness = std::max(0.0, 1.0 - std::abs(position - i));
        // At position 1.5, capsules 1 and 2 are each 14 wide, halfway between narrow and wide.
        const double width = kNarrow + (kWide - kNarrow) * wideness;
        // Green up to the position, fading in as it arrives.
        const double green = std::clamp(position - i + 1.0, 0.0, 1.0);
        // At position 1.5, capsules 0 and 1 are fully green (2.5 and 1.5 clamp to 1), capsule 2 is
        // half blended (0.5), capsule 3 stays off.
        painter.setBrush(mix(off, on, green));
        painter.drawRoundedRect(QRectF(x, 0, width, kHeight), kHeight / 2.0, kHeight / 2.0);
        x += width + kSpacing;
    }
}
