#include "widgets/Labels.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"
#include "widgets/SystemDialogs.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class WidgetsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void symbolsAreTintedAndNamesStayInsideTheSet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("panel symbol") << "gear" << true;
        QTest::newRow("card symbol") << "bell.badge.fill" << true;
        QTest::newRow("unknown") << "no.such.symbol" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("path outside the set") << "../widgets/icons/gear" << false;
    }

    void symbolsAreTintedAndNamesStayInsideTheSet()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QCOMPARE(Symbol::exists(name), known);
        const QPixmap pixmap = Symbol::pixmap(name, 20, QColor(255, 0, 0), 2.0);
        QCOMPARE(pixmap.isNull(), !known);
        if (!known)
            return;
        QCOMPARE(pixmap.size(), QSize(40, 40));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        // Every drawn pixel takes the asked colour; the rest stays transparent.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++drawn;
                    QCOMPARE(pixel.rgb(), QColor(255, 0, 0).rgb());
                }
            }
        }
        QVERIFY(drawn > 0);
    }

    void paletteFollowsTheApplicationsWindowColour()
    {
        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(dark);
        QVERIFY(Palette::current().isDark());
        QPalette light = original;
        light.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
        QApplication::setPalette(light);
        QVERIFY(!Palette::current().isDark());
        QApplication::setPalette(original);

        QCOMPARE(Palette(false).color(Tint{NamedColor::red, 0.5}).alpha(), 128);
        QCOMPARE(Palette::withOpacity(QColor(0, 0, 0, 128), 0.5).alpha(), 64);
        QCOMPARE(Palette::withOpacity(Qt::white, 3.0).alpha(), 255);
    }

    void labelsShowMarkupAsTyped()
    {
        std::unique_ptr<QLabel> label(Labels::text(QStringLiteral("<b>x</b>"), 13, QFont::Bold, Qt::black));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->font().pixelSize(), 13);
    }

    void systemAlertReturnsButtonCheckboxAndPassword()
    {
        SystemDialogs dialogs;
        Dialogs::Alert alert;
        alert.message = QStringLiteral("Import");
        alert.buttons = {QStringLiteral("Import"), QStringLiteral("Cancel")};
        alert.checkboxTitle = QStringLiteral("Settings too");
        alert.askPassword = true;
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto* field = dialog->findChild<QLineEdit*>();
            QVERIFY(field);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            field->setText(QStringLiteral("secret"));
            dialog->findChild<QCheckBox*>()->setChecked(true);
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Import"))
                    button->click();
            }
        });
        const Dialogs::AlertAnswer answer = dialogs.alert(nullptr, alert);
        QCOMPARE(answer.button, 0);
        QVERIFY(answer.checked);
        QCOMPARE(answer.password, QStringLiteral("secret"));
    }

    void systemAlertClosedWithoutChoiceAnswersNone()
    {
        SystemDialogs dialogs;
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            dialog->close();
        });
        QCOMPARE(dialogs.alert(nullptr, Dialogs::Alert{}).button, -1);
    }

    void scriptedDialogsAnswerInOrderThenCancel()
    {
        ScriptedDialogs dialogs;
        dialogs.alertAnswers = {Dialogs::AlertAnswer{1, true, {}}};
        dialogs.openAnswers = {QStringLiteral("/tmp/a.rbdata")};
        QCOMPARE(dialogs.alert(nullptr, Dialogs::Alert{}).button, 1);
        QCOMPARE(dialogs.alert(nullptr, Dialogs::Alert{}).button, -1);
        QCOMPARE(dialogs.openFile(nullptr, {}), QStringLiteral("/tmp/a.rbdata"));
        QCOMPARE(dialogs.openFile(nullptr, {}), QString());
        QCOMPARE(dialogs.alertsShown.size(), 2);
        QCOMPARE(dialogs.openQueries.size(), 2);
    }
};

QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
