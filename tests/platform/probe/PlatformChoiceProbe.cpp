// Starts as the program does, the drawing platform chosen before the application object,
// and opens a web address as "Donate" does. Prints the platform Qt draws with.
#include "platform/linux/QtPlatformChoice.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char* argv[])
{
    QtPlatformChoice platform(argc, argv);
    QGuiApplication application(platform.argc(), platform.argv());
    std::printf("%s\n", qPrintable(QGuiApplication::platformName()));
    return QDesktopServices::openUrl(QUrl(QStringLiteral("https://example.org/donate"))) ? 0 : 1;
}
