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

    // Removes each entry of `folder` whose name `matches` accepts, with everything inside
    // it. `folder` itself must be a real folder; a link in its place is refused. True when
    // every matching entry is gone.
    static bool removeEntries(const QString& folder, const std::function<bool(const QString& name)>& matches);
};
