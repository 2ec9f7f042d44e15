#pragma once

#include "model/Badge.h"

#include <functional>

// Shows the celebration of a newly earned badge in its own small window. The engine
// decides when and tracks which celebration is current; the window side only shows and
// closes. `onDismiss` is called when the user taps the celebration or its animation ends.
class CelebrationPresenter {
public:
    virtual ~CelebrationPresenter() = default;

    // Opens the celebration window for `badge` (nothing when no screen is available).
    virtual void present(const Badge& badge, std::function<void()> onDismiss) = 0;
    // Closes the celebration window if one is open.
    virtual void close() = 0;
};
