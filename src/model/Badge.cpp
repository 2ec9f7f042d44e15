/*
 * Holds the two fixed badge tables. Each is built once on its first call and returned by
 * reference, so every caller shares one list.
 */
#include "model/Badge.h"

const QList<Badge>& allBadges()
{
    // Thresholds ascend from 3 to 365, and isTotal is false throughout, marking these as streak
    // badges counted in days.
    static const QList<Badge> badges{
        {3, QStringLiteral("👣"), false},        {7, QStringLiteral("🌱"), false},
        {14, QStringLiteral("🌿"), false},       {21, QStringLiteral("🌳"), false},
        {30, QStringLiteral("🛡️"), false}, {50, QStringLiteral("⭐"), false},
        {60, QStringLiteral("💪"), false},       {90, QStringLiteral("👑"), false},
        {100, QStringLiteral("🏆"), false},      {180, QStringLiteral("💎"), false},
        {365, QStringLiteral("🐉"), false},
    };
    return badges;
}

const QList<Badge>& allTotalBadges()
{
    // The same layout for cumulative badges: isTotal is true in each, and the thresholds run in
    // check-ins from 10 up to 5000.
    static const QList<Badge> badges{
        {10, QStringLiteral("📌"), true},       {20, QStringLiteral("✌️"), true},
        {50, QStringLiteral("🎖️"), true}, {100, QStringLiteral("💯"), true},
        {200, QStringLiteral("🎯"), true},      {500, QStringLiteral("🚀"), true},
        {1000, QStringLiteral("🌟"), true},     {2000, QStringLiteral("🔥"), true},
        {5000, QStringLiteral("🏅"), true},
    };
    return badges;
}
