/*
 * Chooses which screens a break appears on, as indices into the given list. activeScreen prefers
 * the screen under the pointer, then the primary index. specificScreen matches a configured uuid.
 * targetScreens combines them for each display target and collects trace messages when it falls
 * back. An index of -1 means no screen.
 */
#include "breakui/ScreenChoice.h"

int ScreenChoice::activeScreen(const QList<Screen>& screens, std::optional<QPoint> pointer, int primaryIndex)
{
    // The loop is skipped entirely when there is no pointer position.
    for (int i = 0; pointer && i < screens.size(); ++i) {
        // QRect::contains treats x + width and y + height as outside: a pointer on an edge
        // shared by two screens belongs to exactly one of them.
        if (screens[i].frame.contains(*pointer))
            return i;
    }
    // An out-of-range primary index, including any index into an empty list, yields -1.
    if (primaryIndex >= 0 && primaryIndex < screens.size())
        return primaryIndex;
    return -1;
}

int ScreenChoice::specificScreen(const QList<Screen>& screens, const std::optional<QString>& configuredUuid,
                                 QStringList* traces)
{
    // With no configured uuid, the first screen is chosen, or -1 if the list is empty.
    if (!configuredUuid) {
        if (traces)
            traces->append(QStringLiteral("specificScreen: uuid=nil (pre-#31 config) → screens.first"));
        return screens.isEmpty() ? -1 : 0;
    }
    for (int i = 0; i < screens.size(); ++i) {
        // The match is exact and case-sensitive, and screens with a null uuid never match.
        if (!screens[i].uuid.isNull() && screens[i].uuid.compare(*configuredUuid, Qt::CaseSensitive) == 0)
            return i;
    }
    return -1;
}

ScreenChoice::Result ScreenChoice::targetScreens(BreakDisplayTarget target, const QList<Screen>& screens,
                                                 std::optional<QPoint> pointer, int primaryIndex,
                                                 const std::optional<QString>& configuredUuid)
{
    Result result;
    auto addActive = [&] {
        const int active = activeScreen(screens, pointer, primaryIndex);
        // A -1 from activeScreen leaves the result empty.
        if (active >= 0)
            result.indices.append(active);
    };
    switch (target) {
    case BreakDisplayTarget::activeScreen:
        addActive();
        break;
    case BreakDisplayTarget::allScreens:
        for (int i = 0; i < screens.size(); ++i)
            result.indices.append(i);
        break;
    case BreakDisplayTarget::specific: {
        const int specific = specificScreen(screens, configuredUuid, &result.traces);
        if (specific >= 0) {
            result.indices.append(specific);
        } else {
            result.traces.append(QStringLiteral(
                "targetScreens .specific: configured display not connected → activeScreen fallback"));
            addActive();
        }
        break;
    }
    }
    return result;
}
