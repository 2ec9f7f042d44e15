/*
 * Converts the break-position setting to and from its stored snake_case text ("top_right",
 * "menu_window"). fromRawValue inverts rawValue by scanning allCases. label picks the Chinese or
 * English text through L::pick each time it is called.
 */
#include "model/BreakPosition.h"

#include "model/L.h"

QList<BreakPosition> BreakPositions::allCases()
{
    // menuWindow comes first; it is also the fallback that rawValue returns after the switch and
    // the first case the config table falls back to.
    return {BreakPosition::menuWindow, BreakPosition::topRight, BreakPosition::topLeft, BreakPosition::center,
            BreakPosition::fullscreen};
}

QString BreakPositions::rawValue(BreakPosition position)
{
    switch (position) {
    case BreakPosition::topRight:
        return QStringLiteral("top_right");
    case BreakPosition::topLeft:
        return QStringLiteral("top_left");
    case BreakPosition::center:
        return QStringLiteral("center");
    case BreakPosition::fullscreen:
        return QStringLiteral("fullscreen");
    case BreakPosition::menuWindow:
        break;
    }
    // menuWindow breaks out of the switch and lands here, so every position has exactly one text.
    return QStringLiteral("menu_window");
}

std::optional<BreakPosition> BreakPositions::fromRawValue(const QString& raw)
{
    // Example: "center" matches the fourth case; "Center" or "centre" match none and give no
    // value.
    for (const BreakPosition position : allCases()) {
        if (rawValue(position) == raw)
            return position;
    }
    return std::nullopt;
}

QString BreakPositions::label(BreakPosition position)
{
    switch (position) {
    case BreakPosition::topRight:
        return L::pick(QStringLiteral("右上角"), QStringLiteral("Top Right"));
    case BreakPosition::topLeft:
        return L::pick(QStringLiteral("左上角"), QStringLiteral("Top Left"));
    case BreakPosition::center:
        return L::pick(QStringLiteral("屏幕中央"), QStringLiteral("Center"));
    case BreakPosition::fullscreen:
        return L::pick(QStringLiteral("全屏强制"), QStringLiteral("Fullscreen"));
    case BreakPosition::menuWindow:
        break;
    }
    // Reached only by menuWindow.
    return L::pick(QStringLiteral("主窗口提醒"), QStringLiteral("Menu Window"));
}
