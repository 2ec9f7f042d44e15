#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

struct BuildInfo;

// User defaults in an INI file of their own, one per build identifier, so a development
// build never reads the values of the installed one.
class SettingsUserDefaults final : public UserDefaults {
public:
    explicit SettingsUserDefaults(const QString& filePath);

    // $XDG_CONFIG_HOME/restbeacon/<bundle identifier>.conf
    static QString defaultPath(const BuildInfo& build);

    void remove(const QString& key) override;

    // Writes pending changes now (they are also written on destruction).
    void sync() { m_settings.sync(); }

protected:
    std::optional<QString> storedText(const QString& key) const override;
    void storeText(const QString& key, const QString& text) override;

private:
    QSettings m_settings;
};
