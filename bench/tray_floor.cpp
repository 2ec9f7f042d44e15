// The floor bench_app measures against: the least a Qt tray program does, a tray icon and
// a timer that fires every second. It prints "ready" once the icon is shown and ends on
// "quit" (or end of input) on stdin.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap art(22, 22);
    art.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(art)};
    tray.show();
    qint64 ticks = 0;
    QTimer second;
    QObject::connect(&second, &QTimer::timeout, [&ticks] { ++ticks; });
    second.start(1000);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char line[64];
        const ssize_t read = ::read(STDIN_FILENO, line, sizeof line);
        if (read <= 0 || QByteArray(line, int(read)).contains("quit")) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });

    QCoreApplication::processEvents();
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
