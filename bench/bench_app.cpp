// What the whole tray program costs, side by side with the least a tray program costs: a
// bare Qt tray icon with a 1 s timer (tray_floor, built next to this program). Both run as
// separate processes in the same run, on a fresh home, so the machine's noise falls on
// both; every figure is printed with its ratio to the floor's ("_vs_floor").
//   app.startup         ms from starting the process to the tray icon shown (median)
//   app.rss             MB resident before the first click (panel never opened)
//   app.cpu_per_hour    s of CPU per hour in the working phase, nothing on screen
//   app.cpu_active      ms of CPU per second while the pointer moves at 100 Hz
//   break.cpu_per_s     ms of CPU per second with the break counting down on the curtain
//   break.wakeups_per_s wake-ups per second on the curtain
// (The working phase's wake-ups, with and without a tray host, are bench_wakeups'.)
// CPU and wake-ups are read from /proc for every thread of each process (scheduler run
// time and context switches). It uses the X server in $DISPLAY (a desktop with a tray
// host is the real path); without one it runs itself again under xvfb-run.
// The program runs as a returning user's: the welcome guide, which opens on every start
// until it is finished, is marked finished, so nothing but the tray is on screen (the
// pointer would otherwise circle over the guide's window).
// In the quick form every phase is short and one start-up is timed.
#include "BenchFigures.h"
#include "ProcessUsage.h"
#include "engine/AppState.h"
#include "model/BuildInfo.h"
#include "model/WallClock.h"
#include "shell/RestbeaconApp.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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
    WallClock clock;
    Database store(Database::defaultDataDirectory(BuildInfo::current()), clock);
    store.setOnboardingCompleted(true);
    return 0;
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

using ProcessUsage::residentMegabytes;
using ProcessUsage::Threads;
using ProcessUsage::threadsOf;
using ProcessUsage::usedBetween;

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
    if (target > 0)
        BenchFigures::checkAtMost(name, app, target);
    if (ratioTarget > 0)
        BenchFigures::checkAtMost(ratioName.constData(), ratio, ratioTarget);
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
    const int startupRounds = BenchFigures::scaled(kStartupRounds, 1);
    const int settleMs = BenchFigures::scaled(kSettleMs, 1000);
    const int idleSeconds = BenchFigures::scaled(kIdleSeconds, 2);
    const int activeSeconds = BenchFigures::scaled(kActiveSeconds, 1);
    const int breakSettleMs = BenchFigures::scaled(kBreakSettleMs, 1000);
    const int breakSeconds = BenchFigures::scaled(kBreakSeconds, 1);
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
    for (int round = 0; round < startupRounds; ++round) {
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
    waitMs(settleMs);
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

    const auto [appIdle, floorIdle] = measure(idleSeconds * 1000);
    const double hourScale = 3600.0 / idleSeconds;

    double appActive = -1;
    double floorActive = -1;
    if (pointer.isAvailable()) {
        pointer.start();
        const auto [app, floor] = measure(activeSeconds * 1000);
        pointer.stop();
        appActive = app.cpuSeconds * 1000.0 / activeSeconds;
        floorActive = floor.cpuSeconds * 1000.0 / activeSeconds;
    }

    program.send("break\n");
    waitMs(breakSettleMs);
    const auto [appBreak, floorBreak] = measure(breakSeconds * 1000);
    program.stop();
    floor.stop();

    printPair("app.startup", median(appStarts), median(floorStarts), "ms", 200, 1.5);
    printPair("app.rss", appRss, floorRss, "MB", 32, 0);
    printPair("app.cpu_per_hour", appIdle.cpuSeconds * hourScale, floorIdle.cpuSeconds * hourScale, "s", 0.3,
              0.3);
    if (appActive >= 0)
        printPair("app.cpu_active", appActive, floorActive, "ms/s", 2, 2);
    printPair("break.cpu_per_s", appBreak.cpuSeconds * 1000.0 / breakSeconds,
              floorBreak.cpuSeconds * 1000.0 / breakSeconds, "ms/s", 3, 0);
    printPair("break.wakeups_per_s", appBreak.switches / breakSeconds, floorBreak.switches / breakSeconds,
              "/s", 15, 0);
    return 0;
}
