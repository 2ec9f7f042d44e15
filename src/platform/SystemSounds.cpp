#include "platform/SystemSounds.h"

#include <array>
#include <utility>

namespace {
// The one table: each name stands for a different short sound of the freedesktop theme.
const std::array<std::pair<const char*, const char*>, 14> kSounds{{
    {"Basso", "dialog-error"},
    {"Blow", "window-attention"},
    {"Bottle", "message-new-instant"},
    {"Frog", "window-question"},
    {"Funk", "suspend-error"},
    {"Glass", "bell"},
    {"Hero", "complete"},
    {"Morse", "phone-outgoing-busy"},
    {"Ping", "message"},
    {"Pop", "device-added"},
    {"Purr", "power-plug"},
    {"Sosumi", "dialog-warning"},
    {"Submarine", "service-login"},
    {"Tink", "audio-volume-change"},
}};
} // namespace

namespace SystemSounds {

std::optional<QString> freedesktopEvent(const QString& name)
{
    for (const auto& [candidate, event] : kSounds) {
        if (name == QLatin1String(candidate))
            return QString::fromLatin1(event);
    }
    return std::nullopt;
}

QStringList eventIds(const QString& name)
{
    const std::optional<QString> event = freedesktopEvent(name);
    if (!event)
        return {};
    // Theme event ids are lower case; the name itself comes from the table above.
    return {name.toLower(), *event};
}

} // namespace SystemSounds
