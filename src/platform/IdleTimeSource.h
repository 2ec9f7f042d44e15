#pragma once

#include <optional>

// Seconds since the user last moved the pointer and since the user last pressed a key,
// combined over every input device. An empty value means the desktop does not tell us;
// callers then treat the user as idle, so a break still counts down.
class IdleTimeSource {
public:
    virtual ~IdleTimeSource() = default;

    virtual std::optional<double> secondsSinceLastMouseMove() = 0;
    virtual std::optional<double> secondsSinceLastKeyPress() = 0;
};
