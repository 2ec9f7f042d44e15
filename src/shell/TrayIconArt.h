#pragma once

#include "model/AppPhase.h"

#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QString>

// The tray icon for each phase: a monochrome glyph with a dark halo, so it reads on the
// light and the dark tray backgrounds of the common hosts. Development builds use a
// variant of each glyph, so the two builds can be told apart side by side.
class TrayIconArt final {
public:
    TrayIconArt() = delete;

    // The symbol a phase shows; the names say what each glyph depicts.
    static QString symbolName(AppPhase phase, bool isDevelopment);
    // The glyph of a symbol in a 24 × 24 box; empty for an unknown name.
    static QPainterPath glyph(const QString& symbolName);
    static QImage render(const QString& symbolName, int size);
    // Every size that trays commonly ask for; cached per symbol.
    static QIcon icon(AppPhase phase, bool isDevelopment);
};
