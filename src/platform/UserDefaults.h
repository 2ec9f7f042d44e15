#pragma once

#include <QString>

#include <optional>

// The small per-user key/value store for window and update values that do not belong in
// the database. Values are kept as text; a missing key, or a stored text that does not
// read as the asked type (a whole decimal number, "true"/"false"), reads as no value.
class UserDefaults {
public:
    static constexpr const char* kMenuPanelLastFrame = "menuPanelLastFrame";
    static constexpr const char* kSkippedVersion = "skippedVersion";
    static constexpr const char* kDevLatestJsonOverride = "devLatestJsonOverride";
    static constexpr const char* kDevWorkSecondsOverride = "devWorkSecondsOverride";

    virtual ~UserDefaults() = default;

    std::optional<QString> string(const QString& key) const { return storedText(key); }
    std::optional<qint64> integer(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;

    void setString(const QString& key, const QString& value) { storeText(key, value); }
    void setInteger(const QString& key, qint64 value) { storeText(key, QString::number(value)); }
    void setBoolean(const QString& key, bool value);
    virtual void remove(const QString& key) = 0;

protected:
    virtual std::optional<QString> storedText(const QString& key) const = 0;
    virtual void storeText(const QString& key, const QString& text) = 0;
};
