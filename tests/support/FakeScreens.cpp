/*
 * Points the offscreen platform at a test's own screen layout, and finds those screens by name
 * afterwards.
 */
#include "FakeScreens.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

QScreen* FakeScreens::named(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

bool FakeScreens::use(const QTemporaryDir& folder, const char* json)
{
    QFile config(folder.filePath(QStringLiteral("screens.json")));
    // On failure the environment stays untouched, and run() gives up before building the
    // application.
    if (!config.open(QIODevice::WriteOnly) || config.write(json) < 0)
        return false;
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    return true;
}
