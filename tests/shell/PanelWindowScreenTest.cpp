// The panel shown as a window on two screens: it opens on the screen under the pointer where
// the pointer is known, and on the primary screen where the desktop hides it from us (where
// the pointer's last place over our windows says nothing of where the user is).
#include "../engine/support/EngineWorld.h"
#include "../support/FakeScreens.h"
#include "shell/MenuPanelWindow.h"
#include "shell/WindowRouter.h"

#include <QCursor>
#include <QScreen>
#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<DesktopPointer::TrayCorner>)

namespace {
constexpr auto screensConfig = R"({"screens": [
    {"name": "Primary", "x": 0, "y": 0, "width": 1440, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Second", "x": 1440, "y": 0, "width": 1280, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";
} // namespace

class PanelWindowScreenTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheScreenWhereTheUserIs_data()
    {
        QTest::addColumn<std::optional<DesktopPointer::TrayCorner>>("hiddenPointerCorner");
        QTest::addColumn<QString>("screen");
        QTest::newRow("pointer known")
            << std::optional<DesktopPointer::TrayCorner>() << QStringLiteral("Second");
        QTest::newRow("pointer hidden")
            << std::optional(DesktopPointer::TrayCorner::topRight) << QStringLiteral("Primary");
    }

    void opensOnTheScreenWhereTheUserIs()
    {
        QFETCH(std::optional<DesktopPointer::TrayCorner>, hiddenPointerCorner);
        QFETCH(QString, screen);
        EngineWorld world;
        world.launch();
        WindowRouter router;
        MenuView::Services services;
        services.router = &router;
        MenuPanelWindow window(world.state(), world.clock, world.userDefaults, world.probe, services,
                               MenuPanelWindow::Form::window);
        window.setDesktopTrayCorner(hiddenPointerCorner);
        // Where the pointer last left one of our windows: on the second screen.
        QCursor::setPos(QPoint(2000, 400));
        window.showAsWindow();
        const QScreen* opened = QGuiApplication::screenAt(window.geometry().center());
        QVERIFY(opened);
        QCOMPARE(opened->name(), screen);
    }
};

int main(int argc, char** argv)
{
    return FakeScreens::run<PanelWindowScreenTest>(screensConfig, argc, argv);
}

#include "PanelWindowScreenTest.moc"
