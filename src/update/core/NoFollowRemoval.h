#pragma once

#include <QString>

#include <functional>

// Removes what we left in our folders without ever following a symbolic link: a link (or
// any other non-folder) is removed itself, and only real folders are entered and emptied.
// Every step works relative to an already opened folder, so an entry swapped for a link
// while the removal runs is not followed either.
class NoFollowRemoval final {
public:
    NoFollowRemoval() = delete;

    // How many folders deep below `folder` a removal goes; a deeper tree is not entered.
    static constexpr int kDepthLimit = 64;

    // Removes each entry of `folder` whose name `matches` accepts, with everything inside
    // it. `folder` itself must be a real folder; a link in its place is refused. True when
    // every matching entry is gone; false too when one holds folders nested deeper than
    // `kDepthLimit`.
    static bool removeEntries(const QString& folder, const std::function<bool(const QString& name)>& matches);
};
