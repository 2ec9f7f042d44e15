/*
 * Builds the statistics strip of the tray panel as a column of rows: counters, time worked today,
 * one tile per day of the week, the next badge and an optional update notice. Any of seven
 * AppState signals rebuilds the whole column while it is visible. While it is hidden, the change
 * only marks it stale, and showEvent rebuilds it. Each row reads AppState and the current Palette
 * at build time, so colours and texts change only on a rebuild. The Actions callbacks are
 * optional: without share there is no share button, and without availableUpdate there is no
 * notice.
 */
#include "shell/MenuStatsContent.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "shell/PanelButton.h"
#include "shell/StatsStripRules.h"
#include "widgets/Labels.h"
#include "widgets/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One day of the week row: a 22-pixel tile with the day's count over the day of month.
class DayTile final : public QWidget {
public:
    // The tile's size is fixed at 22 by 22 pixels, whatever its content.
    DayTile(int count, Tint tint, QWidget* parent) : QWidget(parent), m_count(count), m_tint(tint)
    {
        setFixedSize(22, 22);
    }

    int count() const { return m_count; }
    Tint tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 3, 3);
        painter.fillPath(shape, Palette::current().color(m_tint));
        // A day with no completed breaks shows only the tinted square, without a number.
        if (m_count < 1)
            return;
        QFont font(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(9);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The count is drawn in 9-pixel white monospace text, centred on the tile.
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
    }

private:
    int m_count;
    Tint m_tint;
};

// Creates a margin-free, centred horizontal row and hands its layout back through `layoutOut`, so
// the caller can fill the row it gets back.
QWidget* row(QWidget* parent, int spacing, QHBoxLayout** layoutOut)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignCenter);
    *layoutOut = layout;
    return widget;
}

} // namespace

MenuStatsContent::MenuStatsContent(AppState& state, Actions actions, QWidget* parent)
    : QWidget(parent), m_state(state), m_actions(std::move(actions)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("statsStrip"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    // Every listed signal leads to the same full rebuild. No row is updated on its own.
    for (auto signal :
         {&AppState::todayDoneChanged, &AppState::configChanged, &AppState::currentStreakChanged,
          &AppState::maxStreakChanged, &AppState::todaySkipCountChanged, &AppState::weekDataChanged,
          &AppState::todayWorkMinutesChanged})
        connect(&m_state, signal, this, &MenuStatsContent::stateChanged);
    // The first build happens here, so the strip has content before any signal arrives.
    rebuild();
}

void MenuStatsContent::stateChanged()
{
    // Hidden strips defer the work. m_stale remembers that a rebuild is owed.
    if (isVisible())
        rebuild();
    else
        m_stale = true;
}

void MenuStatsContent::showEvent(QShowEvent* event)
{
    // Rebuilding before the base show handling means the stale content is never painted.
    if (m_stale)
        rebuild();
    QWidget::showEvent(event);
}

void MenuStatsContent::rebuild()
{
    m_stale = false;
    // takeAt(0) empties the layout from the front. Each row widget and its layout item are deleted
    // before the new rows are added.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_layout->addWidget(countersRow());
    m_layout->addWidget(workedTodayRow());
    m_layout->addWidget(weekTilesRow());
    // The badge row is left out when there is no next badge.
    if (QWidget* badge = nextBadgeRow())
        m_layout->addWidget(badge);
    // availableUpdate is asked on every rebuild, and an empty answer means no notice.
    if (m_actions.availableUpdate) {
        if (const auto version = m_actions.availableUpdate())
            m_layout->addWidget(updateNotice(*version));
    }
}

QWidget* MenuStatsContent::countersRow()
{
    const Palette palette = Palette::current();
    QHBoxLayout* layout = nullptr;
    QWidget* widget = row(this, 16, &layout);
    widget->setObjectName(QStringLiteral("counters"));
    // Each call appends one cell, a bold value over a small caption, to the row built above. The
    // order of calls is the order on screen.
    const auto column = [&](const QString& name, qint64 value, const QColor& colour, const QString& caption) {
        auto* cell = new QWidget(widget);
        cell->setObjectName(name);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(2);
        QLabel* number = Labels::text(QString::number(value), 15, QFont::Bold, colour, cell);
        number->setObjectName(QStringLiteral("value"));
        cellLayout->addWidget(number);
        cellLayout->addWidget(Labels::text(caption, 9, QFont::Normal, palette.primary(0.5), cell));
        layout->addWidget(cell);
    };
    column(QStringLiteral("doneCounter"), m_state.todayDone(), palette.color(NamedColor::green),
           L::pick(QStringLiteral("已完成"), QStringLiteral("Done")));
    column(QStringLiteral("goalCounter"), m_state.config().dailyGoal, palette.primary(0.6),
           L::pick(QStringLiteral("目标"), QStringLiteral("Goal")));
    column(QStringLiteral("streakCounter"), m_state.currentStreak(), palette.color(NamedColor::orange),
           L::pick(QStringLiteral("连续"), QStringLiteral("Streak")));
    const qint64 skips = m_state.todaySkipCount();
    // The skip column appears only once there is at least one skip. Its colour comes from
    // StatsStripRules according to the count.
    if (skips >= 1) {
        column(QStringLiteral("skipCounter"), skips,
               palette.color(StatsStripRules::skipColor(static_cast<int>(skips))),
               L::pick(QStringLiteral("跳过"), QStringLiteral("Skip")));
    }
    return widget;
}

QWidget* MenuStatsContent::workedTodayRow()
{
    const Palette palette = Palette::current();
    QHBoxLayout* layout = nullptr;
    QWidget* widget = row(this, 4, &layout);
    widget->setObjectName(QStringLiteral("workedToday"));
    layout->addWidget(Labels::emoji(QStringLiteral("✍️"), 12, widget));
    layout->addWidget(Labels::text(L::pick(QStringLiteral("今日已工作"), QStringLiteral("Worked today")), 12,
                                   QFont::Normal, palette.primary(0.6), widget));
    QLabel* time = Labels::text(L::formatWorkTime(m_state.todayWorkMinutes()), 12, QFont::DemiBold,
                                palette.color(NamedColor::blue), widget);
    time->setObjectName(QStringLiteral("workedTime"));
    layout->addWidget(time);
    // The share button exists only when a share action was supplied. The click calls it directly.
    if (m_actions.share) {
        layout->addSpacing(6);
        auto* share = new PanelButton(widget);
        share->setObjectName(QStringLiteral("shareButton"));
        share->setSymbol(QStringLiteral("square.and.arrow.up"), 10);
        share->setColor(palette.primary(0.35));
        share->setToolTip(L::pick(QStringLiteral("分享"), QStringLiteral("Share")));
        connect(share, &PanelButton::clicked, this, [this] { m_actions.share(); });
        layout->addWidget(share);
    }
    return widget;
}

QWidget* MenuStatsContent::weekTilesRow()
{
    const Palette palette = Palette::current();
    QHBoxLayout* layout = nullptr;
    QWidget* widget = row(this, 4, &layout);
    widget->setObjectName(QStringLiteral("weekTiles"));
    // The daily goal decides each tile's tint together with the day's count.
    const int goal = static_cast<int>(m_state.config().dailyGoal);
    int index = 0;
    // One cell per entry of weekData, named day0, day1 and so on, in the order AppState gives
    // them.
    for (const DayValue& day : m_state.weekData()) {
        auto* cell = new QWidget(widget);
        cell->setObjectName(QStringLiteral("day%1").arg(index++));
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(3);
        auto* tile = new DayTile(day.value, StatsStripRules::pixelColor(day.value, goal), cell);
        tile->setObjectName(QStringLiteral("tile"));
        // The tile's tint and opacity are also exposed as properties, so they can be read without
        // painting.
        tile->setProperty("tint", QVariant::fromValue(static_cast<int>(tile->tint().color)));
        tile->setProperty("opacity", tile->tint().opacity);
        cellLayout->addWidget(tile, 0, Qt::AlignHCenter);
        QLabel* label =
            Labels::text(StatsStripRules::shortDay(day.date), 8, QFont::Normal, palette.primary(0.45), cell);
        label->setObjectName(QStringLiteral("dayLabel"));
        cellLayout->addWidget(label);
        layout->addWidget(cell);
    }
    return widget;
}

QWidget* MenuStatsContent::nextBadgeRow()
{
    // The badge list, the best streak and the current streak go to nextBadge. No result means no
    // row.
    const auto next = StatsStripRules::nextBadge(allBadges(), static_cast<int>(m_state.maxStreak()),
                                                 static_cast<int>(m_state.currentStreak()));
    if (!next)
        return nullptr;
    const Palette palette = Palette::current();
    const QString name = next->badge.isTotal ? L::totalBadgeName(static_cast<int>(next->badge.days))
                                             : L::badgeName(static_cast<int>(next->badge.days));
    QHBoxLayout* layout = nullptr;
    // A badge with no remaining days gets a 4-pixel spaced row. Otherwise the parts sit with no
    // gap between them.
    QWidget* widget = row(this, next->remainingDays ? 0 : 4, &layout);
    widget->setObjectName(QStringLiteral("nextBadge"));
    // No remaining days: only the badge's icon and its name, in green, are shown.
    if (!next->remainingDays) {
        QLabel* icon = Labels::emoji(next->badge.icon, 13, widget);
        icon->setObjectName(QStringLiteral("badgeIcon"));
        layout->addWidget(icon);
        QLabel* badgeName = Labels::text(name, 10, QFont::Bold, palette.color(NamedColor::green), widget);
        badgeName->setObjectName(QStringLiteral("badgeName"));
        layout->addWidget(badgeName);
        return widget;
    }
    // badgeNext splits the sentence into prefix, name, middle, count and suffix, so each part can
    // have its own weight and colour.
    const L::BadgeNextParts parts =
        L::badgeNext(next->badge.icon, name, static_cast<int>(*next->remainingDays));
    layout->addWidget(
        Labels::text(QStringLiteral("🎯 ") + parts.prefix, 10, QFont::Normal, palette.primary(0.5), widget));
    // The name part opens with the badge's pictogram: it gets the emoji font, the name the text font.
    const bool iconFirst = !next->badge.icon.isEmpty() && parts.name.startsWith(next->badge.icon);
    if (iconFirst) {
        QLabel* icon = Labels::emoji(next->badge.icon, 12, widget);
        icon->setObjectName(QStringLiteral("badgeIcon"));
        layout->addWidget(icon);
    }
    // mid drops exactly the icon's length in UTF-16 units, so an icon of two code units followed
    // by the name leaves only the name for the text label.
    QLabel* badgeName = Labels::text(iconFirst ? parts.name.mid(next->badge.icon.size()) : parts.name, 12,
                                     QFont::Bold, palette.color(NamedColor::green), widget);
    badgeName->setObjectName(QStringLiteral("badgeName"));
    layout->addWidget(badgeName);
    layout->addWidget(Labels::text(parts.mid, 10, QFont::Normal, palette.primary(0.5), widget));
    QLabel* count = Labels::text(parts.count, 10, QFont::Bold, palette.color(NamedColor::orange), widget);
    // Only the remaining-days count is orange and bold. The connecting text parts are in the faded
    // primary colour.
    count->setObjectName(QStringLiteral("remainingDays"));
    layout->addWidget(count);
    layout->addWidget(Labels::text(parts.suffix, 10, QFont::Normal, palette.primary(0.5), widget));
    return widget;
}

QWidget* MenuStatsContent::updateNotice(const QString& version)
{
    const Palette palette = Palette::current();
    auto* notice = new PanelButton(this);
    notice->setObjectName(QStringLiteral("updateNotice"));
    notice->setSymbol(QStringLiteral("arrow.down.circle.fill"), 12);
    notice->setLabel(L::updateAvailable(version), 10);
    notice->setArrangement(PanelButton::Arrangement::row, 4);
    notice->setColor(palette.color(NamedColor::blue));
    notice->setBackground(palette.color(Tint{NamedColor::blue, 0.1}), 6);
    notice->setFullWidth(true);
    notice->setVerticalPadding(4);
    // The action is looked up at click time, so a notice without an openUpdate action does nothing
    // when clicked.
    connect(notice, &PanelButton::clicked, this, [this] {
        if (m_actions.openUpdate)
            m_actions.openUpdate();
    });
    return notice;
}
