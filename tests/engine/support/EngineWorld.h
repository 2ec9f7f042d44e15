#pragma once

#include "../../support/TempHome.h"
#include "RecordingAppearance.h"
#include "RecordingCelebration.h"
#include "RecordingOverlay.h"
#include "ScriptedHolidaySync.h"
#include "Timeline.h"
#include "engine/AppState.h"
#include "model/ManualClock.h"
#include "model/Probe.h"
#include "model/RandomSource.h"
#include "platform/fake/FakeDevHookBus.h"
#include "platform/fake/FakeIdleTimeSource.h"
#include "platform/fake/FakePreBreakNotifier.h"
#include "platform/fake/FakeQuickConfirmHotKey.h"
#include "platform/fake/FakeSessionEvents.h"
#include "platform/fake/FakeSoundPlayer.h"
#include "platform/fake/FakeUserDefaults.h"
#include "store/Database.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One clean world for an engine scenario: a temporary home with a real store, virtual
// time, recording fakes for every service, and the state built on them. The state can
// be quit and launched again on the same store, as a user restarting the program.
class EngineWorld final {
public:
    // One work-session row as stored.
    struct SessionRow {
        qint64 id = 0;
        QString date;
        QString workStart;
        std::optional<QString> workEnd;
        std::optional<QString> breakStart;
        std::optional<QString> breakEnd;
        std::optional<qint64> breakActualSeconds;
        bool skipped = false;
        qint64 workMinutes = 0;
        qint64 dailyGoal = 0;
    };

    // Monday 2 March 2026, 08:00 (the tests run in UTC).
    static QDateTime defaultStart();
    static BuildInfo releaseBuild();
    static BuildInfo developmentBuild();

    explicit EngineWorld(const QDateTime& start = defaultStart(), const BuildInfo& build = releaseBuild());
    // `beforeStoreOpens` is given the data directory first (a test prepares the store there,
    // or lets another program take it).
    explicit EngineWorld(const std::function<void(const QString& dataDirectory)>& beforeStoreOpens,
                         const QDateTime& start = defaultStart());
    ~EngineWorld();

    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    // Changes the stored settings, as the next launch will load them.
    void configure(const std::function<void(AppConfig&)>& edit);
    // Builds the state and runs its start-up; phase changes go on the timeline.
    AppState& launch();
    // The program is told it ends (and saves), then goes.
    void quit();
    // The program ends without being told.
    void crash();
    AppState& state() { return *m_state; }
    bool running() const { return m_state != nullptr; }

    void advance(std::chrono::milliseconds duration) { clock.advance(duration); }
    void advanceTo(const QDateTime& instant) { clock.advanceTo(instant); }
    // Seconds of virtual time since the world began.
    qint64 second() const;
    QDateTime at(qint64 second) const { return m_origin.addSecs(second); }

    // Check-ins of an earlier day, written straight into the store (or into another copy of
    // it, such as an earlier run's).
    void insertRecords(const QString& dayKey, int count);
    static void insertRecords(Database& store, const QString& dayKey, int count);
    // Makes every write of a settings row fail (as a full or broken disk would), or work again.
    void refuseSettingsWrites(bool refuse);
    // Rows written to the store so far; a save of unchanged settings still writes.
    qint64 storeWrites() const;
    QList<SessionRow> sessions() const;
    int records() const;
    QString probeLog() const;

    TempHome home;
    ManualClock clock;
    Timeline timeline;
    RandomSource random;
    Database db;
    RecordingOverlay overlay;
    RecordingCelebration celebration;
    FakeIdleTimeSource idle;
    FakeSessionEvents sessionEvents;
    FakePreBreakNotifier notifier;
    FakeQuickConfirmHotKey hotKey;
    FakeSoundPlayer sound;
    FakeUserDefaults userDefaults;
    FakeDevHookBus devHooks;
    ScriptedHolidaySync holidays;
    // The holiday download the next launch uses; a test may put a real one here.
    HolidaySyncSource* holidaySource = &holidays;
    RecordingAppearance appearance;
    Probe probe;
    // When set before launch(), the state shows celebrations through it instead of the
    // recording one (a test of a real celebration window).
    CelebrationPresenter* celebrationPresenter = nullptr;
    // When set before launch(), given the built state before its start-up: a test listens
    // to it from the start's first step.
    std::function<void(AppState&)> beforeStart;

private:
    EngineWorld(const QDateTime& start, const BuildInfo& build,
                const std::function<void(const QString&)>& beforeStoreOpens);
    QString dataDirectory(const std::function<void(const QString&)>& beforeStoreOpens) const;

    QDateTime m_origin;
    BuildInfo m_build;
    std::unique_ptr<AppState> m_state;
};
