// The break-cycle engine in virtual time: the cost of one working tick (the tray panel
// open), the timers that fire in an hour of work with nothing on screen (and in an hour
// while another program holds the store), and thirty days of default cycles (work, alert,
// break, return) against a real store.
//
// The zone is fixed to UTC, as in the tests, so runs compare across machines (without
// TZ, every local-time conversion re-reads the zone file). The 30-day figure keeps the
// store on a memory file system where there is one, so it measures the engine rather
// than the disk's flush latency; engine.sim_30d_disk repeats it on the ordinary
// temporary directory for reference. The quick form ticks a hundred times and simulates
// two days.
#include "BenchFigures.h"
#include "SilentPlatform.h"
#include "engine/AppState.h"
#include "engine/BreakOverlay.h"
#include "model/ManualClock.h"
#include "model/Probe.h"
#include "model/RandomSource.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace {

// No windows in a benchmark: the surfaces are shown to nobody.
class SilentOverlay final : public BreakOverlay {
public:
    void showAlert() override {}
    void show(qint64) override {}
    void showOffWorkSummary() override {}
    void showPreview(BreakPosition) override {}
    void hide() override {}
    void pinMenuPanel() override {}
    void dismissMenuPanel(bool) override {}
    void menuPanelContentDidChange() override {}
    void warmUpMenuPanelIfNeeded(int) override {}
    void probeDumpPanelFrame(const QString&) override {}
    void probeCorruptPanelFrame(const QString&) override {}
};

// The virtual clock, counting every timer that fires: each is a wake-up of the process.
class CountingClock final : public Clock {
public:
    explicit CountingClock(ManualClock& inner) : m_inner(inner) {}

    QDateTime now() const override { return m_inner.now(); }
    qint64 monotonicMs() const override { return m_inner.monotonicMs(); }
    TimerId scheduleOnce(std::chrono::milliseconds delay, Callback callback) override
    {
        return m_inner.scheduleOnce(delay, counted(std::move(callback)));
    }
    TimerId scheduleRepeating(std::chrono::milliseconds interval, Callback callback) override
    {
        return m_inner.scheduleRepeating(interval, counted(std::move(callback)));
    }
    TimerId scheduleAt(const QDateTime& instant, Callback callback) override
    {
        return m_inner.scheduleAt(instant, counted(std::move(callback)));
    }
    void cancel(TimerId id) override { m_inner.cancel(id); }
    void sleep(std::chrono::milliseconds duration) override { m_inner.sleep(duration); }

    int fired = 0;

private:
    Callback counted(Callback callback)
    {
        return [this, callback = std::move(callback)] {
            ++fired;
            callback();
        };
    }

    ManualClock& m_inner;
};

// One engine on its own store and virtual clock.
struct World {
    explicit World(const QString& directory)
        : clock(QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc())), counting(clock), random(11),
          db(directory, counting),
          probe(BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")},
                directory + QStringLiteral("/probe.log"), &clock),
          state(platform.dependencies(
              counting, random, BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")},
              db, overlay, probe))
    {
        state.start();
    }

    ManualClock clock;
    CountingClock counting;
    RandomSource random;
    Database db;
    SilentOverlay overlay;
    SilentPlatform platform;
    Probe probe;
    AppState state;
};

// Median cost of one second of work: the tick plus the clock that runs it.
double workingTickMicroseconds(const QString& directory)
{
    World world(directory);
    world.state.addCountdownWatcher();
    const int ticks = BenchFigures::scaled(3000, 100);
    std::vector<qint64> samples;
    samples.reserve(ticks);
    QElapsedTimer timer;
    for (int i = 0; i < ticks; ++i) {
        timer.start();
        world.clock.advance(1s);
        samples.push_back(timer.nsecsElapsed());
    }
    // The minute's work-time refresh reads the store; the median leaves it out.
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return static_cast<double>(samples[samples.size() / 2]) / 1000.0;
}

// A two-hour work period with the pre-break notice on, past the start-up's one-off delays
// and the settings save.
void startLongWorkPeriod(World& world)
{
    world.state.editConfig([](AppConfig& config) {
        config.workMinutes = 120;
        config.preBreakNoticeEnabled = true;
    });
    world.state.restartCurrentPhase();
    world.clock.advance(10s);
}

// Timers fired in one hour of work with the tray panel closed and no break card: every
// wake-up the engine causes while the user simply works.
int wakeUpsPerIdleHour(const QString& directory)
{
    World world(directory);
    startLongWorkPeriod(world);
    world.counting.fired = 0;
    world.clock.advance(1h);
    return world.counting.fired;
}

// The same hour while another program holds the store (a backup tool, the sqlite3 shell)
// with a settings change kept for it: its retries are wake-ups too, fewer the longer it
// holds.
int wakeUpsPerStoreHeldHour(const QString& directory)
{
    World world(directory);
    startLongWorkPeriod(world);
    sqlite3* other = nullptr;
    sqlite3_open_v2(world.db.dbPath().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    const bool held = sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    world.state.editConfig([](AppConfig& config) { config.dailyGoal = 6; });
    world.clock.advance(10s);
    world.counting.fired = 0;
    world.clock.advance(1h);
    const bool kept = world.db.pendingWriteCount() > 0;
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    return held && kept ? world.counting.fired : -1;
}

// Thirty days of default cycles, answered a few seconds after each prompt.
double thirtyDaysSeconds(const QString& directory, int& checkIns)
{
    World world(directory);
    QElapsedTimer timer;
    timer.start();
    const QDateTime end = world.clock.now().addDays(BenchFigures::scaled(30, 2));
    while (world.clock.now() < end) {
        world.clock.advance(10s);
        if (world.state.phase() == AppPhase::alerting)
            world.state.confirmBreak();
        else if (world.state.phase() == AppPhase::waiting)
            world.state.confirmReturn();
    }
    checkIns = world.db.totalRecordCount();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("TZ", "UTC");
    QCoreApplication app(argc, argv);
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir tickDirectory;
    QTemporaryDir memoryDirectory(QDir(memory).exists()
                                      ? memory + QStringLiteral("/bench_engine-XXXXXX")
                                      : QDir::tempPath() + QStringLiteral("/bench_engine-XXXXXX"));
    QTemporaryDir diskDirectory;
    if (!tickDirectory.isValid() || !memoryDirectory.isValid() || !diskDirectory.isValid()) {
        std::fprintf(stderr, "no temporary directory\n");
        return 1;
    }
    const double tick = workingTickMicroseconds(tickDirectory.path());
    const int wakeUps = wakeUpsPerIdleHour(tickDirectory.path() + QStringLiteral("/idle"));
    const int heldWakeUps = wakeUpsPerStoreHeldHour(tickDirectory.path() + QStringLiteral("/held"));
    int checkIns = 0;
    const double simulation = thirtyDaysSeconds(memoryDirectory.path(), checkIns);
    int diskCheckIns = 0;
    const double diskSimulation = thirtyDaysSeconds(diskDirectory.path(), diskCheckIns);
    std::printf("engine.tick %.3f us\n", tick);
    std::printf("engine.wakeups_per_hour_idle %d count\n", wakeUps);
    std::printf("engine.wakeups_per_hour_store_held %d count\n", heldWakeUps);
    std::printf("engine.sim_30d %.3f s\n", simulation);
    std::printf("engine.sim_30d_check_ins %d count\n", checkIns);
    std::printf("engine.sim_30d_disk %.3f s\n", diskSimulation);
    return checkIns > 0 && checkIns == diskCheckIns && heldWakeUps >= 0 ? 0 : 1;
}
