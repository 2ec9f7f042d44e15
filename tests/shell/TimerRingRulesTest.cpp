/*
 * Data-driven checks of the rules that turn a timer snapshot into the ring's fill, colour and
 * centre control. ring_data builds one row per case with the helpers make and held. ring then runs
 * all three TimerRingRules functions on each row's Inputs. The rows show that quiet hours or a
 * goal auto-stop override the phase. They also show that a zero-length period gives an empty ring
 * rather than a division by zero.
 */
#include "shell/TimerRingRules.h"

#include <QTest>

using Inputs = TimerRingRules::Inputs;
using Centre = TimerRingRules::Centre;
// These declarations let QTest::addColumn and QFETCH carry the rule types through QVariant.
Q_DECLARE_METATYPE(Inputs)
Q_DECLARE_METATYPE(Centre)
Q_DECLARE_METATYPE(NamedColor)

namespace {
// The defaults give a 60-minute work period (3600 s) and a 120-second break, so 900 s left while
// working is 900 / 3600 = 0.25.
Inputs make(AppPhase phase, int remaining, int workMinutes = 60, int breakTotal = 120)
{
    Inputs inputs;
    inputs.phase = phase;
    inputs.remainingSeconds = remaining;
    inputs.workMinutes = workMinutes;
    inputs.currentBreakTotalSeconds = breakTotal;
    return inputs;
}

// The 1200 s countdown plays no part in held rows: their fill comes from quietRemaining against
// the work length, so held(true, false, 1800) expects 1800 / 3600 = 0.5.
Inputs held(bool quiet, bool goal, int quietRemaining)
{
    Inputs inputs = make(AppPhase::paused, 1200);
    inputs.isInQuietHours = quiet;
    inputs.goalAutoStopped = goal;
    inputs.quietRemainingSeconds = quietRemaining;
    return inputs;
}
} // namespace

class TimerRingRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ring_data()
    {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<double>("progress");
        QTest::addColumn<NamedColor>("color");
        QTest::addColumn<Centre>("centre");

        // 5400 s against 3600 s would be 1.5, yet this row expects 1.0, so the held ring stops at
        // full even though the working countdown below is left unclamped.
        QTest::newRow("quiet hours, 90 min left: full ring")
            << held(true, false, 5400) << 1.0 << NamedColor::orange << Centre::continueButton;
        QTest::newRow("quiet hours, 30 min left: half ring")
            << held(true, false, 1800) << 0.5 << NamedColor::orange << Centre::continueButton;
        QTest::newRow("quiet hours, nothing left: empty")
            << held(true, false, 0) << 0.0 << NamedColor::orange << Centre::continueButton;
        QTest::newRow("goal stop outside quiet hours: empty")
            << held(false, true, 0) << 0.0 << NamedColor::orange << Centre::continueButton;
        QTest::newRow("working, 15 min of 60 left")
            << make(AppPhase::working, 900) << 0.25 << NamedColor::green << Centre::breakButton;
        QTest::newRow("working with a zero work length")
            << make(AppPhase::working, 900, 0) << 0.0 << NamedColor::green << Centre::breakButton;
        QTest::newRow("countdown longer than the period is not clamped")
            << make(AppPhase::working, 5000) << 5000.0 / 3600.0 << NamedColor::green << Centre::breakButton;
        QTest::newRow("alerting: empty red")
            << make(AppPhase::alerting, 0) << 0.0 << NamedColor::red << Centre::phaseLabel;
        QTest::newRow("breaking, 30 of 120 s")
            << make(AppPhase::breaking, 30) << 0.25 << NamedColor::orange << Centre::phaseLabel;
        QTest::newRow("breaking with a zero break length")
            << make(AppPhase::breaking, 30, 60, 0) << 0.0 << NamedColor::orange << Centre::phaseLabel;
        // A paused ring is measured against the work length, not the break total: 60 / 3600, not
        // 60 / 120.
        QTest::newRow("paused during a break: against the work length")
            << make(AppPhase::paused, 60) << 60.0 / 3600.0 << NamedColor::orange << Centre::phaseLabel;
        QTest::newRow("paused with nothing left")
            << make(AppPhase::paused, 0) << 0.0 << NamedColor::orange << Centre::phaseLabel;
        QTest::newRow("waiting: empty blue")
            << make(AppPhase::waiting, 0) << 0.0 << NamedColor::blue << Centre::returnButton;
        // The phase still says working here, but quiet hours win: the colour is orange and the
        // centre is the continue button, while the fill is 900 / 3600.
        QTest::newRow("held while the phase says working") << [] {
            Inputs inputs = make(AppPhase::working, 900);
            inputs.isInQuietHours = true;
            inputs.quietRemainingSeconds = 900;
            return inputs;
        }() << 0.25 << NamedColor::orange << Centre::continueButton;
    }

    void ring()
    {
        QFETCH(Inputs, inputs);
        QFETCH(double, progress);
        QFETCH(NamedColor, color);
        QFETCH(Centre, centre);

        // The expected fractions are written as the same divisions the rules would make, so the
        // double comparison lines up.
        QCOMPARE(TimerRingRules::timerProgress(inputs), progress);
        QCOMPARE(TimerRingRules::phaseColor(inputs), color);
        QCOMPARE(TimerRingRules::centre(inputs), centre);
    }
};

// The rules need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TimerRingRulesTest)
#include "TimerRingRulesTest.moc"
