// Latency of the break surface: from the last second of the work countdown to the
// break card painted on every chosen screen, with two full-screen curtains.
//
// It needs an X server with two screens; when started without the marker below it runs
// itself again under xvfb-run with two X screens (1600×1000 and 1440×900). The quick form
// shows the break once.

#include "BenchFigures.h"
#include "SilentPlatform.h"
#include "breakui/BreakOverlayManager.h"
#include "engine/AppState.h"
#include "model/ManualClock.h"
#include "model/Probe.h"
#include "model/RandomSource.h"
#include "store/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

namespace {
// Set in the child's environment, this stops the rerun under xvfb-run from starting yet another
// one.
constexpr char underXvfb[] = "RESTBEACON_BENCH_BREAKUI_XVFB";
constexpr int runs = 30;

// Records the first paint of every window it watches.
class PaintWatcher final : public QObject {
public:
    // Both sets are cleared, so every run starts with nothing counted as painted.
    void watch(const QList<QWidget*>& windows)
    {
        m_painted.clear();
        m_watched.clear();
        for (QWidget* window : windows)
            m_watched.insert(window);
    }
    // An empty watch set counts as not painted, so waiting continues until windowsShown has fired.
    bool allPainted() const { return !m_watched.isEmpty() && m_painted.size() == m_watched.size(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(object);
            // A paint of any child widget counts for its top-level window.
            if (widget && m_watched.contains(widget->window()))
                m_painted.insert(widget->window());
        }
        // Returns false so the paint still reaches the widget.
        return false;
    }

private:
    QSet<QWidget*> m_watched;
    QSet<QWidget*> m_painted;
};

int rerunUnderXvfb(int argc, char** argv)
{
    // Two X screens are set up, and every argument is passed on to the rerun.
    QStringList arguments{QStringLiteral("-a"), QStringLiteral("-s"),
                          QStringLiteral("-screen 0 1600x1000x24 -screen 1 1440x900x24"),
                          QString::fromLocal8Bit(argv[0])};
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(underXvfb), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xvfb-run"), arguments);
    // A start failure or a run past 120 s is reported as exit code 1.
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        std::fprintf(stderr, "bench_breakui: xvfb-run could not run the benchmark\n");
        return 1;
    }
    return process.exitCode();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty(underXvfb))
        return rerunUnderXvfb(argc, argv);

    QApplication app(argc, argv);
    if (QGuiApplication::screens().size() < 2) {
        std::fprintf(stderr, "bench_breakui: two screens needed, found %d\n",
                     int(QGuiApplication::screens().size()));
        return 1;
    }
    QTemporaryDir home;
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc()));
    RandomSource random(7);
    Database db(home.path(), clock);
    const AppConfig stored = db.loadConfig().value();
    AppConfig config = stored;
    config.breakPosition = BreakPosition::fullscreen;
    config.breakDisplayTarget = BreakDisplayTarget::allScreens;
    config.breakConfirm = false;
    // Each run adds one work period of a minute plus a short break.
    config.workMinutes = 1; // every run stays within one morning
    // The stored config is passed as the old value, next to the edited one.
    db.saveConfig(stored, config);

    const BuildInfo build{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
    Probe probe(build, home.filePath(QStringLiteral("probe.log")), &clock);
    SilentPlatform platform;
    BreakOverlayManager overlay(probe, &platform.sessionEvents);
    AppState state(platform.dependencies(clock, random, build, db, overlay, probe));
    state.start();

    PaintWatcher watcher;
    app.installEventFilter(&watcher);
    // Each time the curtains appear, the watch set becomes the new windows.
    QObject::connect(&overlay, &BreakOverlayManager::windowsShown, &watcher,
                     [&watcher, &overlay] { watcher.watch(overlay.windows()); });

    QList<double> latencies;
    const int runCount = BenchFigures::scaled(runs, 1);
    for (int run = 0; run < runCount; ++run) {
        // Jumps to one second before the break, so only the last second and the painting are
        // timed; e.g. 60 seconds remaining gives a jump of 59.
        clock.advance(std::chrono::seconds(state.remainingSeconds() - 1));
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        clock.advance(1s); // the last second of work: the break and its curtains start
        // Events are processed in 5 ms slices, for at most 5 s.
        while (!watcher.allPainted() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The timing is recorded before the check below, which fails the whole benchmark on any
        // run without both curtains painted.
        latencies.append(timer.nsecsElapsed() / 1e6);
        // Fails unless the phase is breaking and exactly two windows exist and have both painted.
        if (state.phase() != AppPhase::breaking || overlay.windows().size() != 2 || !watcher.allPainted()) {
            std::fprintf(stderr,
                         "bench_breakui: run %d did not show two painted curtains (phase %s, %d windows)\n",
                         run, qPrintable(AppPhases::rawValue(state.phase())), int(overlay.windows().size()));
            return 1;
        }
        for (int click = 0; click < 3; ++click)
            state.skipBreakClicked();
        // As the event loop would: the closed curtains go before the next run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Lets the engine settle into the next work period before remainingSeconds() is read
        // again.
        QCoreApplication::processEvents();
    }
    std::sort(latencies.begin(), latencies.end());
    // Upper median: with 30 runs, index 15 of the sorted latencies.
    std::printf("break.show_2screens %.2f ms\n", latencies.at(latencies.size() / 2));
    // With 30 runs, 30·95/100 = 28, the second highest; the quick form's single run uses index 0.
    std::printf("break.show_2screens_p95 %.2f ms\n", latencies.at(latencies.size() * 95 / 100));
    return 0;
}
