#pragma once

#include <QString>

#include <optional>

// The small per-user key/value store for window and update values that do not belong in
// the database. A missing key, or a stored value of another type, reads as no value.
class UserDefaults {
public:
    static constexpr const char* kMenuPanelLastFrame = "menuPanelLastFrame";
    static constexpr const char* kSkippedVersion = "skippedVersion";
    static constexpr const char* kDevLatestJsonOverride = "devLatestJsonOverride";
    static constexpr const char* kDevWorkSecondsOverride = "devWorkSecondsOverride";

    virtual ~UserDefaults() = default;

    virtual std::optional<QString> string(const QString& key) const = 0;
    virtual std::optional<qint64> integer(const QString& key) const = 0;
    virtual std::optional<bool> boolean(const QString& key) const = 0;

    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void setInteger(const QString& key, qint64 value) = 0;
    virtual void setBoolean(const QString& key, bool value) = 0;
    virtual void remove(const QString& key) = 0;
};
