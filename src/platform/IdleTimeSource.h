#pragma once

#include <functional>
#include <optional>

// Seconds since the user last moved the pointer and since the user last pressed a key,
// combined over every input device. An empty value means the desktop does not tell us;
// callers then treat the user as idle, so a break still counts down.
//
// Only the break countdown asks, so a source watches input only between startWatching()
// and stopWatching(): following every pointer move all day would cost more than the
// rest of the program together. Calls come in pairs and never nest.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;

    virtual void startWatching() {}
    virtual void stopWatching() {}

    // Whether the desktop tells idle time at all: `answer` runs once, when that is known
    // (at once for a source that always knows). Asked once, at start.
    virtual void checkAvailable(std::function<void(bool available)> answer) { answer(true); }

    virtual std::optional<double> secondsSinceLastMouseMove() = 0;
    virtual std::optional<double> secondsSinceLastKeyPress() = 0;
};
