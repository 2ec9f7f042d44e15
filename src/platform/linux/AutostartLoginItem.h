#pragma once

#include "platform/LoginItem.h"

#include <QString>

struct BuildInfo;

// Launch at login through a freedesktop autostart entry in
// $XDG_CONFIG_HOME/autostart (~/.config/autostart by default). The entry counts as
// enabled only while it starts this very program and is not switched off (Hidden=true or
// X-GNOME-Autostart-enabled=false); an entry left by a program at another path reads as
// not registered, and registering again rewrites it.
class AutostartLoginItem final : public LoginItem {
public:
    AutostartLoginItem(QString autostartDirectory, QString fileName, QString executablePath);

    // The entry of this build: its own file name (development builds apart) and this
    // process's program.
    static AutostartLoginItem forBuild(const BuildInfo& build);
    // $XDG_CONFIG_HOME/autostart, read now; relative settings are ignored as the
    // base-directory rules ask.
    static QString defaultDirectory();

    LoginItemStatus status() const override;
    Result registerItem() override;
    Result unregister() override;

    QString filePath() const;
    // The entry as registerItem() writes it.
    QByteArray contents() const;

private:
    QString execValue() const;

    QString m_directory;
    QString m_fileName;
    QString m_executable;
};
