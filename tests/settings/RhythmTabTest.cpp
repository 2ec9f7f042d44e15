/*
 * Checks the rhythm page: sliders for work length, break length and daily goal, the long-break
 * switch and interval combo, eye-care mode, and the restart prompt raised after a length changes.
 * Sliders move in steps, so a stored value between steps is shown as stored and is only written
 * once the user moves. The helpers find controls by row object name. valueTexts reads the last
 * label in each of three rows as that row's shown value.
 */
#include "settings/RhythmTab.h"
#include "PageWorld.h"
#include "settings/SettingsRow.h"
#include "settings/SwitchButton.h"
#include "widgets/AlertAsk.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

class RhythmTabTest final : public QObject {
    Q_OBJECT

    static QSlider* slider(RhythmTab& tab, const char* row)
    {
        return tab.findChild<QWidget*>(QLatin1String(row))->findChild<QSlider*>();
    }
    static QStringList valueTexts(RhythmTab& tab)
    {
        QStringList texts;
        for (const char* row : {"workDurationRow", "breakDurationRow", "dailyGoalRow"}) {
            const QList<QLabel*> labels =
                tab.findChild<QWidget*>(QLatin1String(row))->findChildren<QLabel*>();
            // The value text is taken from the row's last label, so that label must stay last in
            // child order.
            texts.append(labels.last()->text());
        }
        return texts;
    }

private Q_SLOTS:
    void valuesOffTheStepsAreShownAndNotWritten()
    {
        // Every stored length falls between slider steps: 45 min, 125 s and a 310 s long break.
        PageWorld page([](AppConfig& config) {
            config.workMinutes = 45;
            config.breakSeconds = 125;
            config.longBreakEnabled = true;
            config.longBreakSeconds = 310;
        });
        QSignalSpy changes(&page.state(), &AppState::configChanged);
        RhythmTab tab(page.services);
        tab.show();
        page.settle();
        // No configChanged after settling, so showing values that lie between steps writes
        // nothing.
        QCOMPARE(changes.count(), 0);
        // 125 s reads "2min5s"; the untouched daily goal reads "8 times".
        QCOMPARE(valueTexts(tab), (QStringList{"45 min", "2min5s", "8 times"}));
        // 45 min sits at slider value 44. Here and below (29 writes 30) the work slider's value is
        // one less than its minutes.
        QCOMPARE(slider(tab, "workDurationRow")->value(), 44);
        // 125 s rests on value 10, whose next step up writes 130 s, so the slider sits on the step
        // below the stored value.
        QCOMPARE(slider(tab, "breakDurationRow")->value(), 10);
        QCOMPARE(tab.findChild<QSlider*>("longBreakSlider")->value(), 0);
        const QList<QLabel*> labels = tab.findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return label->text() == QStringLiteral("5min10s"); }));

        // The first real move writes the step it lands on.
        slider(tab, "breakDurationRow")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(page.config().breakSeconds, 130);
        QCOMPARE(valueTexts(tab).at(1), QStringLiteral("2min10s"));
    }

    void eachControlWritesItsField()
    {
        PageWorld page;
        RhythmTab tab(page.services);
        tab.show();
        slider(tab, "workDurationRow")->setValue(29);
        QCOMPARE(page.config().workMinutes, 30);
        slider(tab, "breakDurationRow")->setValue(88);
        // Value 88 writes 900 s, which then reads as whole minutes, "15 min".
        QCOMPARE(page.config().breakSeconds, 900);
        QCOMPARE(valueTexts(tab).at(1), QStringLiteral("15 min"));
        // The lowest goal step, value 0, writes a goal of 1.
        slider(tab, "dailyGoalRow")->setValue(0);
        QCOMPARE(page.config().dailyGoal, 1);
        tab.findChild<SettingsRow*>("autoStopRow")->switchButton()->click();
        QVERIFY(page.config().autoPauseOnGoal);

        // The interval combo stays hidden until long breaks are switched on; it then offers seven
        // intervals.
        QVERIFY(!tab.findChild<QComboBox*>("longBreakCycles")->isVisible());
        tab.findChild<SettingsRow*>("longBreakRow")->switchButton()->click();
        QVERIFY(page.config().longBreakEnabled);
        auto* cycles = tab.findChild<QComboBox*>("longBreakCycles");
        QVERIFY(cycles->isVisible());
        QCOMPARE(cycles->count(), 7);
        // The interval is picked by item data rather than by position. activated is emitted by
        // hand because setCurrentIndex does not emit it.
        cycles->setCurrentIndex(cycles->findData(6));
        Q_EMIT cycles->activated(cycles->currentIndex());
        QCOMPARE(page.config().longBreakInterval, 6);
        // Value 25 on the long-break slider writes 1800 s.
        tab.findChild<QSlider*>("longBreakSlider")->setValue(25);
        QCOMPARE(page.config().longBreakSeconds, 1800);
    }

    void eyeCareKeepsTheUsersOwnLengths()
    {
        PageWorld page([](AppConfig& config) {
            config.workMinutes = 60;
            config.breakSeconds = 120;
            config.breakConfirm = true;
            config.longBreakEnabled = true;
        });
        RhythmTab tab(page.services);
        tab.show();
        // Eye care sets 20 min and 20 s and turns break confirmation off. It keeps the user's 60
        // min, 120 s and confirmation in the saved fields and restarts the countdown at 20 * 60 s.
        tab.findChild<SettingsRow*>("eyeCareRow")->switchButton()->click();
        AppConfig config = page.config();
        QVERIFY(config.eyeCareMode);
        QCOMPARE((QList<qint64>{config.workMinutes, config.breakSeconds}), (QList<qint64>{20, 20}));
        QVERIFY(!config.breakConfirm);
        QCOMPARE((QList<qint64>{config.savedWorkMinutes, config.savedBreakSeconds}),
                 (QList<qint64>{60, 120}));
        QVERIFY(config.savedBreakConfirm);
        QCOMPARE(page.state().remainingSeconds(), 20 * 60);
        QCOMPARE(valueTexts(tab).mid(0, 2), (QStringList{"20 min", "20 s"}));
        // While eye care is on the work row is disabled; the goal row stays editable.
        QVERIFY(!tab.findChild<QWidget*>("workDurationRow")->isEnabled());
        QVERIFY(tab.findChild<QWidget*>("dailyGoalRow")->isEnabled());

        // Setting the mode it is already in keeps the saved lengths.
        tab.setEyeCare(true);
        QCOMPARE(page.config().savedWorkMinutes, 60);
        QCOMPARE(page.config().savedBreakSeconds, 120);

        // Switching off restores 60 min, 120 s and confirmation; 120 s reads "2 min".
        tab.findChild<SettingsRow*>("eyeCareRow")->switchButton()->click();
        config = page.config();
        QVERIFY(!config.eyeCareMode);
        QCOMPARE((QList<qint64>{config.workMinutes, config.breakSeconds}), (QList<qint64>{60, 120}));
        QVERIFY(config.breakConfirm);
        QCOMPARE(valueTexts(tab).mid(0, 2), (QStringList{"60 min", "2 min"}));
        page.settle();
        // Restoring lengths through eye care does not raise the restart prompt.
        QVERIFY(!page.state().showRestartPrompt());
        QVERIFY(!tab.restartPrompt());
    }

    // button is the answer index (0 restart, 1 later, -1 closed with no button); restarts is
    // whether the countdown starts over.
    void aChangedWorkLengthOffersARestart_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("Restart Timer") << 0 << true;
        QTest::newRow("Later") << 1 << false;
        QTest::newRow("closed") << -1 << false;
    }

    void aChangedWorkLengthOffersARestart()
    {
        QFETCH(int, button);
        QFETCH(bool, restarts);
        PageWorld page;
        RhythmTab tab(page.services);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        // Value 24 writes 25 min. After settling, the state raises the restart prompt.
        slider(tab, "workDurationRow")->setValue(24);
        page.settle();
        QVERIFY(page.state().showRestartPrompt());
        // The program's own alert, asked without waiting.
        QCOMPARE(page.dialogs.asks.size(), 1);
        AlertAsk* prompt = tab.restartPrompt();
        QCOMPARE(prompt, page.dialogs.asks.first());
        QCOMPARE(prompt->alert().message, QStringLiteral("Duration Changed"));
        QCOMPARE(
            prompt->alert().informativeText,
            QStringLiteral("Work or break duration has been changed. Restart the timer with new settings?"));
        QCOMPARE(prompt->alert().buttons, (QStringList{"Restart Timer", "Later"}));
        prompt->answer(Dialogs::AlertAnswer{button, false, {}});
        QVERIFY(!page.state().showRestartPrompt());
        // "Later" leaves the running hour alone.
        if (restarts)
            QCOMPARE(page.state().remainingSeconds(), 25 * 60);
        else
            QVERIFY(page.state().remainingSeconds() > 59 * 60);
        QVERIFY(!tab.restartPrompt());
        // QTRY_VERIFY waits until the recorded prompt becomes null once the answered prompt is
        // gone.
        QTRY_VERIFY(!page.dialogs.asks.first());
    }

    void aPromptRaisedElsewhereWaitsForThePage()
    {
        PageWorld page;
        // The prompt is raised by a config edit before any page exists. The page picks it up only
        // when shown, not when built.
        page.state().editConfig([](AppConfig& config) { config.workMinutes = 45; });
        page.settle();
        QVERIFY(page.state().showRestartPrompt());
        RhythmTab tab(page.services);
        QVERIFY(!tab.restartPrompt());
        tab.show();
        QVERIFY(tab.restartPrompt());
        // The language changes while it is open: the prompt follows.
        L::lang = AppLanguage::zh;
        // refresh rebuilds texts in the current language, including those of the open prompt.
        tab.refresh();
        QCOMPARE(tab.restartPrompt()->alert().message, QStringLiteral("时长已变更"));
        QCOMPARE(tab.restartPrompt()->alert().informativeText,
                 QStringLiteral("工作或休息时长已修改，是否按新设置重新开始计时？"));
        QCOMPARE(tab.restartPrompt()->alert().buttons, (QStringList{"重新计时", "稍后再说"}));
        QCOMPARE(valueTexts(tab).at(0), QStringLiteral("45 分钟"));
        L::lang = AppLanguage::en;
        // Lowered elsewhere (a restart): the open prompt goes, unanswered.
        QSignalSpy answered(tab.restartPrompt(), &AlertAsk::answered);
        // Lowering the flag in the state closes the open prompt without emitting answered.
        page.state().setShowRestartPrompt(false);
        QVERIFY(!tab.restartPrompt());
        QCOMPARE(answered.count(), 0);
        QTRY_VERIFY(!page.dialogs.asks.first());
    }
};

// QTEST_MAIN creates the application object and runs each private slot in turn.
QTEST_MAIN(RhythmTabTest)
#include "RhythmTabTest.moc"
