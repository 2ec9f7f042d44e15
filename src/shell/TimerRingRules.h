#pragma once

#include "model/AppPhase.h"
#include "widgets/Palette.h"

// What the panel's countdown ring shows, decided from the state it reads.
class TimerRingRules final {
public:
    TimerRingRules() = delete;

    struct Inputs {
        bool isInQuietHours = false;
        bool goalAutoStopped = false;
        int quietRemainingSeconds = 0;
        AppPhase phase = AppPhase::working;
        int remainingSeconds = 0;
        int workMinutes = 60;
        int currentBreakTotalSeconds = 0;
    };

    // What sits in the middle of the ring under the time (or alone, for `continueButton`).
    enum class Centre { continueButton, breakButton, returnButton, phaseLabel };

    // The covered fraction of the circle. Not clamped above: a countdown longer than its
    // period draws the whole circle. A hold by quiet hours or the daily goal shows its
    // remaining time against one hour.
    static double timerProgress(const Inputs& inputs);
    static NamedColor phaseColor(const Inputs& inputs);
    static Centre centre(const Inputs& inputs);

    static bool isHeld(const Inputs& inputs) { return inputs.isInQuietHours || inputs.goalAutoStopped; }
};
