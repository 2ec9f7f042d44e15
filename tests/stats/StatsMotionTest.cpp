/*
 * Checks that five small animations of the statistics side (the heat map mode switch, a work-time
 * bar tap, and the hover, press and confirmation states of a preview button) pass through a
 * mid-way frame that differs from both start and end, and that each settles exactly on the frame
 * shown when animations are off. OpenWindows fills a world with nine days of work, opens the
 * statistics window and the share preview, and `scene` turns a row name into a widget with a
 * change and an undo. Time moves only through the world's clock, which Motion uses while the
 * ClockOverride lives. `cleanup` re-enables desktop animations for later tests.
 */
#include "../engine/support/EngineWorld.h"
#include "model/L.h"
#include "stats/HeatmapSectionView.h"
#include "stats/PreviewButton.h"
#include "stats/ShareManager.h"
#include "stats/SharePreviewView.h"
#include "stats/StatsTab.h"
#include "stats/StatsWindowView.h"
#include "store/SqliteStatement.h"
#include "widgets/Motion.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <functional>

using namespace std::chrono_literals;

// Registers the duration type so it can be a data column.
Q_DECLARE_METATYPE(std::chrono::milliseconds)

namespace {

// The windows of the statistics side, open, with some work time to chart.
struct OpenWindows {
    OpenWindows()
    {
        // Work grows by 30 minutes a day, from 60 minutes on the 20th to 300 on the 28th. The days
        // are already two digits, so no padding is needed.
        for (int day = 20; day <= 28; ++day)
            addWork(QStringLiteral("2026-02-%1").arg(day), 30 * (day - 18));
        // The sessions are inserted before launch, so they are in the store when the state and
        // both windows are built.
        AppState& state = world.launch();
        stats = std::make_unique<StatsWindowView>(state, world.db);
        stats->resize(780, 800);
        stats->show();
        share = std::make_unique<ShareManager>(state, world.db, world.clock, dialogs);
        share->showPreview();
    }

    void addWork(const QString& day, qint64 minutes)
    {
        // Break minutes, skipped and daily goal are fixed. The start and end span four hours,
        // while work_minutes carries the given length.
        SqliteStatement insert(
            world.db.connection(),
            "INSERT INTO sessions (date, work_start, work_end, work_minutes, break_minutes, "
            "skipped, daily_goal) VALUES (?, ?, ?, ?, 2, 0, 8)");
        insert.bindText(1, day);
        insert.bindText(2, day + QStringLiteral("T08:00:00Z"));
        insert.bindText(3, day + QStringLiteral("T12:00:00Z"));
        insert.bindInt64(4, minutes);
        insert.run();
    }

    // The accessors below reach the widgets through the windows each time they are called, rather
    // than storing pointers to them.
    HeatmapSectionView* section() const { return stats->statsTab()->heatmapSection(); }
    SharePreviewView* preview() const { return share->preview(); }

    EngineWorld world;
    ScriptedDialogs dialogs;
    std::unique_ptr<StatsWindowView> stats;
    std::unique_ptr<ShareManager> share;
};

// Builds the enter event at the widget's centre, with its local, window and global positions, and
// sends it straight to the widget, so hover starts without moving the real pointer.
void enter(QWidget* widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QEnterEvent event(centre, widget->mapTo(widget->window(), centre), widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// One small animation: the widget it changes, the change, and the change back.
struct Scene {
    QWidget* subject = nullptr;
    std::function<void()> change;
    std::function<void()> undo;
};

// Any name not matched below falls through to the confirmation scene, the save button turning
// active and back.
Scene scene(OpenWindows& open, const QString& name)
{
    HeatmapSectionView* section = open.section();
    // A tap on the selected column clears it, so the same tap on column 3 serves as both the
    // change and the undo.
    const auto tapColumn = [section] {
        QTest::mouseClick(section, Qt::LeftButton, {}, section->workColumnRect(3).center().toPoint());
    };
    if (name == QLatin1String("mode switch"))
        return {section, [section] { section->setMode(HeatmapMode::workTime); },
                [section] { section->setMode(HeatmapMode::checkIns); }};
    if (name == QLatin1String("bar tap")) {
        // Columns are tapped only after the section has been switched to work-time mode.
        section->setMode(HeatmapMode::workTime);
        return {section, tapColumn, tapColumn};
    }
    PreviewButton* copy = open.preview()->copyButton();
    if (name == QLatin1String("hover"))
        return {copy, [copy] { enter(copy); }, [copy] { leave(copy); }};
    if (name == QLatin1String("press")) {
        // The pointer enters first so the press starts from the hovered look.
        enter(copy);
        // Let go beside the button: no click.
        return {copy, [copy] { QTest::mousePress(copy, Qt::LeftButton); },
                [copy] { QTest::mouseRelease(copy, Qt::LeftButton, {}, QPoint(-20, -20)); }};
    }
    SharePreviewView* preview = open.preview();
    return {preview->saveButton(), [preview] { preview->saveButton()->setActive(true); },
            [preview] { preview->saveButton()->setActive(false); }};
}

} // namespace

class StatsMotionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Motion::setDesktopAnimationsEnabled(true);
        L::lang = AppLanguage::en;
    }

    void easesThroughAMidWayFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::chrono::milliseconds>("duration");
        QTest::newRow("heat map mode switch") << "mode switch" << 150ms;
        QTest::newRow("work-time bar tap") << "bar tap" << 120ms;
        QTest::newRow("preview button hover") << "hover" << 150ms;
        QTest::newRow("preview button press") << "press" << 150ms;
        QTest::newRow("preview button confirmation") << "confirmation" << 150ms;
    }
    void easesThroughAMidWayFrame()
    {
        QFETCH(QString, name);
        QFETCH(std::chrono::milliseconds, duration);
        OpenWindows open;
        // The clock override lasts for the whole test function, so every frame below follows the
        // world's clock.
        const Motion::ClockOverride useClock(open.world.clock);
        // Without animations the change shows its end at once: that is the end to reach.
        Motion::setDesktopAnimationsEnabled(false);
        const Scene moving = scene(open, name);
        QVERIFY(QTest::qWaitForWindowExposed(moving.subject->window()));
        moving.change();
        const QImage reached = moving.subject->grab().toImage();
        moving.undo();
        const QImage start = moving.subject->grab().toImage();
        // Start and end must differ, or the mid-way checks below could not tell anything apart.
        QVERIFY(reached != start);

        Motion::setDesktopAnimationsEnabled(true);
        moving.change();
        // Half the row's duration in: the frame must be neither the start nor the end.
        open.world.advance(duration / 2);
        const QImage midWay = moving.subject->grab().toImage();
        QVERIFY(midWay != start);
        QVERIFY(midWay != reached);
        // A further full duration is past the end, so the frame must match the one reached with
        // animations off.
        open.world.advance(duration);
        QCOMPARE(moving.subject->grab().toImage(), reached);
    }
};

QTEST_MAIN(StatsMotionTest)
#include "StatsMotionTest.moc"
