/*
 * Checks ScreenChoice, which picks screens by index from a list of rectangle-and-identifier
 * entries. activeScreen returns the index of the screen that holds the pointer, falls back to the
 * given primary index, and returns -1 when neither applies. targetScreens builds on it: it picks
 * all screens, the active one, or the one whose identifier matches a configured text. It returns
 * the chosen indices together with trace messages, one for each fallback it took.
 */
#include "breakui/ScreenChoice.h"

#include <QTest>

using Screens = QList<ScreenChoice::Screen>;

Q_DECLARE_METATYPE(BreakDisplayTarget)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// A 1920×1080 screen at the origin, a 2560×1440 one to its right and a third below the first.
Screens threeScreens()
{
    // The third entry has a null identifier, which the specific-display rows use to show that a
    // null configured identifier does not match it.
    return {{QRect(0, 0, 1920, 1080), QStringLiteral("AAAA")},
            {QRect(1920, 0, 2560, 1440), QStringLiteral("BBBB")},
            {QRect(0, 1080, 1920, 1080), QString()}};
}

// Trace texts are compared word for word and in order, so any change of wording in ScreenChoice
// must be copied here.
const QString noDisplayChosen = QStringLiteral("specificScreen: uuid=nil (pre-#31 config) → screens.first");
const QString notConnected =
    QStringLiteral("targetScreens .specific: configured display not connected → activeScreen fallback");
} // namespace

class ScreenChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void activeScreen_data()
    {
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("primary");
        QTest::addColumn<int>("expected");

        QTest::newRow("inside the first") << threeScreens() << QPoint(100, 100) << 1 << 0;
        QTest::newRow("last pixel of the first") << threeScreens() << QPoint(1919, 1079) << 1 << 0;
        // Rectangles behave half-open: QRect(0, 0, 1920, 1080) has right() 1919, so x = 1920 lies
        // only in the second screen.
        QTest::newRow("shared vertical edge belongs to the right screen")
            << threeScreens() << QPoint(1920, 500) << 0 << 1;
        QTest::newRow("shared horizontal edge belongs to the lower screen")
            << threeScreens() << QPoint(500, 1080) << 0 << 2;
        QTest::newRow("top-left corner of a screen is inside") << threeScreens() << QPoint(1920, 0) << 0 << 1;
        // The second screen spans x from 1920 to 4479, so 4480 is outside every screen and the
        // primary index 1 comes back.
        QTest::newRow("right edge of the whole desktop is outside: primary")
            << threeScreens() << QPoint(4480, 10) << 1 << 1;
        QTest::newRow("outside every screen, no primary") << threeScreens() << QPoint(-5, -5) << -1 << -1;
        // With no screens the result is -1 even though primary index 0 is given, so the primary is
        // not returned unchecked.
        QTest::newRow("no screen at all") << Screens{} << QPoint(0, 0) << 0 << -1;
    }

    void activeScreen()
    {
        QFETCH(Screens, screens);
        QFETCH(QPoint, pointer);
        QFETCH(int, primary);
        QFETCH(int, expected);
        QCOMPARE(ScreenChoice::activeScreen(screens, pointer, primary), expected);
    }

    // Where the desktop does not tell the pointer truly (Wayland), the active screen is the
    // primary one, whatever XWayland last saw.
    void anUnknownPointerMeansThePrimaryScreen()
    {
        // Without a pointer position the primary index is returned as given, including -1.
        QCOMPARE(ScreenChoice::activeScreen(threeScreens(), std::nullopt, 2), 2);
        QCOMPARE(ScreenChoice::activeScreen(threeScreens(), std::nullopt, -1), -1);
        QCOMPARE(ScreenChoice::targetScreens(BreakDisplayTarget::activeScreen, threeScreens(), std::nullopt,
                                             1, std::nullopt)
                     .indices,
                 QList<int>{1});
    }

    void targetScreens_data()
    {
        QTest::addColumn<BreakDisplayTarget>("target");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<std::optional<QString>>("configured");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QStringList>("traces");

        const QPoint onSecond(2000, 700);
        const auto none = std::optional<QString>();
        QTest::newRow("active: the screen under the pointer")
            << BreakDisplayTarget::activeScreen << threeScreens() << none << onSecond << QList<int>{1}
            << QStringList{};
        QTest::newRow("all: every screen in list order")
            << BreakDisplayTarget::allScreens << threeScreens() << none << onSecond << QList<int>{0, 1, 2}
            << QStringList{};
        QTest::newRow("all without screens") << BreakDisplayTarget::allScreens << Screens{} << none
                                             << onSecond << QList<int>{} << QStringList{};
        // The chosen identifier wins over the pointer, which here sits on the first screen.
        QTest::newRow("specific: the chosen display")
            << BreakDisplayTarget::specific << threeScreens() << std::optional(QStringLiteral("BBBB"))
            << QPoint(10, 10) << QList<int>{1} << QStringList{};
        QTest::newRow("specific: unplugged display falls back to the active screen")
            << BreakDisplayTarget::specific << threeScreens() << std::optional(QStringLiteral("CCCC"))
            << onSecond << QList<int>{1} << QStringList{notConnected};
        // Matching is case-sensitive; the fallback then follows the pointer, here at (10, 1500) on
        // the third screen.
        QTest::newRow("specific: case matters")
            << BreakDisplayTarget::specific << threeScreens() << std::optional(QStringLiteral("bbbb"))
            << QPoint(10, 1500) << QList<int>{2} << QStringList{notConnected};
        // An empty configured identifier falls back like an unplugged display, and pointer (10,
        // 10) selects screen 0, though the third screen's identifier is also null.
        QTest::newRow("specific: an unreadable identifier never matches")
            << BreakDisplayTarget::specific << threeScreens() << std::optional(QString()) << QPoint(10, 10)
            << QList<int>{0} << QStringList{notConnected};
        // With no configured identifier, index 0 is taken even though the pointer is on the second
        // screen.
        QTest::newRow("specific: never chosen takes the first screen")
            << BreakDisplayTarget::specific << threeScreens() << none << onSecond << QList<int>{0}
            << QStringList{noDisplayChosen};
        // With nothing connected both fallbacks run in turn, leaving two traces and no index.
        QTest::newRow("specific: never chosen and nothing connected")
            << BreakDisplayTarget::specific << Screens{} << none << onSecond << QList<int>{}
            << QStringList{noDisplayChosen, notConnected};
    }

    void targetScreens()
    {
        QFETCH(BreakDisplayTarget, target);
        QFETCH(Screens, screens);
        QFETCH(std::optional<QString>, configured);
        QFETCH(QPoint, pointer);
        QFETCH(QList<int>, expected);
        QFETCH(QStringList, traces);

        const ScreenChoice::Result result =
            ScreenChoice::targetScreens(target, screens, pointer, 0, configured);
        QCOMPARE(result.indices, expected);
        QCOMPARE(result.traces, traces);
    }
};

QTEST_GUILESS_MAIN(ScreenChoiceTest)
#include "ScreenChoiceTest.moc"
