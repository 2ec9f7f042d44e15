#include "guide/StepCapsules.h"

#include "widgets/Palette.h"

#include <QPainter>

namespace {
constexpr int kHeight = 8;
constexpr int kWide = 20;
constexpr int kNarrow = 8;
constexpr int kSpacing = 6;
} // namespace

StepCapsules::StepCapsules(int count, int current, QWidget* parent)
    : QWidget(parent), m_count(count), m_current(current)
{
    setFixedSize(sizeHint());
}

QSize StepCapsules::sizeHint() const
{
    return {kWide + (m_count - 1) * (kNarrow + kSpacing), kHeight};
}

void StepCapsules::paintEvent(QPaintEvent*)
{
    const Palette palette = Palette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double x = 0;
    for (int i = 0; i < m_count; ++i) {
        const int width = i == m_current ? kWide : kNarrow;
        painter.setBrush(i <= m_current ? palette.color(NamedColor::green)
                                        : Palette::withOpacity(palette.color(NamedColor::gray), 0.2));
        painter.drawRoundedRect(QRectF(x, 0, width, kHeight), kHeight / 2.0, kHeight / 2.0);
        x += width + kSpacing;
    }
}
