/*
 * Supplies the fixed list of break suggestions, each pairing a symbol name with its text in
 * Chinese and in English.
 */
#include "model/BreakActivity.h"

const QList<BreakActivity>& breakActivities()
{
    // A function-local static built on the first call, so every caller gets a reference to the
    // same list. The header describes eight entries picked with equal weight, so adding or
    // removing one must keep that description true.
    static const QList<BreakActivity> activities{
        {QStringLiteral("figure.walk"), QStringLiteral("起来走走，活动一下身体"),
         QStringLiteral("Take a walk and stretch your body")},
        {QStringLiteral("eye"), QStringLiteral("远眺窗外，放松眼睛"),
         QStringLiteral("Look out the window, relax your eyes")},
        {QStringLiteral("drop.fill"), QStringLiteral("喝杯水，补充水分"),
         QStringLiteral("Drink some water, stay hydrated")},
        {QStringLiteral("figure.flexibility"), QStringLiteral("做几个简单的拉伸动作"),
         QStringLiteral("Do some simple stretches")},
        {QStringLiteral("wind"), QStringLiteral("深呼吸，放松身心"),
         QStringLiteral("Take deep breaths, relax your mind")},
        {QStringLiteral("hand.raised.fingers.spread"), QStringLiteral("活动手腕，预防鼠标手"),
         QStringLiteral("Flex your wrists to prevent strain")},
        {QStringLiteral("moon.fill"), QStringLiteral("闭眼休息，让大脑放松"),
         QStringLiteral("Close your eyes and rest your mind")},
        {QStringLiteral("arrow.up.and.down"), QStringLiteral("伸展脊柱，改善坐姿"),
         QStringLiteral("Stretch your spine, improve posture")},
    };
    // The reference stays valid for the rest of the program.
    return activities;
}
