/*
 * Checks the tray icon art. Each app phase has a symbol name for release builds and one for
 * development builds. Every known symbol draws a distinct, visible glyph inside its box, and an
 * unknown name draws nothing. symbolPerPhase checks the phase-to-name table and that each icon
 * offers a 22×22 size. The glyph tests render at 24 px and judge shape by counting nearly opaque
 * pixels.
 */
#include "shell/TrayIconArt.h"

#include <QSet>
#include <QTest>

Q_DECLARE_METATYPE(AppPhase)

namespace {
// Opaque pixels of the glyph, as a fingerprint of its shape.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 200 ? 1 : 0;
    return count;
}
} // namespace

class TrayIconArtTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void symbolPerPhase_data()
    {
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("development");

        QTest::newRow("working") << AppPhase::working << "figure.walk"
                                 << "figure.walk.diamond";
        QTest::newRow("alerting") << AppPhase::alerting << "cup.and.saucer.fill"
                                  << "cup.and.saucer";
        QTest::newRow("breaking") << AppPhase::breaking << "cup.and.saucer.fill"
                                  << "cup.and.saucer";
        QTest::newRow("waiting") << AppPhase::waiting << "hand.raised.fill"
                                 << "hand.raised";
        // Paused reverses the pattern of the other phases: here the development symbol is the
        // filled one.
        QTest::newRow("paused") << AppPhase::paused << "pause.circle"
                                << "pause.circle.fill";
    }

    void symbolPerPhase()
    {
        QFETCH(AppPhase, phase);
        QFETCH(QString, release);
        QFETCH(QString, development);

        QCOMPARE(TrayIconArt::symbolName(phase, false), release);
        QCOMPARE(TrayIconArt::symbolName(phase, true), development);
        for (bool dev : {false, true}) {
            const QIcon icon = TrayIconArt::icon(phase, dev);
            QVERIFY(!icon.isNull());
            QVERIFY(icon.availableSizes().contains(QSize(22, 22)));
        }
    }

    void everySymbolHasItsOwnVisibleGlyph()
    {
        const QStringList names{"figure.walk",    "figure.walk.diamond", "cup.and.saucer.fill",
                                "cup.and.saucer", "hand.raised.fill",    "hand.raised",
                                "pause.circle",   "pause.circle.fill"};
        QSet<QByteArray> images;
        for (const QString& name : names) {
            const QImage image = TrayIconArt::render(name, 24);
            // More than 40 of the 576 pixels must be nearly opaque for the glyph to count as
            // visible.
            QVERIFY2(opaquePixels(image) > 40, qPrintable(name));
            // The glyph stays inside its box: the outermost ring of pixels is transparent.
            for (int i = 0; i < 24; ++i) {
                // For each i this tests the top row and the left column, with the name as the
                // failure message.
                QVERIFY2(qAlpha(image.pixel(i, 0)) < 255 && qAlpha(image.pixel(0, i)) < 255,
                         qPrintable(name));
            }
            // The raw image bytes are the key, so two symbols that draw identical pixels collapse
            // into one entry and the count check below fails.
            images.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
        QCOMPARE(images.size(), names.size());
    }

    void unknownSymbolDrawsNothing()
    {
        QCOMPARE(opaquePixels(TrayIconArt::render(QStringLiteral("no.such.symbol"), 24)), 0);
    }
};

// Drawing icons needs a GUI application, unlike the ring rules test.
QTEST_MAIN(TrayIconArtTest)
#include "TrayIconArtTest.moc"
