/*
 * Stores user defaults as text in an INI file through QSettings. defaultPath places that file
 * under the XDG config folder, named from the build's bundle identifier.
 */
#include "platform/linux/SettingsUserDefaults.h"

#include "model/BuildInfo.h"

#include <QDir>

SettingsUserDefaults::SettingsUserDefaults(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat)
{
}

QString SettingsUserDefaults::defaultPath(const BuildInfo& build)
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is ignored like an empty one: XDG_CONFIG_HOME=cfg gives
    // $HOME/.config/restbeacon/<id>.conf.
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/restbeacon/") + build.bundleIdentifier + QStringLiteral(".conf");
}

std::optional<QString> SettingsUserDefaults::storedText(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    // A stored value of any other type reads as absent rather than being converted.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

void SettingsUserDefaults::storeText(const QString& key, const QString& text)
{
    m_settings.setValue(key, text);
}

void SettingsUserDefaults::remove(const QString& key)
{
    m_settings.remove(key);
}
