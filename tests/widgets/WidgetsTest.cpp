/*
 * Exercises the desktop widget helpers under a real application: symbol drawing, palette darkness,
 * plain-text labels, blocking and non-blocking alerts, the donate menu entry, look refreshes,
 * toolkit translations, clock-driven motion and the scripted dialog fake. A blocking dialog call
 * does not return until the dialog closes, so those tests act on it from a zero-delay single-shot
 * timer that fires inside the dialog's own event loop. Motion timing is driven by a ManualClock
 * installed through Motion::ClockOverride, so frames advance only when the test moves the clock.
 * Tests that change process-wide state, such as the application palette, L::lang or the desktop
 * animation flag, set it back before they end.
 */
#include "../support/OpenedUrls.h"
#include "model/L.h"
#include "model/ManualClock.h"
#include "widgets/AlertAsk.h"
#include "widgets/DonateLink.h"
#include "widgets/Labels.h"
#include "widgets/LookWatcher.h"
#include "widgets/Motion.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"
#include "widgets/SystemDialogs.h"
#include "widgets/ToolkitTranslations.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

// Registers AppLanguage with the meta-type system so it can serve as a QFETCH column.
Q_DECLARE_METATYPE(AppLanguage)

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
        // A relative path that climbs out of the symbol folder must be treated as unknown, not
        // loaded.
        QTest::newRow("path outside the set") << "../widgets/icons/gear" << false;
    }

    void symbolsAreTintedAndNamesStayInsideTheSet()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        QCOMPARE(Symbol::exists(name), known);
        // Asked for 20 logical pixels at ratio 2.0, the pixmap is 40 by 40 device pixels, as
        // checked below.
        const QPixmap pixmap = Symbol::pixmap(name, 20, QColor(255, 0, 0), 2.0);
        // An unknown name is expected to give a null pixmap, not a placeholder.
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
                // Only fully opaque pixels are compared, so semi-transparent edge pixels with
                // blended values do not fail the colour check.
                if (pixel.alpha() == 255) {
                    ++drawn;
                    QCOMPARE(pixel.rgb(), QColor(255, 0, 0).rgb());
                }
            }
        }
        // Guards against an empty image passing the loop because it drew nothing.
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

        // A red tint at 0.5 is expected to give alpha 128, that is 0.5 × 255 rounded.
        QCOMPARE(Palette(false).color(Tint{NamedColor::red, 0.5}).alpha(), 128);
        // The opacity multiplies the colour's own alpha, 128 × 0.5 = 64; the next line expects a
        // factor above 1 to stop at 255.
        QCOMPARE(Palette::withOpacity(QColor(0, 0, 0, 128), 0.5).alpha(), 64);
        QCOMPARE(Palette::withOpacity(Qt::white, 3.0).alpha(), 255);
    }

    void labelsShowMarkupAsTyped()
    {
        std::unique_ptr<QLabel> label(Labels::text(QStringLiteral("<b>x</b>"), 13, QFont::Bold, Qt::black));
        // Plain text, so "<b>x</b>" shows its tags instead of making bold text.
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
        // dialogs.alert blocks until the dialog closes, so this zero-delay timer fires while the
        // modal dialog is open.
        QTimer::singleShot(0, this, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto* field = dialog->findChild<QLineEdit*>();
            QVERIFY(field);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            field->setText(QStringLiteral("secret"));
            dialog->findChild<QCheckBox*>()->setChecked(true);
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                // "Import" is the first entry in alert.buttons, so clicking it should report
                // button index 0.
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
        // Closing the dialog without pressing a button is expected to report -1.
        QCOMPARE(dialogs.alert(nullptr, Dialogs::Alert{}).button, -1);
    }

    void systemDialogsSurviveTheirWindowClosing_data()
    {
        QTest::addColumn<bool>("alert");
        QTest::newRow("alert") << true;
        QTest::newRow("file picker") << false;
    }

    void systemDialogsSurviveTheirWindowClosing()
    {
        QFETCH(bool, alert);
        auto* window = new QWidget;
        window->show();
        // Deletes the parent window while its dialog is still modal; the test passes if the call
        // returns its empty answer without crashing.
        QTimer::singleShot(0, this, [window] {
            QVERIFY(QApplication::activeModalWidget());
            delete window;
        });
        SystemDialogs dialogs;
        if (alert)
            QCOMPARE(dialogs.alert(window, Dialogs::Alert{}).button, -1);
        else
            QCOMPARE(dialogs.saveFile(window, Dialogs::FileQuery{}), QString());
    }

    void systemAlertWrapsAtAReadableWidth()
    {
        SystemDialogs dialogs;
        Dialogs::Alert alert;
        alert.message = QStringLiteral("Duration Changed");
        alert.informativeText =
            QStringLiteral("The new work duration takes effect from the next work period. "
                           "Restart the current period now to use it at once?");
        QSize messageSize;
        int informativeWidth = 0;
        // Captures by reference, which is sound because the lambda runs inside dialogs.alert,
        // before these locals go out of scope.
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            for (auto* label : dialog->findChildren<QLabel*>()) {
                if (label->text() == alert.message)
                    messageSize = label->size();
                if (label->text() == alert.informativeText)
                    informativeWidth = label->width();
            }
            dialog->close();
        });
        dialogs.alert(nullptr, alert);
        QFont bold;
        bold.setBold(true);
        // The title stands whole on one line; the long text takes more than a few words a line.
        QVERIFY(messageSize.width() >= QFontMetrics(bold).horizontalAdvance(alert.message));
        // A minimum of 320 pixels keeps the long informative text from wrapping into a narrow
        // column.
        QVERIFY(informativeWidth >= 320);
    }

    // An alert that does not wait: open while the caller goes on, its texts follow the
    // caller, and it reports one answer, or none when withdrawn.
    void systemAskAnswersOnceOrIsWithdrawn()
    {
        QWidget window;
        window.show();
        SystemDialogs dialogs;
        Dialogs::Alert alert;
        alert.message = QStringLiteral("Duration Changed");
        alert.informativeText =
            QStringLiteral("Work or break duration has been changed. Restart the timer with new settings?");
        alert.buttons = {QStringLiteral("Restart Timer"), QStringLiteral("Later")};
        QList<int> answers;
        const auto ask = [&] {
            // Unlike alert, ask returns at once with an AlertAsk while the dialog stays open,
            // window-modal on window.
            AlertAsk* asked = dialogs.ask(&window, alert);
            connect(asked, &AlertAsk::answered, this,
                    [&answers](const Dialogs::AlertAnswer& answer) { answers.append(answer.button); });
            return asked;
        };

        AlertAsk* first = ask();
        // A QPointer turns null when the dialog is destroyed, which the later QTRY_VERIFY(!dialog)
        // checks wait for.
        QPointer<QDialog> dialog = window.findChild<QDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        alert.message = QStringLiteral("时长已变更");
        alert.buttons = {QStringLiteral("重新计时"), QStringLiteral("稍后再说")};
        // Changes the texts of the dialog that is already open; the title search below looks for
        // the new message.
        first->setAlert(alert);
        QLabel* title = nullptr;
        for (auto* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == alert.message)
                title = label;
        }
        QVERIFY(title);
        QFont bold;
        bold.setBold(true);
        // The title stands whole on one line.
        QTRY_VERIFY(title->width() >= QFontMetrics(bold).horizontalAdvance(alert.message));
        QPushButton* later = nullptr;
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == alert.buttons.at(1))
                later = button;
        }
        QVERIFY(later);
        later->click();
        // "Later" is the second button, so the answer is 1, and it is already recorded when click
        // returns.
        QCOMPARE(answers, QList<int>{1});
        QTRY_VERIFY(!dialog);

        AlertAsk* second = ask();
        dialog = window.findChild<QDialog*>();
        QVERIFY(dialog);
        // Withdrawing closes the dialog without emitting answered, so the list keeps only the
        // first answer.
        second->withdraw();
        QTRY_VERIFY(!dialog);
        QCOMPARE(answers, QList<int>{1});
    }

    void donateEntryOpensTheWebsite_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QUrl>("website");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << AppLanguage::en << QUrl(QStringLiteral("https://example.org/"))
                                 << "Donate";
        QTest::newRow("Chinese") << AppLanguage::zh << QUrl(QStringLiteral("https://example.org/"))
                                 << "捐赠支持";
        // An empty web address should add no menu entry at all.
        QTest::newRow("no web site") << AppLanguage::en << QUrl() << QString();
    }

    void donateEntryOpensTheWebsite()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QUrl, website);
        QFETCH(QString, title);
        // The language is set only around addTo, so the entry's title is fixed when it is created,
        // and L::lang is back to English before any check can fail.
        L::lang = language;
        QMenu menu;
        QAction* donate = DonateLink::addTo(menu, website);
        L::lang = AppLanguage::en;
        if (title.isEmpty()) {
            QVERIFY(!donate);
            QVERIFY(menu.actions().isEmpty());
            return;
        }
        QVERIFY(donate);
        QCOMPARE(donate->text(), title);
        OpenedUrls opened;
        donate->trigger();
        QCOMPARE(opened.urls, QList<QUrl>{website});
    }

    void lookWatcherRefreshesOnceAfterAppearanceOrLanguageChange()
    {
        QWidget window;
        int refreshes = 0;
        LookWatcher::follow(&window, [&refreshes] { ++refreshes; });
        window.show();
        QCoreApplication::processEvents();
        // Showing the window may trigger a refresh, so the count is reset before the measured
        // changes.
        refreshes = 0;

        const QPalette original = QApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(dark);
        // The refresh is deferred, not run inside setPalette: none yet here, then exactly one once
        // the event loop runs.
        QCOMPARE(refreshes, 0);
        QTRY_COMPARE(refreshes, 1);
        QApplication::setPalette(original);
        QTRY_COMPARE(refreshes, 2);

        LookWatcher::announceLanguageChange();
        QTRY_COMPARE(refreshes, 3);
        // The extra wait confirms one language announcement leads to one refresh, not repeated
        // ones.
        QTest::qWait(20);
        QCOMPARE(refreshes, 3);
    }

    // A refresh that restyles its own window sends the window the very events the watcher
    // follows: they belong to that refresh and start no other.
    void lookWatcherIsNotFedByItsOwnRefresh()
    {
        QWidget window;
        int refreshes = 0;
        LookWatcher::follow(&window, [&window, &refreshes] {
            ++refreshes;
            QPalette own = window.palette();
            // The colour alternates each time, so every refresh really changes the window's
            // palette and sends it palette-change events.
            own.setColor(QPalette::Window, refreshes % 2 ? Qt::black : Qt::white);
            window.setPalette(own);
        });
        window.show();
        QCoreApplication::processEvents();
        refreshes = 0;

        LookWatcher::announceLanguageChange();
        QTRY_COMPARE(refreshes, 1);
        // Several rounds of event processing give any refresh echoed by the palette change time to
        // run.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(refreshes, 1);
    }

    void toolkitTextsFollowTheInterfaceLanguage()
    {
        const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Skipped, not failed, when the toolkit's Chinese translation file is missing.
        if (!QFileInfo::exists(translations + QStringLiteral("/qtbase_zh_CN.qm")))
            QSKIP("the toolkit's Chinese translation is not installed");
        const AppLanguage before = L::lang;
        L::lang = AppLanguage::zh;
        ToolkitTranslations::apply();
        QDialogButtonBox chinese(QDialogButtonBox::Cancel);
        QCOMPARE(chinese.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QFileDialog dialog;
        // A non-native dialog, so its labels come from the toolkit's translations; the check only
        // requires that the English text is gone.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QVERIFY(!dialog.labelText(QFileDialog::LookIn).contains(QLatin1String("Look in")));

        L::lang = AppLanguage::en;
        ToolkitTranslations::apply();
        QDialogButtonBox english(QDialogButtonBox::Cancel);
        QCOMPARE(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        L::lang = before;
    }

    void motionEasesThroughTheClockAndEndsAtItsTarget()
    {
        ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        // While this object lives, motions that start take their frames from the manual clock.
        const Motion::ClockOverride useClock(clock);
        QWidget window;
        window.show();
        Motion motion(&window, Motion::crossFade);
        QList<double> frames;
        connect(&motion, &Motion::valueChanged, this, [&frames](double value) { frames.append(value); });
        int finished = 0;
        connect(&motion, &Motion::finished, this, [&finished] { ++finished; });

        // animateTo does not move the value by itself: it stays 0 until the clock advances.
        motion.animateTo(1.0);
        QCOMPARE(motion.value(), 0.0);
        clock.advance(80ms);
        QVERIFY(motion.value() > 0.0 && motion.value() < 1.0);
        QCOMPARE(finished, 0);
        // After 180 ms in total the cross-fade must have ended exactly on 1.0, fired finished once
        // and stopped its frame timer.
        clock.advance(100ms);
        QCOMPARE(motion.value(), 1.0);
        QCOMPARE(finished, 1);
        QCOMPARE(clock.pendingTimers(), 0);
        QVERIFY(frames.size() >= 2);

        // Turning around mid-way starts from where the value stands.
        motion.animateTo(0.0);
        clock.advance(48ms);
        const double turned = motion.value();
        QVERIFY(turned < 1.0 && turned > 0.0);
        // Reversing again continues from the current value instead of jumping back to an end.
        motion.animateTo(1.0);
        QCOMPARE(motion.value(), turned);
        clock.advance(200ms);
        QCOMPARE(motion.value(), 1.0);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    // A move stops on the clock it started on, whichever clock is in force by then: no
    // frame timer is left behind to step a motion that is gone.
    void aMoveStopsOnTheClockItStartedOn()
    {
        ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        QWidget window;
        window.show();
        auto motion = std::make_unique<Motion>(&window, Motion::crossFade);
        {
            const Motion::ClockOverride useClock(clock);
            // The override ends with this block, but the running motion keeps its timer on the
            // manual clock.
            motion->animateTo(1.0);
        }
        QVERIFY(motion->isRunning());
        QCOMPARE(clock.pendingTimers(), 1);
        // Destroying the running motion must remove its frame timer from the clock it started on.
        motion.reset();
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void motionIsInstantWhenAnimationsAreOffOrTheWindowIsHidden_data()
    {
        QTest::addColumn<bool>("desktopAnimates");
        QTest::addColumn<bool>("shown");
        QTest::newRow("animations off") << false << true;
        QTest::newRow("window hidden") << true << false;
    }

    void motionIsInstantWhenAnimationsAreOffOrTheWindowIsHidden()
    {
        QFETCH(bool, desktopAnimates);
        QFETCH(bool, shown);
        ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
        const Motion::ClockOverride useClock(clock);
        // A process-wide flag, set back to true at the end so later tests animate again.
        Motion::setDesktopAnimationsEnabled(desktopAnimates);
        QWidget window;
        window.setVisible(shown);
        Motion motion(&window, Motion::pageChange);
        int finished = 0;
        connect(&motion, &Motion::finished, this, [&finished] { ++finished; });
        motion.animateTo(1.0);
        // The value jumps straight to the target, finished fires once and no frame timer is left.
        QCOMPARE(motion.value(), 1.0);
        QCOMPARE(finished, 1);
        QVERIFY(!motion.isRunning());
        QCOMPARE(clock.pendingTimers(), 0);
        Motion::setDesktopAnimationsEnabled(true);
    }

    // With no override, the motion runs on a real toolkit timer, so QTRY waits in real time.
    void motionRunsOnTheToolkitTimerAndStopsIt()
    {
        QWidget window;
        window.show();
        Motion motion(&window, Motion::barTap);
        motion.animateTo(1.0);
        QVERIFY(motion.isRunning());
        QTRY_COMPARE(motion.value(), 1.0);
        QVERIFY(!motion.isRunning());
    }

    void scriptedDialogsAnswerInOrderThenCancel()
    {
        ScriptedDialogs dialogs;
        dialogs.alertAnswers = {Dialogs::AlertAnswer{1, true, {}}};
        dialogs.openAnswers = {QStringLiteral("/tmp/a.rbdata")};
        // Queued answers are used in order; once they run out, alert gives -1 and openFile an
        // empty path.
        QCOMPARE(dialogs.alert(nullptr, Dialogs::Alert{}).button, 1);
        QCOMPARE(dialogs.alert(nullptr, Dialogs::Alert{}).button, -1);
        QCOMPARE(dialogs.openFile(nullptr, {}), QStringLiteral("/tmp/a.rbdata"));
        QCOMPARE(dialogs.openFile(nullptr, {}), QString());
        // Every call is logged, including the ones that found no queued answer, so each log holds
        // 2.
        QCOMPARE(dialogs.alertsShown.size(), 2);
        QCOMPARE(dialogs.openQueries.size(), 2);
    }
};

// Creates the application object and runs each private slot as a test function, with its _data
// rows where present.
QTEST_MAIN(WidgetsTest)
#include "WidgetsTest.moc"
