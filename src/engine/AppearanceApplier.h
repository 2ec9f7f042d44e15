#pragma once

#include "model/AppAppearance.h"

// Applies the light or dark look to the whole application (the window side owns the
// palette); `system` follows the desktop again.
class AppearanceApplier {
public:
    virtual ~AppearanceApplier() = default;

    virtual void applyAppearance(AppAppearance appearance) = 0;
};
