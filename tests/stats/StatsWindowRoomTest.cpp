// The statistics window on screens of two heights: content that grows while the window is
// open makes the window taller instead of scrolling, as far as its screen has room.
#include "../engine/support/EngineWorld.h"
#include "../support/FakeScreens.h"
#include "stats/OverviewView.h"
#include "stats/ScreenRoom.h"
#include "stats/StatsTab.h"
#include "stats/StatsWindowView.h"
#include "widgets/WindowPlatform.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {
constexpr auto screensConfig = R"({"screens": [
    {"name": "Tall", "x": 0, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Short", "x": 1440, "y": 0, "width": 1440, "height": 700, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";
} // namespace

class StatsWindowRoomTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSkipWhileOpenMakesRoom_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("platform");
        QTest::newRow("room to grow") << QStringLiteral("Tall") << QString();
        QTest::newRow("short screen") << QStringLiteral("Short") << QString();
        // Qt on Wayland reports the whole screen as available: the panels are guessed.
        QTest::newRow("short screen, Wayland") << QStringLiteral("Short") << QStringLiteral("wayland");
    }

    void aSkipWhileOpenMakesRoom()
    {
        QFETCH(QString, screen);
        QFETCH(QString, platform);
        std::optional<WindowPlatform::Override> measuredAs;
        if (!platform.isEmpty())
            measuredAs.emplace(platform);
        QScreen* target = FakeScreens::named(screen);
        QVERIFY(target);
        const QRect available = ScreenRoom::availableArea(*target);
        EngineWorld world;
        AppState& state = world.launch();
        StatsWindowView window(state, world.db);
        // Placed low on the screen, as the program places it: as tall as the screen allows.
        const QSize opening = window.openingSizeOn(target);
        window.setGeometry(
            QRect(QPoint(available.left() + 40, available.bottom() - opening.height() - 8), opening));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.screen(), target);
        QCOMPARE(window.statsTab()->overview()->rows().size(), 4);
        const int before = window.height();

        state.setTodaySkipCount(1);
        QTRY_COMPARE(window.statsTab()->overview()->rows().size(), 5);
        QVERIFY(window.height() > before);
        QVERIFY(available.contains(window.frameGeometry()));
        const QWidget* overview = window.statsTab()->overview();
        QVERIFY(overview->height() >= overview->sizeHint().height());
        // With the room, the encouragement line stays whole at the foot of the window.
        const QLabel* line = window.statsTab()->encouragement();
        if (window.height() >= window.openingSize(10000).height())
            QTRY_COMPARE(line->visibleRegion().boundingRect(), line->rect());
        else
            QCOMPARE(window.frameGeometry().height(), available.height());
    }
};

int main(int argc, char** argv)
{
    return FakeScreens::run<StatsWindowRoomTest>(screensConfig, argc, argv);
}

#include "StatsWindowRoomTest.moc"
