/*
 * Shows the badge wall: a painted header with the earned count and progress bar, a scroll area
 * holding the streak and total sections of badge cells, and a painted next-goal card at the
 * bottom. The constructor builds one button per badge and reserves layout space for the painted
 * parts; setModel() later feeds the model's cells to those buttons in the same order, streak
 * first, then total. Clicking an earned cell passes its badge to the celebrate callback.
 */
#include "stats/BadgeWallView.h"

#include "stats/BadgeCellButton.h"
#include "stats/EmojiPixmaps.h"
#include "stats/StatsPainting.h"
#include "widgets/Fonts.h"
#include "widgets/Labels.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPadX = 28;
// 16 top padding, 20 title line, 8 gap, 8 bar and 12 below, 64 in all; the layout's top margin
// reserves this band for paintEvent.
constexpr int kHeaderHeight = 16 + 20 + 8 + 8 + 12;
// 12 padding, 22 heading row, 6 gap, 6 bar, 6 gap, 16 label and 12 padding, 80 in all.
constexpr int kNextGoalHeight = 12 + 22 + 6 + 6 + 6 + 16 + 12;
constexpr int kNextGoalBottom = 12;
constexpr int kColumns = 6;
} // namespace

BadgeWallView::BadgeWallView(Celebrate celebrate, QWidget* parent)
    : QWidget(parent), m_celebrate(std::move(celebrate)), m_scroll(new QScrollArea(this)),
      m_nextGoalSpace(new QWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kHeaderHeight, 0, 0);
    layout->setSpacing(0);

    auto* content = new QWidget;
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(kPadX, 16, kPadX, 16);
    sections->setSpacing(20);
    // Streak section first, then total: setModel relies on m_cells being in this order.
    sections->addWidget(buildSection(false));
    sections->addWidget(buildSection(true));
    sections->addStretch(1);
    m_scroll->setObjectName(QStringLiteral("badgeScroll"));
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    m_nextGoalSpace->setFixedHeight(kNextGoalHeight + kNextGoalBottom);
    layout->addWidget(m_nextGoalSpace);
}

QWidget* BadgeWallView::buildSection(bool total)
{
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    const QColor gold = Palette::fixed(FixedColor::badgeGold);
    // Index 0 is the streak section and 1 the total section, matching the order setModel walks.
    const int index = total ? 1 : 0;
    m_sectionIcons[index] = new QLabel(section);
    m_sectionTitles[index] = Labels::text(QString(), 13, QFont::DemiBold, gold, section);
    m_sectionCounts[index] =
        Labels::text(QString(), 11, QFont::Normal, Palette::current().primary(0.45), section);
    header->addWidget(m_sectionIcons[index]);
    header->addWidget(m_sectionTitles[index]);
    header->addStretch(1);
    header->addWidget(m_sectionCounts[index]);
    layout->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(16);
    // The number of buttons comes from the badge lists, so each badge has one cell.
    const int count = int(total ? allTotalBadges().size() : allBadges().size());
    for (int i = 0; i < count; ++i) {
        auto* cell = new BadgeCellButton(section);
        cell->setObjectName(QStringLiteral("%1Badge%2")
                                .arg(total ? QStringLiteral("total") : QStringLiteral("streak"))
                                .arg(i));
        connect(cell, &QAbstractButton::clicked, this, [this, cell] {
            // Only an earned badge is celebrated again.
            if (cell->cell().earned && m_celebrate)
                m_celebrate(cell->cell().badge);
        });
        // A name on two lines makes its cell taller: the emblems of a row stay in line.
        grid->addWidget(cell, i / kColumns, i % kColumns, Qt::AlignTop);
        m_cells.append(cell);
    }
    for (int column = 0; column < kColumns; ++column)
        grid->setColumnStretch(column, 1);
    layout->addLayout(grid);
    return section;
}

void BadgeWallView::setModel(const BadgeWallModel& model)
{
    m_model = model;
    // Streak cells followed by total cells line up one to one with m_cells.
    const QList<BadgeWallModel::Cell> cells = model.streak.cells + model.total.cells;
    // Stops at the shorter list.
    for (int i = 0; i < m_cells.size() && i < cells.size(); ++i)
        m_cells.at(i)->setCell(cells.at(i));
    const QColor gold = Palette::fixed(FixedColor::badgeGold);
    const BadgeWallModel::Section* sections[2] = {&model.streak, &model.total};
    for (int i = 0; i < 2; ++i) {
        m_sectionTitles[i]->setText(sections[i]->title);
        m_sectionCounts[i]->setText(sections[i]->countText);
        // The faint count follows a change between light and dark.
        QPalette colours = m_sectionCounts[i]->palette();
        colours.setColor(QPalette::WindowText, Palette::current().primary(0.45));
        m_sectionCounts[i]->setPalette(colours);
        m_sectionIcons[i]->setPixmap(Symbol::pixmap(sections[i]->symbol, 11, gold, devicePixelRatioF()));
    }
    // Hiding the reserved strip when there is no goal gives its height to the scroll area, and
    // paintEvent skips the card.
    m_nextGoalSpace->setVisible(model.next.has_value());
    update();
}

QSize BadgeWallView::sizeHint() const
{
    // Falls back to 400 for the grid height when the scroll area has no widget.
    const int grids = m_scroll->widget() ? m_scroll->widget()->sizeHint().height() : 400;
    return {780, kHeaderHeight + grids + kNextGoalHeight + kNextGoalBottom};
}

QRectF BadgeWallView::headerRect() const
{
    // Height 64 − 16 − 12 = 36: the 20-unit title line, the 8-unit gap and the 8-unit bar.
    return QRectF(kPadX, 16, width() - 2 * kPadX, kHeaderHeight - 16 - 12);
}

QRectF BadgeWallView::nextGoalRect() const
{
    // Anchored to the bottom edge, inside the space held by m_nextGoalSpace.
    return QRectF(kPadX, height() - kNextGoalBottom - kNextGoalHeight, width() - 2 * kPadX, kNextGoalHeight);
}

void BadgeWallView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    const QColor gold = Palette::fixed(FixedColor::badgeGold);

    // Header: title, count and the bar of earned badges.
    const QRectF header = headerRect();
    const QRectF titleLine(header.left(), header.top(), header.width(), 20);
    StatsPainting::text(painter, titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                        Fonts::system(14, QFont::DemiBold), palette.primary(), m_model.headerTitle());
    StatsPainting::text(painter, titleLine, Qt::AlignRight | Qt::AlignVCenter, Fonts::system(13, QFont::Bold),
                        gold, m_model.headerCount());
    const QRectF bar(header.left(), titleLine.bottom() + 8, header.width(), 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::withOpacity(gold, 0.12));
    painter.drawRoundedRect(bar, 4, 4);
    // The filled part is skipped when nothing is earned.
    if (m_model.earnedCount > 0) {
        const QRectF filled(bar.left(), bar.top(), bar.width() * m_model.headerFraction(), bar.height());
        QLinearGradient gradient(filled.topLeft(), filled.topRight());
        gradient.setColorAt(0, Palette::withOpacity(gold, 0.6));
        gradient.setColorAt(1, gold);
        painter.setBrush(gradient);
        painter.drawRoundedRect(filled, 4, 4);
    }
    // A 1-unit separator along the header's bottom edge.
    painter.fillRect(QRectF(24, kHeaderHeight - 1, width() - 48, 1), palette.primary(0.1));

    // Next goal.
    if (!m_model.next)
        return;
    const QRectF card = nextGoalRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::withOpacity(gold, 0.06));
    painter.drawRoundedRect(card, 10, 10);
    const QRectF inner = card.adjusted(16, 12, -16, -12);
    const QString heading = BadgeWallModel::nextGoalHeading();
    const QFont headingFont = Fonts::system(12, QFont::DemiBold);
    const double headingWidth = QFontMetricsF(headingFont).horizontalAdvance(heading);
    // Centres the row made of a 22-unit emoji box, a 6-unit gap and the heading.
    const double rowLeft = inner.center().x() - (22 + 6 + headingWidth) / 2;
    const QPixmap target = EmojiPixmaps::pixmap(QStringLiteral("🎯"), 16, devicePixelRatioF());
    const QSizeF extent = target.deviceIndependentSize();
    // The emoji is centred in the 22-unit box.
    painter.drawPixmap(QPointF(rowLeft + 11 - extent.width() / 2, inner.top() + 11 - extent.height() / 2),
                       target);
    // The 2 extra units of width keep the measured heading from being clipped.
    StatsPainting::text(painter, QRectF(rowLeft + 28, inner.top(), headingWidth + 2, 22),
                        Qt::AlignLeft | Qt::AlignVCenter, headingFont, gold, heading);
    const QRectF progress(inner.left(), inner.top() + 22 + 6, inner.width(), 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.primary(0.1));
    painter.drawRoundedRect(progress, 3, 3);
    // The fill is skipped at a fraction of 0.
    if (m_model.next->fraction > 0) {
        const QRectF filled(progress.left(), progress.top(), progress.width() * m_model.next->fraction, 6);
        painter.setBrush(Palette::gradient(gold, filled));
        painter.drawRoundedRect(filled, 3, 3);
    }
    StatsPainting::text(painter, QRectF(inner.left(), progress.bottom() + 6, inner.width(), 16),
                        Qt::AlignCenter, Fonts::system(11, QFont::Medium), palette.primary(0.6),
                        m_model.next->label);
}
