#pragma once

#include "engine/AppearanceApplier.h"

#include <QPalette>

// Light or dark look for all of our windows; "system" gives the desktop's palette back.
class ShellAppearance final : public AppearanceApplier {
public:
    void applyAppearance(AppAppearance appearance) override;

    static QPalette darkPalette();
    static QPalette lightPalette();
};
