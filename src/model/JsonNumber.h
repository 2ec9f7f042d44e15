#pragma once

#include <QJsonValue>

#include <optional>

// Strict reading of numbers from JSON that came from a file or the network.
class JsonNumber final {
public:
    JsonNumber() = delete;

    // The value as an int when it is a JSON number with no fraction inside int's range;
    // no value otherwise (strings, 1.5, 1e12).
    static std::optional<int> wholeInt(const QJsonValue& value);
};
