/*
 * Checks WindowPolicy's rule for when closing a window should leave the program with only its
 * tray, first on hand-made Traits lists and then on real top-level widgets. The data rows feed
 * lists of Traits to shouldReturnToTrayOnly, which returns true when no entry in the list counts
 * as an open titled window. realWidgetsAreClassified shows five kinds of widget at once and
 * expects titledWindows to pick out only the plain titled one. Traits is brace-initialised with
 * four members; the panel rows set the second and the frameless row clears the fourth.
 */
#include "shell/WindowPolicy.h"
#include "../engine/support/EngineWorld.h"
#include "stats/ShareCardData.h"
#include "stats/SharePreviewView.h"
#include "widgets/SystemDialogs.h"

#include <QDialog>
#include <QImage>
#include <QTest>
#include <QWidget>

using Traits = WindowPolicy::Traits;
using TraitsList = QList<Traits>;
// QTest::addColumn<TraitsList> needs the list type registered as a metatype, or the data table
// won't compile.
Q_DECLARE_METATYPE(TraitsList)

namespace {
// An ordinary window: the given visibility, second member false, the title, fourth member true;
// visible unless told otherwise.
Traits titled(const QString& title, bool visible = true)
{
    return {visible, false, title, true};
}
} // namespace

class WindowPolicyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lastWindowDecision_data()
    {
        QTest::addColumn<TraitsList>("windows");
        QTest::addColumn<bool>("trayOnly");

        // An empty list counts as nothing open, so the answer is tray only.
        QTest::newRow("no windows") << TraitsList{} << true;
        // A window that is no longer visible no longer counts, so closing the last one leaves just
        // the tray.
        QTest::newRow("the last titled window just closed")
            << TraitsList{titled(QStringLiteral("Settings"), false)} << true;
        QTest::newRow("one of two titled windows closed")
            << TraitsList{titled(QStringLiteral("Settings"), false), titled(QStringLiteral("Help"))} << false;
        // Visibility alone is not enough: a window with an empty title does not count.
        QTest::newRow("a visible window with an empty title") << TraitsList{titled(QString())} << true;
        QTest::newRow("a frameless window")
            << TraitsList{{true, false, QStringLiteral("Preview"), false}} << true;
        QTest::newRow("a panel never counts")
            << TraitsList{{true, true, QStringLiteral("Panel"), true}} << true;
        // The panel is ignored, but the titled window beside it still counts, so the answer is
        // false.
        QTest::newRow("a panel beside a titled window")
            << TraitsList{{true, true, QStringLiteral("Panel"), true}, titled(QStringLiteral("Stats"))}
            << false;
    }

    void lastWindowDecision()
    {
        QFETCH(TraitsList, windows);
        QFETCH(bool, trayOnly);

        QCOMPARE(WindowPolicy::shouldReturnToTrayOnly(windows), trayOnly);
    }

    void realWidgetsAreClassified()
    {
        QWidget titledWindow;
        titledWindow.setWindowTitle(QStringLiteral("Settings"));
        // Tool and frameless flags, the same as the panel row, even though it has a title.
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        panel.setWindowTitle(QStringLiteral("Restbeacon"));
        QWidget frameless(nullptr, Qt::FramelessWindowHint);
        frameless.setWindowTitle(QStringLiteral("Card preview"));
        QDialog untitled;
        EngineWorld world;
        SystemDialogs dialogs;
        // The card preview is built with a real title (checked next), so it must be left out by
        // its window kind rather than by an empty title.
        SharePreviewView cardPreview(world.launch(), world.db, world.clock, dialogs, ShareCardData{},
                                     QImage(750, 1160, QImage::Format_ARGB32), {});
        QVERIFY(!cardPreview.windowTitle().isEmpty());

        for (QWidget* window : {&titledWindow, &panel, &frameless, static_cast<QWidget*>(&untitled),
                                static_cast<QWidget*>(&cardPreview)})
            window->show();

        // Of the five widgets shown, only the plain titled QWidget may be returned.
        QCOMPARE(WindowPolicy::titledWindows(), QList<QWidget*>{&titledWindow});
        titledWindow.close();
        // Once closed it no longer counts, and nothing else was ever counted, so the list is
        // empty.
        QVERIFY(WindowPolicy::titledWindows().isEmpty());
    }
};

QTEST_MAIN(WindowPolicyTest)
#include "WindowPolicyTest.moc"
