#pragma once

// The desktop's usual accent colours; each has a light and a dark variant in `Palette`.
enum class NamedColor { green, orange, red, blue, purple, gray, yellow, teal, cyan, indigo, pink, mint };

// Colours that stay the same in both appearances: the achievement card, the badge
// celebration and the badge wall's gold.
enum class FixedColor {
    badgeGold,       // the badge wall
    cardAccentGreen, // achievement card and its preview
    cardBadgeGold,
    cardSoftCyan,
    cardWarmOrange,
    cardBackgroundTop,
    cardBackgroundMiddle,
    cardBackgroundBottom,
    celebrationCardTop, // badge celebration
    celebrationCardMiddle,
    celebrationCardBottom,
    celebrationHaze,
    celebrationGlowShadow,
    celebrationHeading,
};

// A named colour at an opacity: what a view's rules decide, before an appearance turns it
// into a QColor.
struct Tint {
    NamedColor color = NamedColor::gray;
    double opacity = 1.0;

    bool operator==(const Tint&) const = default;
};
