/*
 * Paints the overview card as a fixed-width column whose height follows its rows. setRows stores
 * the rows and asks for a new layout only when their count changes, sizeHint derives the height
 * from that count, and paintEvent stacks a title and then, for each row, a coloured symbol beside
 * a small label over a larger value. The constants below drive both the size hint and the
 * painting, so they must change together.
 */
#include "stats/OverviewView.h"

#include "model/L.h"
#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"

#include <QPainter>

namespace {
constexpr int kPadX = 14;
constexpr int kPadY = 12;
constexpr int kTitle = 16;
// A row holds a 13 px label line and an 18 px value line starting 14 px lower, which together fill
// the 32 px row.
constexpr int kRow = 32;
constexpr int kSpacing = 12;
} // namespace

OverviewView::OverviewView(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(kWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void OverviewView::setRows(const QList<StatsSummary::Row>& rows)
{
    // Only a change in row count alters the height hint, so only then is the layout asked to
    // recompute; same-sized updates just repaint.
    const bool resized = rows.size() != m_rows.size();
    m_rows = rows;
    if (resized)
        updateGeometry();
    update();
}

QSize OverviewView::sizeHint() const
{
    // Padding above and below, the title, and each row with the spacing after it. For example,
    // three rows give 12 × 2 + 16 + 3 × (32 + 12) = 172. This matches where paintEvent ends the
    // last row.
    return {kWidth, kPadY * 2 + kTitle + int(m_rows.size()) * (kRow + kSpacing)};
}

void OverviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    StatsPainting::cardBackground(painter, rect(), palette);
    StatsPainting::text(painter, QRectF(kPadX, kPadY, width() - 2 * kPadX, kTitle),
                        Qt::AlignLeft | Qt::AlignVCenter, Fonts::system(12, QFont::DemiBold),
                        palette.primary(0.6), L::pick(QStringLiteral("概览"), QStringLiteral("Overview")));
    // The first row starts one spacing below the title, and each row then advances by a row plus a
    // spacing.
    double y = kPadY + kTitle + kSpacing;
    for (const StatsSummary::Row& row : m_rows) {
        const QColor colour = palette.color(row.color);
        // The 12 px symbol is centred 10 px in from the padding and halfway down the row.
        StatsPainting::symbol(painter, row.symbol, QPointF(kPadX + 10, y + kRow / 2.0), 12, colour);
        // The text starts past a 20 px symbol slot and a 10 px gap.
        const double x = kPadX + 20 + 10;
        StatsPainting::text(painter, QRectF(x, y, width() - x - kPadX, 13), Qt::AlignLeft | Qt::AlignVCenter,
                            Fonts::system(10), palette.primary(0.45), row.label);
        StatsPainting::text(painter, QRectF(x, y + 14, width() - x - kPadX, 18),
                            Qt::AlignLeft | Qt::AlignVCenter, Fonts::system(13, QFont::DemiBold),
                            palette.primary(), row.value);
        y += kRow + kSpacing;
    }
}
