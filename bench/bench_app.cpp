// What the whole tray program costs, side by side with the least a tray program costs: a
// bare Qt tray icon with a 1 s timer (tray_floor, built next to this program). Both run as
// separate processes in the same run, on a fresh home, so the machine's noise falls on
// both; every figure is printed with its ratio to the floor's ("_vs_floor").
//   app.startup         ms from starting the process to the tray icon shown (median)
//   app.rss             MB resident before the first click (panel never opened)
//   app.cpu_per_hour    s of CPU per hour in the working phase, nothing on screen
//   app.cpu_active      ms of CPU per second while the pointer moves at 100 Hz
//   app.wakeups_per_s   wake-ups per second in the working phase
//   break.cpu_per_s     ms of CPU per second with the break counting down on the curtain
//   break.wakeups_per_s wake-ups per second on the curtain
// CPU and wake-ups are read from /proc for every thread of each process (scheduler run
// time and context switches). It uses the X server in $DISPLAY (a desktop with a tray
// host is the real path); without one it runs itself again under xvfb-run.
// The program runs as a returning user's: the welcome guide, which opens on every start
// until it is finished, is marked finished, so nothing but the tray is on screen (the
// pointer would otherwise circle over the guide's window).
#include "engine/AppState.h"
#include "model/BuildInfo.h"
#include "shell/RestbeaconApp.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kUnderXvfb[] = "RESTBEACON_BENCH_APP_XVFB";
constexpr int kStartupRounds = 5;
constexpr int kSettleMs = 5000;
constexpr int kIdleSeconds = 60;
constexpr int kActiveSeconds = 10;
constexpr int kPointerHz = 100;
constexpr int kBreakSettleMs = 3000;
constexpr int kBreakSeconds = 10;
constexpr int kReadyTimeoutMs = 20000;

// The program as a child of this one: started like main() starts it, then "ready" on
// stdout; "break" on stdin starts a break on the full-screen curtain, "quit" ends it.
int runProgram(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Restbeacon"));
    QApplication::setQuitOnLastWindowClosed(false);
    RestbeaconApp app(BuildInfo::current());
    app.start();
    QCoreApplication::processEvents();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input, &app] {
        char line[64];
        const ssize_t read = ::read(STDIN_FILENO, line, sizeof line);
        const QByteArray command(line, read > 0 ? int(read) : 0);
        if (command.contains("break")) {
            app.state().editConfig(
                [](AppConfig& config) { config.breakPosition = BreakPosition::fullscreen; });
            app.state().manualBreak();
        }
        if (read <= 0 || command.contains("quit")) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}

// Run once on the fresh home before any start: the store a user has after finishing the
// welcome guide.
int finishGuide(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Restbeacon"));
    Database::shared().setOnboardingCompleted(true);
    return 0;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double statusValue(const QByteArray& status, const char* key)
{
    const int at = status.indexOf(key);
    if (at < 0)
        return 0;
    const int start = at + int(qstrlen(key));
    const int end = status.indexOf('\n', start);
    // "VmRSS:\t  1234 kB": the first number after the key.
    const QByteArray value = status.mid(start, end < 0 ? -1 : end - start).trimmed();
    return value.split(' ').value(0).toDouble();
}

// CPU time and context switches of one thread so far.
struct Usage {
    double cpuSeconds = 0;
    double switches = 0;
};

// Every thread a process has now, by thread id.
using Threads = std::map<QString, Usage>;

Threads threadsOf(qint64 pid)
{
    Threads threads;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList ids = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& id : ids) {
        Usage& usage = threads[id];
        QFile schedstat(base + QLatin1Char('/') + id + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            usage.cpuSeconds = schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
        QFile status(base + QLatin1Char('/') + id + QStringLiteral("/status"));
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray text = status.readAll();
            usage.switches = statusValue(text, "\nvoluntary_ctxt_switches:") +
                             statusValue(text, "nonvoluntary_ctxt_switches:");
        }
    }
    return threads;
}

// What the threads used between two looks. A thread that ended in between takes its last
// moments with it (helper threads end after half a minute without work), so the figure
// leans low by those, never high.
Usage usedBetween(const Threads& before, const Threads& after)
{
    Usage used;
    for (const auto& [id, now] : after) {
        const auto earlier = before.find(id);
        const Usage start = earlier == before.end() ? Usage{} : earlier->second;
        used.cpuSeconds += now.cpuSeconds - start.cpuSeconds;
        used.switches += now.switches - start.switches;
    }
    return used;
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return statusValue(status.readAll(), "VmRSS:") / 1024.0;
}

class Child {
public:
    Child(QString program, QStringList arguments, const QProcessEnvironment& environment)
        : m_program(std::move(program)), m_arguments(std::move(arguments))
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }
    ~Child() { stop(); }

    // Starts the process and waits for its "ready"; the milliseconds it took, or a
    // negative number when it never came.
    double start()
    {
        QElapsedTimer timer;
        timer.start();
        m_process.start(m_program, m_arguments);
        QByteArray output;
        while (!output.contains("ready\n")) {
            if (!m_process.waitForReadyRead(kReadyTimeoutMs))
                return -1;
            output += m_process.readAllStandardOutput();
        }
        return double(timer.nsecsElapsed()) / 1e6;
    }

    void send(const char* command) { m_process.write(command); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    qint64 pid() const { return m_process.processId(); }

private:
    QString m_program;
    QStringList m_arguments;
    QProcess m_process;
};

// Moves the pointer in a circle through the X test extension, `hz` times a second.
class PointerMover {
public:
    explicit PointerMover(int hz)
    {
        m_display = XOpenDisplay(nullptr);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1000 / hz);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { step(); });
    }
    ~PointerMover()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool isAvailable() const { return m_display != nullptr; }
    // One step: a user at the desk, so a screen saver that had blanked an idle test
    // desktop is off (the program counts a blanked screen as a locked one).
    void nudge()
    {
        if (m_display)
            step();
    }
    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }

private:
    void step()
    {
        const double angle = ++m_step * 0.05;
        const int x = 500 + int(std::lround(120 * std::cos(angle)));
        const int y = 400 + int(std::lround(120 * std::sin(angle)));
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XFlush(m_display);
    }

    Display* m_display = nullptr;
    QTimer m_timer;
    int m_step = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void print(const char* name, double value, const char* unit)
{
    std::printf("%s %.3f %s\n", name, value, unit);
}

// The figure, the floor's and their ratio; a target that is not met is said on stderr.
void printPair(const char* name, double app, double floor, const char* unit, double target,
               double ratioTarget)
{
    print(name, app, unit);
    const QByteArray floorName = QByteArray("floor.") + (std::strchr(name, '.') + 1);
    print(floorName.constData(), floor, unit);
    const double ratio = floor > 0 ? app / floor : 0;
    const QByteArray ratioName = QByteArray(name) + "_vs_floor";
    print(ratioName.constData(), ratio, "x");
    if (target > 0 && app > target)
        std::fprintf(stderr, "# over target: %s %.3f > %.3f\n", name, app, target);
    if (ratioTarget > 0 && ratio > ratioTarget)
        std::fprintf(stderr, "# over target: %s %.3f > %.3f\n", ratioName.constData(), ratio, ratioTarget);
}

int runUnderXvfb(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kUnderXvfb), QStringLiteral("1"));
    QProcess xvfb;
    xvfb.setProcessEnvironment(environment);
    xvfb.setProcessChannelMode(QProcess::ForwardedChannels);
    xvfb.start(QStringLiteral("xvfb-run"),
               {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1440x900x24"),
                QCoreApplication::applicationFilePath()});
    if (!xvfb.waitForFinished(-1))
        return 1;
    return xvfb.exitCode();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--finish-guide") == 0)
        return finishGuide(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty(kUnderXvfb))
        return runUnderXvfb(argc, argv);

    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const QString self = QCoreApplication::applicationFilePath();
    PointerMover pointer(kPointerHz);
    pointer.nudge();
    const QString floorProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/tray_floor");
    QProcess guide;
    guide.setProcessEnvironment(environment);
    guide.start(self, {QStringLiteral("--finish-guide")});
    if (!guide.waitForFinished(kReadyTimeoutMs) || guide.exitCode() != 0) {
        std::fprintf(stderr, "bench_app: the store could not be prepared\n");
        return 1;
    }

    // Start-up, one program at a time so they never slow each other; the median is not
    // moved by the first round, which warms the caches.
    std::vector<double> appStarts;
    std::vector<double> floorStarts;
    for (int round = 0; round < kStartupRounds; ++round) {
        Child program(self, {QStringLiteral("--program")}, environment);
        appStarts.push_back(program.start());
        program.stop();
        Child floor(floorProgram, {}, environment);
        floorStarts.push_back(floor.start());
        floor.stop();
    }

    Child program(self, {QStringLiteral("--program")}, environment);
    Child floor(floorProgram, {}, environment);
    if (program.start() < 0 || floor.start() < 0) {
        std::fprintf(stderr, "bench_app: a program did not start\n");
        return 1;
    }
    waitMs(kSettleMs);
    const double appRss = residentMegabytes(program.pid());
    const double floorRss = residentMegabytes(floor.pid());

    // What each program used over `ms` of waiting.
    const auto measure = [&](int ms) {
        const Threads appBefore = threadsOf(program.pid());
        const Threads floorBefore = threadsOf(floor.pid());
        waitMs(ms);
        return std::pair(usedBetween(appBefore, threadsOf(program.pid())),
                         usedBetween(floorBefore, threadsOf(floor.pid())));
    };

    const auto [appIdle, floorIdle] = measure(kIdleSeconds * 1000);
    const double hourScale = 3600.0 / kIdleSeconds;

    double appActive = -1;
    double floorActive = -1;
    if (pointer.isAvailable()) {
        pointer.start();
        const auto [app, floor] = measure(kActiveSeconds * 1000);
        pointer.stop();
        appActive = app.cpuSeconds * 1000.0 / kActiveSeconds;
        floorActive = floor.cpuSeconds * 1000.0 / kActiveSeconds;
    }

    program.send("break\n");
    waitMs(kBreakSettleMs);
    const auto [appBreak, floorBreak] = measure(kBreakSeconds * 1000);
    program.stop();
    floor.stop();

    printPair("app.startup", median(appStarts), median(floorStarts), "ms", 200, 1.5);
    printPair("app.rss", appRss, floorRss, "MB", 32, 0);
    printPair("app.cpu_per_hour", appIdle.cpuSeconds * hourScale, floorIdle.cpuSeconds * hourScale, "s", 0.3,
              0.3);
    if (appActive >= 0)
        printPair("app.cpu_active", appActive, floorActive, "ms/s", 2, 2);
    printPair("app.wakeups_per_s", appIdle.switches / kIdleSeconds, floorIdle.switches / kIdleSeconds, "/s",
              0, 0);
    printPair("break.cpu_per_s", appBreak.cpuSeconds * 1000.0 / kBreakSeconds,
              floorBreak.cpuSeconds * 1000.0 / kBreakSeconds, "ms/s", 3, 0);
    printPair("break.wakeups_per_s", appBreak.switches / kBreakSeconds, floorBreak.switches / kBreakSeconds,
              "/s", 15, 0);
    return 0;
}
