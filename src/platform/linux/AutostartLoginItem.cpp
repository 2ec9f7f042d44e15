/*
 * Manages one desktop autostart entry: contents() writes an Exec line built by execValue(), and
 * status() reads the file back, calling it enabled only when its main group's Exec equals that
 * same value and no key switches it off. registerItem() rewrites the whole file atomically;
 * unregister() deletes it.
 */
#include "platform/linux/AutostartLoginItem.h"

#include "model/AtomicFileWriter.h"
#include "model/BuildInfo.h"
#include "platform/linux/DesktopEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

AutostartLoginItem::AutostartLoginItem(QString autostartDirectory, QString fileName, QString executablePath)
    : m_directory(std::move(autostartDirectory)), m_fileName(std::move(fileName)),
      m_executable(std::move(executablePath))
{
}

AutostartLoginItem AutostartLoginItem::forBuild(const BuildInfo& build)
{
    // Separate file names let a development build and a released one each keep their own entry
    // without overwriting the other.
    const QString fileName = build.isDevelopment() ? QStringLiteral("restbeacon-dev.desktop")
                                                   : QStringLiteral("restbeacon.desktop");
    return AutostartLoginItem(defaultDirectory(), fileName, QCoreApplication::applicationFilePath());
}

QString AutostartLoginItem::defaultDirectory()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or relative XDG_CONFIG_HOME falls back to the home directory; for example
    // XDG_CONFIG_HOME=cfg gives $HOME/.config/autostart.
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + QStringLiteral("/.config");
    return configHome + QStringLiteral("/autostart");
}

QString AutostartLoginItem::filePath() const
{
    return m_directory + QLatin1Char('/') + m_fileName;
}

QString AutostartLoginItem::execValue() const
{
    // Writing and checking both use this one function, so the line written and the line status()
    // expects are built the same way.
    return DesktopEntry::escapeValue(DesktopEntry::execLine({m_executable}));
}

QByteArray AutostartLoginItem::contents() const
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Restbeacon\n");
    text += QStringLiteral("Comment=Reminds you to get up and take a break\n");
    text += QStringLiteral("Comment[zh_CN]=提醒你起身休息\n");
    text += QStringLiteral("Exec=") + execValue() + QLatin1Char('\n');
    text += QStringLiteral("Icon=restbeacon\n");
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

LoginItemStatus AutostartLoginItem::status() const
{
    // Without an absolute own path there is nothing reliable to start, so the item reports
    // notFound and registerItem() refuses.
    if (m_executable.isEmpty() || !QFileInfo(m_executable).isAbsolute())
        return LoginItemStatus::notFound;
    QFile file(filePath());
    // A missing or unreadable file counts as not registered rather than as an error.
    if (!file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    bool inMainGroup = false;
    bool startsUs = false;
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        // Any group header switches groups; only keys under [Desktop Entry] count, so an Exec in
        // an action group is ignored.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Either switch-off key ends the scan at once, whether it stands before or after Exec.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return LoginItemStatus::notRegistered;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return LoginItemStatus::notRegistered;
        if (key == QLatin1String("Exec"))
            startsUs = value == execValue();
    }
    return startsUs ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

LoginItem::Result AutostartLoginItem::registerItem()
{
    if (status() == LoginItemStatus::notFound)
        return {false, QStringLiteral("the program's own path is unknown")};
    if (!QDir().mkpath(m_directory))
        return {false, QStringLiteral("cannot create ") + m_directory};
    // The whole file is replaced, so an entry for another path, or a switched-off one, comes back
    // enabled.
    if (const std::optional<SystemErrorCause> failure = AtomicFileWriter::write(filePath(), contents()))
        return {false, failure->en()};
    return {};
}

LoginItem::Result AutostartLoginItem::unregister()
{
    QFile file(filePath());
    // Nothing to remove counts as success, so unregister can be called repeatedly.
    if (!file.exists())
        return {};
    if (!file.remove())
        return {false, file.errorString()};
    return {};
}
