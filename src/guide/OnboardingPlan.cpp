#include "guide/OnboardingPlan.h"

#include "model/ConfigCodec.h"

#include <algorithm>

int OnboardingPlan::effectiveMinutes() const
{
    // Integer division truncates toward zero, like the seconds it divides.
    const int work = workStart.secsTo(workEnd) / 60;
    const int lunch = lunchStart.secsTo(lunchEnd) / 60;
    return std::max(0, work - std::max(0, lunch));
}

int OnboardingPlan::recommendedGoal() const
{
    const int cycle = static_cast<int>(workInterval) + static_cast<int>(breakDuration) / 60;
    if (cycle <= 0)
        return 1;
    return std::max(1, effectiveMinutes() / cycle);
}

int OnboardingPlan::goal() const
{
    // Loading cuts anything above the range anyway; showing 60 and then finding 20
    // after the next start would be a broken promise.
    const ConfigSetting* setting = ConfigCodec::setting(QStringLiteral("daily_goal"));
    if (!setting || !setting->range)
        return recommendedGoal();
    return static_cast<int>(setting->range->clamp(recommendedGoal()));
}

QString OnboardingPlan::timeText(const QTime& time)
{
    return QString::asprintf("%02d:%02d", time.hour(), time.minute());
}
