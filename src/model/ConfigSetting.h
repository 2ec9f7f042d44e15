#pragma once

#include "model/AppConfig.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>

// One stored setting: its key, how its field is written as text and read back, and the
// range its number is kept in. The table of all of them is ConfigCodec::settings().
struct ConfigSetting {
    enum class Kind {
        boolean,      // "1" / "0"
        integer,      // decimal text
        text,         // the text itself
        soundName,    // a text naming one of SoundNames::all()
        optionalText, // the text, or "" for none
        enumeration,  // the case's raw value
        json,         // compact JSON
    };

    // Inclusive bounds a number is clamped into.
    struct Range {
        qint64 lowest = 0;
        qint64 highest = 0;

        qint64 clamp(qint64 value) const { return std::clamp(value, lowest, highest); }
        bool operator==(const Range&) const = default;
    };

    QString key;
    Kind kind = Kind::text;
    std::optional<Range> range;
    std::function<QString(const AppConfig&)> encode;
    // Strict reading (clamped into `range`): false, leaving the field as it was, when the
    // text does not parse.
    std::function<bool(AppConfig&, const QString&)> parse;
    // What loading puts in the field when its text does not parse: false for a boolean,
    // the first case of an enumeration, the record's default for an integer; JSON fields
    // keep what they had.
    std::function<void(AppConfig&)> applyLoadFallback;
};
