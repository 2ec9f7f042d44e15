/*
 * Builds and drives a test world for the engine: a temporary home holding a real database, a
 * manual clock, a timeline and recording fakes, with the data-directory hook run before the
 * database opens. launch() assembles the application state from these members and records each
 * phase change on the timeline. quit() and crash() drop that state but keep the store, so a later
 * launch reads what was saved. The other methods read or alter the store directly: session rows,
 * inserted check-ins, a trigger that refuses config inserts, and the write count.
 */
#include "EngineWorld.h"

#include "store/SqliteStatement.h"

#include <QFile>
#include <QTimeZone>

QDateTime EngineWorld::defaultStart()
{
    return QDateTime(QDate(2026, 3, 2), QTime(8, 0), QTimeZone::utc());
}

BuildInfo EngineWorld::releaseBuild()
{
    return BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
}

BuildInfo EngineWorld::developmentBuild()
{
    return BuildInfo{QStringLiteral("app.restbeacon.Restbeacon.dev"), QStringLiteral("1.0")};
}

// Delegates with an empty callback, so dataDirectory() only builds the path and calls no hook.
EngineWorld::EngineWorld(const QDateTime& start, const BuildInfo& build) : EngineWorld(start, build, {}) {}

EngineWorld::EngineWorld(const std::function<void(const QString& dataDirectory)>& beforeStoreOpens,
                         const QDateTime& start)
    : EngineWorld(start, releaseBuild(), beforeStoreOpens)
{
}

QString EngineWorld::dataDirectory(const std::function<void(const QString&)>& beforeStoreOpens) const
{
    // Runs while db is being initialised; home is declared first, so it already exists here.
    const QString directory = home.path() + QStringLiteral("/data");
    if (beforeStoreOpens)
        beforeStoreOpens(directory);
    return directory;
}

EngineWorld::EngineWorld(const QDateTime& start, const BuildInfo& build,
                         const std::function<void(const QString&)>& beforeStoreOpens)
    : clock(start), timeline(clock, start), random(7), db(dataDirectory(beforeStoreOpens), clock),
      overlay(timeline), celebration(timeline),
      probe(build, home.path() + QStringLiteral("/probe.log"), &clock), m_origin(start), m_build(build)
{
}

EngineWorld::~EngineWorld()
{
    // Destroys the state while every member it borrows is still alive.
    m_state.reset();
}

void EngineWorld::configure(const std::function<void(AppConfig&)>& edit)
{
    // value() expects the load to succeed; saveConfig gets both the old and the edited settings.
    const AppConfig stored = db.loadConfig().value();
    AppConfig config = stored;
    edit(config);
    db.saveConfig(stored, config);
}

AppState& EngineWorld::launch()
{
    // A presenter set by the test replaces the recording celebration for this launch only.
    m_state = std::make_unique<AppState>(AppStateDependencies{
        .clock = clock,
        .random = random,
        .build = m_build,
        .db = db,
        .overlay = overlay,
        .celebration = celebrationPresenter ? *celebrationPresenter : celebration,
        .idleTime = idle,
        .sessionEvents = sessionEvents,
        .preBreakNotifier = notifier,
        .quickConfirmHotKey = hotKey,
        .sound = sound,
        .userDefaults = userDefaults,
        .devHooks = &devHooks,
        .holidaySync = holidaySource,
        .appearance = &appearance,
        .probe = &probe,
    });
    AppState* state = m_state.get();
    // The state is the connection's context, so the connection goes away when the state is reset.
    QObject::connect(state, &AppState::phaseChanged, state, [this, state] {
        timeline.add(QStringLiteral("phase ") + AppPhases::rawValue(state->phase()));
    });
    if (beforeStart)
        beforeStart(*state);
    state->start();
    return *state;
}

void EngineWorld::quit()
{
    // Only quit notifies session events; crash() drops the state without it.
    sessionEvents.terminate();
    m_state.reset();
}

void EngineWorld::crash()
{
    m_state.reset();
}

qint64 EngineWorld::second() const
{
    // Integer division truncates, so 1999 ms after the origin reads as second 1.
    return m_origin.msecsTo(clock.now()) / 1000;
}

QList<EngineWorld::SessionRow> EngineWorld::sessions() const
{
    SqliteStatement query(
        db.connection(),
        "SELECT id, date, work_start, work_end, break_start, break_end, break_actual_seconds, "
        "skipped, work_minutes, daily_goal FROM sessions ORDER BY id");
    QList<SessionRow> rows;
    while (query.next()) {
        // Column 7 is stored as an integer; any nonzero value reads as skipped.
        rows.append(SessionRow{query.columnInt64(0), query.columnText(1), query.columnText(2),
                               query.columnOptionalText(3), query.columnOptionalText(4),
                               query.columnOptionalText(5), query.columnOptionalInt64(6),
                               query.columnInt64(7) != 0, query.columnInt64(8), query.columnInt64(9)});
    }
    return rows;
}

void EngineWorld::insertRecords(const QString& dayKey, int count)
{
    insertRecords(db, dayKey, count);
}

void EngineWorld::insertRecords(Database& store, const QString& dayKey, int count)
{
    for (int i = 0; i < count; ++i) {
        // One row per iteration, each at noon UTC: "2026-03-01" gives timestamp
        // "2026-03-01T12:00:00Z"; a count of zero or less inserts nothing.
        SqliteStatement insert(store.connection(), "INSERT INTO records (timestamp, date) VALUES (?, ?)");
        insert.bindText(1, dayKey + QStringLiteral("T12:00:00Z"));
        insert.bindText(2, dayKey);
        insert.run();
    }
}

void EngineWorld::refuseSettingsWrites(bool refuse)
{
    // While the trigger exists, every insert into config aborts with the message 'refused'; false
    // drops it again.
    db.connection().exec(refuse ? "CREATE TRIGGER refuse_settings BEFORE INSERT ON config "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                : "DROP TRIGGER refuse_settings");
}

qint64 EngineWorld::storeWrites() const
{
    // Counts across the connection's whole life, so rows from insertRecords are included.
    return db.connection().totalChanges();
}

int EngineWorld::records() const
{
    return db.totalRecordCount();
}

QString EngineWorld::probeLog() const
{
    QFile file(probe.path());
    // An unopenable file, for example one the probe never wrote, yields an empty string.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
