/*
 * Tests the statistics window and the figures behind it: StatsSummary values from the store,
 * labels in both languages, and the open window following new records, a language switch and a
 * dark palette, while a hidden window catches up only when shown again. Further cases carry work
 * minutes beyond 32 bits through cards, charts and the share card, check that badge texts fit
 * their cells, and cover the opening size, mouse and keyboard selection of work-time bars, the
 * focus ring, and badge cells that start a celebration. StatsWorld sets the language and a daily
 * goal of 8 before launch, and the helpers flatten cards and overview rows to strings.
 */
#include "../engine/support/EngineWorld.h"
#include "model/L.h"
#include "stats/BadgeCellButton.h"
#include "stats/BadgeWallView.h"
#include "stats/HeatmapSectionView.h"
#include "stats/OverviewView.h"
#include "stats/ShareCardModel.h"
#include "stats/StatsChartRules.h"
#include "stats/StatsSummary.h"
#include "stats/StatsTab.h"
#include "stats/StatsWindowView.h"
#include "stats/SummaryCardView.h"
#include "stats/WeekChartView.h"
#include "store/SqliteStatement.h"
#include "widgets/Motion.h"

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using namespace std::chrono_literals;

// Lets AppLanguage be a data column.
Q_DECLARE_METATYPE(AppLanguage)

namespace {

// A world on Monday 2 March 2026 with an English (or Chinese) interface and some history.
struct StatsWorld {
    // The configuration must be applied before launch. The goal of 8 is why today's card reads
    // "x/8" in these tests.
    explicit StatsWorld(AppLanguage language = AppLanguage::en,
                        const QDateTime& start = EngineWorld::defaultStart())
        : world(start)
    {
        world.configure([language](AppConfig& config) {
            config.language = language;
            config.dailyGoal = 8;
        });
    }
    AppState& launch() { return world.launch(); }

    EngineWorld world;
};

// Text without its blanks: what two wrapped lines must still say together.
QString withoutBlanks(QString text)
{
    // Only ASCII spaces are removed, so a name compares equal however its lines were broken at
    // blanks.
    return text.remove(QLatin1Char(' '));
}

// Each card's value text, in the order the tab holds the cards.
QStringList cardValues(const StatsTab& tab)
{
    QStringList values;
    for (const SummaryCardView* card : tab.cards())
        values.append(card->card().value);
    return values;
}

// Each overview row as "label=value", for comparing label and value in one string.
QStringList rowValues(const StatsTab& tab)
{
    QStringList values;
    for (const StatsSummary::Row& row : tab.overview()->rows())
        values.append(row.label + QLatin1Char('=') + row.value);
    return values;
}

} // namespace

class StatsWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L::lang = AppLanguage::en; }

    void emptyStore()
    {
        // With no records: eight card values, with today's work time at index 4, and four overview
        // rows, where the best day reads "-".
        StatsWorld stats;
        AppState& state = stats.launch();
        const StatsSummary summary = StatsSummary::compute(state, stats.world.db);
        QCOMPARE(summary.todayProgress(), 0.0);
        StatsWindowView window(state, stats.world.db);
        QCOMPARE(cardValues(*window.statsTab()),
                 (QStringList{"0/8", "0", "0", "0", "0m", "0/1", "0/2", "0"}));
        QCOMPARE(rowValues(*window.statsTab()),
                 (QStringList{"Days Using=0", "Active Days=0", "Daily Avg=0.0", "Best Day=-"}));
    }

    void figures()
    {
        StatsWorld stats;
        stats.world.insertRecords(QStringLiteral("2026-03-01"), 8);
        stats.world.insertRecords(QStringLiteral("2026-02-05"), 12);
        stats.world.insertRecords(QStringLiteral("2026-03-02"), 10);
        AppState& state = stats.launch();
        const StatsSummary summary = StatsSummary::compute(state, stats.world.db);
        // 8+12+10 = 30 check-ins over 3 days averages 10. Days in use count from the first record
        // on 5 February to 2 March inclusive: 24 days in February plus 2 in March, 26.
        QCOMPARE(summary.activeDays, 3);
        QCOMPARE(summary.totalCount, 30);
        QCOMPARE(summary.dailyAverage, 10.0);
        QCOMPARE(summary.daysInUse, 26);
        // Over the goal: 10/8 with the ring fraction past 1, drawn as a full circle.
        QCOMPARE(summary.cards().first().value, QStringLiteral("10/8"));
        QVERIFY(*summary.cards().first().progress > 1.0);
        QCOMPARE(summary.overviewRows().at(3).value, QStringLiteral("12 (2/5)"));
        // overviewRows reads the language each time it is called, so the same summary relabels
        // after the switch.
        L::lang = AppLanguage::zh;
        QCOMPARE(summary.overviewRows().at(3).value, QStringLiteral("12（2月5日）"));
        QCOMPARE(summary.overviewRows().at(3).label, QStringLiteral("单日最高"));
    }

    void daysInUse_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("days");
        // "Now" is five hours after the default start on 2 March. A first day of today counts 1
        // and yesterday counts 2. A first day after today still counts 1, and a key that cannot be
        // read counts 0.
        QTest::newRow("today") << "2026-03-02" << 1;
        QTest::newRow("yesterday") << "2026-03-01" << 2;
        QTest::newRow("after today") << "2026-03-09" << 1;
        QTest::newRow("unreadable") << "2026-3" << 0;
    }
    void daysInUse()
    {
        QFETCH(QString, first);
        QTEST(StatsSummary::daysInUseFrom(first, EngineWorld::defaultStart().addSecs(5 * 3600)), "days");
        // No first day at all also counts 0.
        QCOMPARE(StatsSummary::daysInUseFrom(std::nullopt, EngineWorld::defaultStart()), 0);
    }

    void averagesAndSkips()
    {
        StatsSummary summary;
        summary.totalCount = 10;
        summary.activeDays = 3;
        summary.dailyAverage = 10.0 / 3;
        // 10/3 is shown with one decimal, "3.3".
        QCOMPARE(summary.overviewRows().at(2).value, QStringLiteral("3.3"));
        QCOMPARE(summary.overviewRows().size(), 4);
        // The skip row appears only once today's skip count is not zero, as a fifth row holding
        // the count.
        summary.todaySkipCount = 2;
        QCOMPARE(summary.overviewRows().size(), 5);
        QCOMPARE(summary.overviewRows().at(4).value, QStringLiteral("2"));
        summary.goal = 0;
        summary.todayDone = 2;
        // With goal 0, today still reads "2/0", and progress is 2.0 rather than a division by
        // zero.
        QCOMPARE(summary.cards().first().value, QStringLiteral("2/0"));
        QCOMPARE(summary.todayProgress(), 2.0);
    }

    void labels_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("en") << AppLanguage::en
                            << QStringList{"Achievements", "Statistics", "Badges", "Today",
                                           "No records yet. Start today!"};
        QTest::newRow("zh") << AppLanguage::zh
                            << QStringList{"成就", "统计", "徽章墙", "今日完成",
                                           "还没有达标记录，今天开始吧！"};
    }
    void labels()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, texts);
        StatsWorld stats(language);
        AppState& state = stats.launch();
        StatsWindowView window(state, stats.world.db);
        QCOMPARE(window.windowTitle(), texts.at(0));
        QCOMPARE(window.tabText(0), texts.at(1));
        QCOMPARE(window.tabText(1), texts.at(2));
        QCOMPARE(window.statsTab()->cards().first()->card().label, texts.at(3));
        // The texts checked are the window title, both tab names, the first card's label and the
        // encouragement line for an empty store.
        QCOMPARE(window.statsTab()->encouragement()->text(), texts.at(4));
        // A new window opens on the first tab, in check-ins mode, with no bar selected.
        QCOMPARE(window.currentIndex(), 0);
        QCOMPARE(window.statsTab()->heatmapSection()->mode(), HeatmapMode::checkIns);
        QCOMPARE(window.statsTab()->heatmapSection()->selectedBarIndex(), std::nullopt);
    }

    void followsTheStateWhileOpen()
    {
        StatsWorld stats;
        AppState& state = stats.launch();
        StatsWindowView window(state, stats.world.db);
        window.resize(window.openingSize(2000));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // A new record reaches the window only after refreshStats. QTRY waits, since the card may
        // update through queued events.
        stats.world.insertRecords(QStringLiteral("2026-03-02"), 3);
        state.refreshStats();
        QTRY_COMPARE(window.statsTab()->cards().first()->card().value, QStringLiteral("3/8"));
        // The week chart's last day is today.
        QCOMPARE(window.statsTab()->weekChart()->days().last().value, 3);

        // The language is switched 0.3 s after the settings change; the open window relabels.
        state.editConfig([](AppConfig& config) { config.language = AppLanguage::zh; });
        stats.world.advance(300ms);
        QTRY_COMPARE(window.windowTitle(), QStringLiteral("成就"));
        QCOMPARE(window.tabText(1), QStringLiteral("徽章墙"));

        // Hidden, it waits; shown again, it catches up.
        window.hide();
        stats.world.insertRecords(QStringLiteral("2026-03-02"), 2);
        state.refreshStats();
        // Pending events run while the window is hidden, yet the card keeps its old value.
        QCoreApplication::processEvents();
        QCOMPARE(window.statsTab()->cards().first()->card().value, QStringLiteral("3/8"));
        window.show();
        // No wait here: showing the window brings it up to date at once.
        QCOMPARE(window.statsTab()->cards().first()->card().value, QStringLiteral("5/8"));

        // A dark appearance recolours the encouragement line's background.
        const QColor before = window.statsTab()->encouragement()->palette().color(QPalette::Window);
        QPalette dark = QApplication::palette();
        dark.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x1e));
        QApplication::setPalette(dark);
        // The window colour 0x1e1e1e is dark, so the line's background must drop below lightness
        // 60, having started above 150.
        QTRY_VERIFY(window.statsTab()->encouragement()->palette().color(QPalette::Window).lightness() < 60);
        QApplication::setPalette(QPalette());
        QVERIFY(before.lightness() > 150);
    }

    void workMinutesBeyond32Bits_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("shortTime");
        QTest::addColumn<QString>("longTime");
        // 2 × 2147483647 = 4294967294 minutes. 71582788 hours take 4294967280 of them, leaving 14
        // minutes.
        QTest::newRow("en") << AppLanguage::en << "71582788h14m"
                            << "71582788h 14m";
        QTest::newRow("zh") << AppLanguage::zh << "71582788时14分"
                            << "71582788小时14分";
    }
    void workMinutesBeyond32Bits()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, shortTime);
        QFETCH(QString, longTime);
        StatsWorld stats(language);
        // Two imported sessions of today, each of the longest 32-bit length.
        for (int i = 0; i < 2; ++i) {
            SqliteStatement insert(stats.world.db.connection(),
                                   "INSERT INTO sessions (date, work_start, work_end, work_minutes, "
                                   "break_minutes, skipped, daily_goal) VALUES (?, ?, ?, ?, 2, 0, 8)");
            insert.bindText(1, QStringLiteral("2026-03-02"));
            insert.bindText(2, QStringLiteral("2026-03-02T07:00:00Z"));
            // An end that leaves the stored length standing (it is the smaller of the two).
            insert.bindText(3, QStringLiteral("9999-12-31T23:59:59Z"));
            // The largest signed 32-bit value, stored twice, so that the sum for today overflows
            // 32 bits.
            insert.bindInt64(4, 2147483647);
            QCOMPARE(insert.run(), SQLITE_DONE);
        }
        AppState& state = stats.launch();
        // The sum is compared as qint64, so it must not wrap.
        QCOMPARE(state.todayWorkMinutes(), 2 * qint64(2147483647));

        StatsWindowView window(state, stats.world.db);
        QCOMPARE(window.statsTab()->cards().at(4)->card().value, shortTime);
        const DaySeries work = stats.world.db.rangeWorkMinutes(30);
        QCOMPARE(StatsChartRules::workHeader(work, std::nullopt).second, longTime);
        // Selecting index 29, today in the 30-day series, shows the same long time as the total.
        QCOMPARE(StatsChartRules::workHeader(work, 29).first, longTime);
        // Today's bar is the tallest and blue, not a grey stub.
        const double scale = StatsChartRules::workScale(work);
        // The tallest bar takes 90 of the 100 available, and must not be the zero-minute stub.
        QCOMPARE(StatsChartRules::workBarHeight(work.last().value, scale, 100), 90.0);
        QCOMPARE(StatsChartRules::workBarTint(work.last().value, false), (Tint{NamedColor::blue, 0.6}));
        QCOMPARE(StatsChartRules::workBarTint(work.last().value, true), (Tint{NamedColor::blue, 0.9}));
        const ShareCardModel card =
            ShareCardModel::build(ShareCardData::fromState(state, QStringLiteral("2026-03-02")));
        // The share card's first row carries the same long time.
        QCOMPARE(card.rows.first().value, longTime);
    }

    void badgeTextsFitTheirCells_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("en") << AppLanguage::en << 780;
        QTest::newRow("zh") << AppLanguage::zh << 780;
        QTest::newRow("en, narrow") << AppLanguage::en << 560;
        QTest::newRow("zh, narrow") << AppLanguage::zh << 560;
    }
    void badgeTextsFitTheirCells()
    {
        QFETCH(AppLanguage, language);
        QFETCH(int, windowWidth);
        StatsWorld stats(language);
        // Every badge earned, so every name is drawn in its wider, semibold face.
        stats.world.db.connection().exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO records (timestamp, date) SELECT '2026-02-20T12:00:00Z', '2026-02-20' FROM n");
        AppState& state = stats.launch();
        QCOMPARE(state.totalCount(), 5000);
        StatsWindowView window(state, stats.world.db);
        window.resize(windowWidth, 700);
        window.setCurrentIndex(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (BadgeCellButton* cell : window.badgeWall()->cells()) {
            // Each cell is checked at its own width: every line must fit within it, the font must
            // stay at 7 px or more, and the joined lines must say the whole name and description.
            const double width = cell->width();
            QVERIFY(width >= 64);
            for (const FittedText& text : {cell->nameText(width), cell->descriptionText(width)}) {
                const QString shown = text.lines().join(QString());
                QVERIFY2(text.widestLine() <= width, qPrintable(shown));
                QVERIFY(text.font().pixelSize() >= 7);
            }
            QCOMPARE(withoutBlanks(cell->nameText(width).lines().join(QString())),
                     withoutBlanks(cell->cell().name));
            QCOMPARE(withoutBlanks(cell->descriptionText(width).lines().join(QString())),
                     withoutBlanks(cell->cell().description));
            // The cell is as tall as its lines need, and its emblem in line with its row's.
            QVERIFY(cell->height() >= cell->heightForWidth(cell->width()));
            // The first 11 cells form one group and the rest start at 11, in rows of 6. Cell 8
            // lines up with cell 0 + 8/6×6 = 6, and cell 14 with 11 + 3/6×6 = 11.
            const int first = int(window.badgeWall()->cells().indexOf(cell)) < 11 ? 0 : 11;
            const int rowStart = first + (int(window.badgeWall()->cells().indexOf(cell)) - first) / 6 * 6;
            QCOMPARE(cell->y(), window.badgeWall()->cells().at(rowStart)->y());
        }
    }

    void openingSize()
    {
        StatsWorld stats;
        AppState& state = stats.launch();
        StatsWindowView window(state, stats.world.db);
        const QSize tall = window.openingSize(2000);
        // With a tall room, the window opens 780 wide and between 620 and 900 tall.
        QCOMPARE(tall.width(), 780);
        QVERIFY(tall.height() >= 620);
        QVERIFY(tall.height() < 900);
        // A short screen: the window fits and its tab scrolls instead.
        QCOMPARE(window.openingSize(560).height(), 560);
    }

    void workTimeBars()
    {
        StatsWorld stats;
        AppState& state = stats.launch();
        StatsWindowView window(state, stats.world.db);
        window.resize(780, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        HeatmapSectionView* section = window.statsTab()->heatmapSection();
        QTest::mouseClick(section, Qt::LeftButton, {},
                          section->modeButtonRect(HeatmapMode::workTime).center().toPoint());
        QCOMPARE(section->mode(), HeatmapMode::workTime);
        // Column 29 is today, 2 March, with no work, so its help reads "0m (3/2)".
        QCOMPARE(section->helpAt(section->workColumnRect(29).center()), QStringLiteral("0m (3/2)"));
        QTest::mouseClick(section, Qt::LeftButton, {}, section->workColumnRect(3).center().toPoint());
        QCOMPARE(section->selectedBarIndex(), std::optional<int>(3));
        QTest::mouseClick(section, Qt::LeftButton, {}, section->workColumnRect(3).center().toPoint());
        QCOMPARE(section->selectedBarIndex(), std::nullopt);
        // Keys: Left and Right move along from the last tapped column, Space selects; switching the mode
        // keeps the selection.
        section->setFocus();
        // Left moves from the last tapped column, 3, to 2, even though the second tap cleared the
        // selection. Space then selects it.
        QTest::keyClick(section, Qt::Key_Left);
        QTest::keyClick(section, Qt::Key_Space);
        QCOMPARE(section->selectedBarIndex(), std::optional<int>(2));
        QTest::keyClick(section, Qt::Key_Right);
        QTest::keyClick(section, Qt::Key_Right);
        QTest::keyClick(section, Qt::Key_Space);
        QCOMPARE(section->selectedBarIndex(), std::optional<int>(4));
        QTest::mouseClick(section, Qt::LeftButton, {},
                          section->modeButtonRect(HeatmapMode::checkIns).center().toPoint());
        // Back in check-ins mode, cell 0 is 1 February with no check-ins, and the bar selection of
        // 4 is kept.
        QCOMPARE(section->helpAt(section->cellRect(0).center()), QStringLiteral("2/1: 0"));
        QCOMPARE(section->selectedBarIndex(), std::optional<int>(4));
    }

    // A click selects a bar and leaves no ring; the keys show the ring where they move it.
    void onlyTheKeyboardRingsAWorkTimeBar()
    {
        // With animations off, each grab shows the final look. The scope guard turns them back on
        // even when a check fails and returns early.
        Motion::setDesktopAnimationsEnabled(false);
        const auto animate = qScopeGuard([] { Motion::setDesktopAnimationsEnabled(true); });
        StatsWorld stats;
        AppState& state = stats.launch();
        StatsWindowView window(state, stats.world.db);
        window.resize(780, 800);
        window.show();
        // The window must be active, not just exposed, for the section to take keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        HeatmapSectionView* section = window.statsTab()->heatmapSection();
        section->setMode(HeatmapMode::workTime);
        // Whether a column looks any different while the section has focus.
        const auto ringed = [section](int index) {
            // The grab takes 3 px around the column so a ring drawn outside it is caught. Focus is
            // given back so the keys keep working.
            const QRect around = section->workColumnRect(index).adjusted(-3, -3, 3, 3).toAlignedRect();
            const QImage focused = section->grab(around).toImage();
            section->clearFocus();
            const QImage plain = section->grab(around).toImage();
            section->setFocus();
            return focused != plain;
        };

        QTest::mouseClick(section, Qt::LeftButton, {}, section->workColumnRect(3).center().toPoint());
        QVERIFY(section->hasFocus());
        QCOMPARE(section->selectedBarIndex(), std::optional<int>(3));
        QVERIFY(!ringed(3));
        QTest::keyClick(section, Qt::Key_Right);
        QVERIFY(ringed(4));
        // A click on another column removes the ring from the new column and from the one the keys
        // ringed.
        QTest::mouseClick(section, Qt::LeftButton, {}, section->workColumnRect(6).center().toPoint());
        QVERIFY(!ringed(6));
        QVERIFY(!ringed(4));
    }

    void badgeCells()
    {
        StatsWorld stats;
        // Twelve check-ins earn the 10 check-ins badge at cell 11, while the 3-day streak at cell
        // 0 stays locked.
        stats.world.insertRecords(QStringLiteral("2026-02-20"), 12);
        AppState& state = stats.launch();
        StatsWindowView window(state, stats.world.db);
        window.resize(780, 800);
        window.setCurrentIndex(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<BadgeCellButton*>& cells = window.badgeWall()->cells();
        QCOMPARE(cells.size(), 20);
        BadgeCellButton* locked = cells.at(0);  // 3-day streak
        BadgeCellButton* earned = cells.at(11); // 10 check-ins
        QVERIFY(!locked->cell().earned);
        QVERIFY(earned->cell().earned);

        QTest::mouseClick(locked, Qt::LeftButton);
        // A click on a locked cell presents nothing, even after 200 ms. An earned cell presents
        // once by click and once more by Space.
        stats.world.advance(200ms);
        QCOMPARE(stats.world.celebration.presented(), 0);
        QTest::mouseClick(earned, Qt::LeftButton);
        stats.world.advance(100ms);
        QCOMPARE(stats.world.celebration.presented(), 1);
        QCOMPARE(stats.world.timeline.count(QStringLiteral("celebration present(10 total)")), 1);
        earned->setFocus();
        QTest::keyClick(earned, Qt::Key_Space);
        stats.world.advance(100ms);
        QCOMPARE(stats.world.celebration.presented(), 2);

        // A locked emoji is drawn grey; an earned one keeps its colours.
        const auto colourful = [](BadgeCellButton* cell) {
            const QImage image = cell->grab().toImage();
            int coloured = 0;
            const int centreX = image.width() / 2;
            // The pixels counted are a 28 px square, scaled by the device pixel ratio, centred
            // horizontally and 28 px down. Only pixels with saturation above 90 and value above 60
            // count as coloured.
            const int side = int(28 * image.devicePixelRatio());
            for (int y = int(28 * image.devicePixelRatio()) - side / 2;
                 y < int(28 * image.devicePixelRatio()) + side / 2; ++y) {
                for (int x = centreX - side / 2; x < centreX + side / 2; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.hsvSaturation() > 90 && pixel.value() > 60)
                        ++coloured;
                }
            }
            return coloured;
        };
        QCOMPARE(colourful(locked), 0);
        QVERIFY(colourful(earned) > 20);
    }
};

// Widgets are shown, so the test needs a full application.
QTEST_MAIN(StatsWindowTest)
#include "StatsWindowTest.moc"
