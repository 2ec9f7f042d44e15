// The statistics window on screens of two heights: content that grows while the window is
// open makes the window taller instead of scrolling, as far as its screen has room.
#include "../engine/support/EngineWorld.h"
#include "../support/FakeScreens.h"
#include "stats/OverviewView.h"
#include "stats/StatsTab.h"
#include "stats/StatsWindowView.h"
#include "widgets/WindowPlatform.h"

#include <QLabel>
#include <QScreen>
#include <QTest>

#include <algorithm>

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
        // The room the window may take, frame included: these screens have no panels.
        QTest::addColumn<QRect>("room");
        const QString x11 = QStringLiteral("xcb");
        QTest::newRow("room to grow") << QStringLiteral("Tall") << x11 << QRect(0, 0, 1440, 900);
        QTest::newRow("short screen") << QStringLiteral("Short") << x11 << QRect(1440, 0, 1440, 700);
        // Qt on Wayland reports the whole screen as available: 48 px are kept for panels,
        // half above and half below.
        QTest::newRow("short screen, Wayland")
            << QStringLiteral("Short") << QStringLiteral("wayland") << QRect(1440, 24, 1440, 652);
    }

    void aSkipWhileOpenMakesRoom()
    {
        QFETCH(QString, screen);
        QFETCH(QString, platform);
        QFETCH(QRect, room);
        const WindowPlatform::Override drawnThrough(platform);
        QScreen* target = FakeScreens::named(screen);
        QVERIFY(target);
        EngineWorld world;
        AppState& state = world.launch();
        StatsWindowView window(state, world.db);
        // It opens as tall as its content wants, short of the room less an allowance for
        // the frame that is not measured yet.
        const int wanted = window.openingSize(10000).height();
        QVERIFY(wanted >= StatsWindowView::kMinimumHeight);
        const QSize opening = window.openingSizeOn(target);
        QCOMPARE(opening, QSize(StatsWindowView::kWidth,
                                std::min(wanted, room.height() - StatsWindowView::kOpeningFrameAllowance)));
        // Placed low on the screen, as the program places it.
        window.setGeometry(QRect(QPoint(room.left() + 40, room.bottom() - opening.height() - 8), opening));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.screen(), target);
        QCOMPARE(window.statsTab()->overview()->rows().size(), 4);
        const int before = window.height();

        state.setTodaySkipCount(1);
        QTRY_COMPARE(window.statsTab()->overview()->rows().size(), 5);
        QVERIFY(window.height() > before);
        QVERIFY2(room.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
        const QWidget* overview = window.statsTab()->overview();
        QVERIFY(overview->height() >= overview->sizeHint().height());
        // With the room, the encouragement line stays whole at the foot of the window;
        // without, the window takes all the room there is.
        const QLabel* line = window.statsTab()->encouragement();
        if (window.height() >= window.openingSize(10000).height())
            QTRY_COMPARE(line->visibleRegion().boundingRect(), line->rect());
        else
            QCOMPARE(window.frameGeometry().height(), room.height());
    }
};

int main(int argc, char** argv)
{
    return FakeScreens::run<StatsWindowRoomTest>(screensConfig, argc, argv);
}

#include "StatsWindowRoomTest.moc"
