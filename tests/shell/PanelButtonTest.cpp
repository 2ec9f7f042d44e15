#include "shell/PanelButton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {
// Width of the columns that hold any ink, from the first to the last.
int inkWidth(const QImage& image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

class PanelButtonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelIsDrawnWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("extraWidth");
        QTest::newRow("quit, own width") << QStringLiteral("Quit Restbeacon") << 10 << 0;
        QTest::newRow("quit, stretched by an odd pixel") << QStringLiteral("Quit Restbeacon") << 10 << 1;
        QTest::newRow("quit, Chinese") << QStringLiteral("退出 Restbeacon") << 10 << 3;
        QTest::newRow("control title") << QStringLiteral("Settings") << 9 << 0;
    }

    // The label's ink is as wide as the same text drawn with nothing around it: no letter
    // is cut at the button's edge, whatever width the layout gives the button.
    void labelIsDrawnWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(int, extraWidth);
        PanelButton button;
        button.setLabel(text, pixelSize);
        button.setColor(Qt::black);
        button.resize(button.sizeHint() + QSize(extraWidth, 0));
        QImage drawn(button.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        button.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

        QFont font = button.font();
        font.setPixelSize(pixelSize);
        QImage reference(button.width() + 200, button.height() + 20, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        QPainter painter(&reference);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // At the same fraction of a pixel as in the button (centred in its spare width, which
        // is the hugging button's 2 pixels plus the extra), so antialiasing spreads alike.
        const double origin = (extraWidth + 2) / 2.0;
        painter.drawText(QPointF(50 + origin, QFontMetricsF(font).ascent() + 5), text);
        painter.end();

        QVERIFY(inkWidth(reference) > 0);
        QCOMPARE(inkWidth(drawn), inkWidth(reference));
    }
};

QTEST_MAIN(PanelButtonTest)
#include "PanelButtonTest.moc"
