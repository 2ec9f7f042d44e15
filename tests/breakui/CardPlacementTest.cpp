/*
 * Checks where a break card lands on a screen and how a display gets a stable identifier. The
 * placement rows give CardPlacement::origin an available rectangle and a card size, and compare
 * the returned top-left point. Corner cards sit 20 pixels in from the top and side edges of the
 * available area, and centred cards take half the free space. The identifier tests call
 * ScreenIdentity::stableUUID with maker, model, serial and connector texts, then check its format,
 * that it repeats, that each field changes it, and its null result.
 */
#include "breakui/CardPlacement.h"
#include "breakui/ScreenIdentity.h"

#include <QRegularExpression>
#include <QTest>

// Registers BreakPosition with the meta-type system so it can be a QTest column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(BreakPosition)

class CardPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void origin_data()
    {
        QTest::addColumn<BreakPosition>("position");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("card");
        QTest::addColumn<QPoint>("expected");

        // A desktop panel of 25 pixels at the top of the first screen.
        const QRect first(0, 25, 1920, 1055);
        const QRect second(1920, 0, 2560, 1400);
        const QSize card(240, 400);
        // Corner rows sit 20 pixels in from the available edges, so x = 0 + 1920 - 240 - 20 = 1660
        // and y = 25 + 20 = 45, below the panel.
        QTest::newRow("top right") << BreakPosition::topRight << first << card << QPoint(1660, 45);
        QTest::newRow("top left") << BreakPosition::topLeft << first << card << QPoint(20, 45);
        // Centre halves the free space and truncates: x = (1920 - 240) / 2 = 840, y = 25 + (1055 -
        // 400) / 2 = 25 + 327 = 352.
        QTest::newRow("centre") << BreakPosition::center << first << card << QPoint(840, 352);
        QTest::newRow("top right of a screen to the right")
            << BreakPosition::topRight << second << card << QPoint(4220, 20);
        QTest::newRow("top left of a screen to the right")
            << BreakPosition::topLeft << second << card << QPoint(1940, 20);
        QTest::newRow("centre of a screen to the right")
            << BreakPosition::center << second << card << QPoint(3080, 500);
        // Odd free space on a negative origin fixes the rounding: x = 1679 / 2 = 839 and y = -1080
        // + 779 / 2 = -691, where halving screen and card separately would give 840 and -690.
        QTest::newRow("centre of a screen above the primary")
            << BreakPosition::center << QRect(0, -1080, 1920, 1080) << QSize(241, 301) << QPoint(839, -691);
    }

    void origin()
    {
        QFETCH(BreakPosition, position);
        QFETCH(QRect, available);
        QFETCH(QSize, card);
        QFETCH(QPoint, expected);
        QCOMPARE(CardPlacement::origin(position, available, card), expected);
    }

    // A corner's y is the available top plus the inset and never depends on the card height.
    void cornersKeepTheirTopEdgeWhateverTheHeight()
    {
        const QRect available(0, 25, 1920, 1055);
        for (const BreakPosition position : {BreakPosition::topLeft, BreakPosition::topRight}) {
            QCOMPARE(CardPlacement::origin(position, available, QSize(240, 300)).y(), 45);
            QCOMPARE(CardPlacement::origin(position, available, QSize(240, 520)).y(), 45);
        }
    }

    void stableUUIDIsANameBasedIdentifier()
    {
        const QString uuid = ScreenIdentity::stableUUID(QStringLiteral("DEL"), QStringLiteral("U2720Q"),
                                                        QStringLiteral("7XK3"), QStringLiteral("DP-1"));
        // The pattern demands uppercase hex, a version digit of 5 and a variant digit of 8, 9, A
        // or B.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-5[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"))
                     .match(uuid)
                     .hasMatch(),
                 qPrintable(uuid));
        // Reconnecting the same display gives the same text.
        QCOMPARE(ScreenIdentity::stableUUID(QStringLiteral("DEL"), QStringLiteral("U2720Q"),
                                            QStringLiteral("7XK3"), QStringLiteral("DP-1")),
                 uuid);
    }

    void stableUUIDTellsDisplaysApart_data()
    {
        QTest::addColumn<QStringList>("other");
        QTest::newRow("other maker") << QStringList{"LEN", "U2720Q", "7XK3", "DP-1"};
        QTest::newRow("other model") << QStringList{"DEL", "U2721Q", "7XK3", "DP-1"};
        QTest::newRow("other serial number") << QStringList{"DEL", "U2720Q", "7XK4", "DP-1"};
        QTest::newRow("other connector") << QStringList{"DEL", "U2720Q", "7XK3", "DP-2"};
        // "DELU" + "2720Q" joins to the same letters as "DEL" + "U2720Q", so the identifier must
        // keep the field boundaries.
        QTest::newRow("fields shifted across a boundary") << QStringList{"DELU", "2720Q", "7XK3", "DP-1"};
    }

    void stableUUIDTellsDisplaysApart()
    {
        QFETCH(QStringList, other);
        const QString reference = ScreenIdentity::stableUUID(QStringLiteral("DEL"), QStringLiteral("U2720Q"),
                                                             QStringLiteral("7XK3"), QStringLiteral("DP-1"));
        QVERIFY(ScreenIdentity::stableUUID(other[0], other[1], other[2], other[3]) != reference);
    }

    void stableUUIDIsAbsentWhenTheDisplayReportsNothing()
    {
        // All-empty fields and a null pointer both give a null QString rather than some
        // identifier.
        QVERIFY(ScreenIdentity::stableUUID(QString(), QString(), QString(), QString()).isNull());
        QVERIFY(ScreenIdentity::stableUUID(nullptr).isNull());
    }
};

QTEST_GUILESS_MAIN(CardPlacementTest)
#include "CardPlacementTest.moc"
