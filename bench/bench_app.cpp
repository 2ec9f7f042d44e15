// Start-up and idle cost of the whole tray program, in one process on a fresh home:
//   app.startup        ms from the process start to the tray icon shown
//   app.rss            MB resident after a minute in the working phase
//   app.cpu_per_hour   s of CPU per hour in the working phase, measured over 60 s and
//                      scaled to an hour (a short run keeps `make bench` quick), after
//                      5 s for the start-up's worker threads to wind down
// Uses the X server in $DISPLAY when there is one (the real tray path), else Qt's
// offscreen platform.
#include "core/model/BuildInfo.h"
#include "shell/RestbeaconApp.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kIdleSeconds = 60;
constexpr int kSettleSeconds = 5;

QList<QByteArray> statFields()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = file.readAll();
    // The command name may hold blanks; the fields after it are plain.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

double secondsSinceProcessStart()
{
    QFile uptimeFile(QStringLiteral("/proc/uptime"));
    if (!uptimeFile.open(QIODevice::ReadOnly))
        return 0;
    const double uptime = uptimeFile.readAll().split(' ').value(0).toDouble();
    // Field 22 of stat (index 19 after the command name): start time in clock ticks.
    const double started = statFields().value(19).toDouble() / static_cast<double>(sysconf(_SC_CLK_TCK));
    return uptime - started;
}

// User and system time of every thread, in microseconds (the tick counts of
// /proc/self/stat are too coarse for a process that mostly sleeps).
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double residentMegabytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1String("VmRSS:")))
            return line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty)
                       .section(QLatin1Char(' '), 0, 0)
                       .toDouble() /
                   1024.0;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    RestbeaconApp app(BuildInfo::current());
    app.start();
    QCoreApplication::processEvents();
    const double startupMs = secondsSinceProcessStart() * 1000.0;

    QEventLoop settle;
    QTimer::singleShot(kSettleSeconds * 1000, &settle, &QEventLoop::quit);
    settle.exec();

    const double cpuBefore = cpuSeconds();
    QEventLoop idle;
    QTimer::singleShot(kIdleSeconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpuPerHour = (cpuSeconds() - cpuBefore) * (3600.0 / kIdleSeconds);

    std::printf("app.startup %.0f ms\n", startupMs);
    std::printf("app.rss %.1f MB\n", residentMegabytes());
    std::printf("app.cpu_per_hour %.2f s\n", cpuPerHour);
    return 0;
}
