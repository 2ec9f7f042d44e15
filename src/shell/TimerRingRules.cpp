/*
 * Turns a snapshot of the timer's inputs into what the panel's ring draws: the covered fraction,
 * the colour and the control in the middle. Each method checks for a hold by quiet hours or the
 * daily goal first, and a hold overrides the phase.
 */
#include "shell/TimerRingRules.h"

#include <algorithm>

double TimerRingRules::timerProgress(const Inputs& inputs)
{
    if (isHeld(inputs)) {
        if (inputs.quietRemainingSeconds <= 0)
            return 0.0;
        // Measured against one hour: 1800 s left gives 0.5, and 5400 s is clamped to 1.0.
        return std::min(inputs.quietRemainingSeconds / 3600.0, 1.0);
    }
    double denominator = 0;
    switch (inputs.phase) {
    case AppPhase::working:
        denominator = inputs.workMinutes * 60.0;
        break;
    case AppPhase::paused:
        // Every pause is drawn against the work length, whichever phase it interrupted.
        if (inputs.remainingSeconds <= 0)
            return 0.0;
        denominator = inputs.workMinutes * 60.0;
        break;
    case AppPhase::breaking:
        denominator = inputs.currentBreakTotalSeconds;
        break;
    case AppPhase::alerting:
    case AppPhase::waiting:
        return 0.0;
    }
    // A zero work length or break total would divide by zero, so the ring is drawn empty instead.
    if (denominator <= 0)
        return 0.0;
    // Example: working with a 60-minute length and 900 s left gives 900 / 3600 = 0.25.
    return inputs.remainingSeconds / denominator;
}

NamedColor TimerRingRules::phaseColor(const Inputs& inputs)
{
    if (isHeld(inputs))
        return NamedColor::orange;
    switch (inputs.phase) {
    case AppPhase::working:
        return NamedColor::green;
    case AppPhase::alerting:
        return NamedColor::red;
    case AppPhase::waiting:
        return NamedColor::blue;
    case AppPhase::breaking:
    case AppPhase::paused:
        return NamedColor::orange;
    }
    return NamedColor::orange;
}

TimerRingRules::Centre TimerRingRules::centre(const Inputs& inputs)
{
    if (isHeld(inputs))
        return Centre::continueButton;
    if (inputs.phase == AppPhase::working)
        return Centre::breakButton;
    if (inputs.phase == AppPhase::waiting)
        return Centre::returnButton;
    return Centre::phaseLabel;
}
