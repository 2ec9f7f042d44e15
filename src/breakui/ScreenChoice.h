#pragma once

#include "model/BreakDisplayTarget.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// Which connected screens show the break surfaces. Works on plain descriptions of the
// screens so the rules can be checked without real displays; the manager feeds it the
// QScreen list and writes the returned trace lines.
class ScreenChoice final {
public:
    ScreenChoice() = delete;

    struct Screen {
        QRect frame;  // full geometry, global coordinates
        QString uuid; // stable identifier; null when it cannot be read
    };

    struct Result {
        QList<int> indices; // into the screen list, in list order
        QStringList traces;
    };

    // The first screen whose frame holds the pointer (a point on its right or bottom
    // edge lies outside it), else the primary screen, else none (-1). The pointer is absent
    // where the desktop does not tell it truly.
    static int activeScreen(const QList<Screen>& screens, std::optional<QPoint> pointer, int primaryIndex);
    // The first screen whose identifier equals `configuredUuid` exactly; the first screen
    // when no display was ever chosen; -1 when the chosen one is not connected.
    static int specificScreen(const QList<Screen>& screens, const std::optional<QString>& configuredUuid,
                              QStringList* traces);
    static Result targetScreens(BreakDisplayTarget target, const QList<Screen>& screens,
                                std::optional<QPoint> pointer, int primaryIndex,
                                const std::optional<QString>& configuredUuid);
};
