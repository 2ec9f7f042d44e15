// The engine's holiday refresh with the real download: what a success stores, that a
// failure stores nothing, and that a failed start tries again when the day changes.
#include "../../engine/support/EngineWorld.h"
#include "calendar/WorkDayCalendar.h"
#include "calendar/sync/HolidayCalendarService.h"
#include "model/ConfigCodec.h"
#include "store/SqliteStatement.h"
#include "support/FakeHolidayServer.h"

#include <QNetworkAccessManager>
#include <QTest>
#include <QTimeZone>

using Reply = FakeHolidayServer::Reply;
using Mode = FakeHolidayServer::Mode;
// Registers Reply as a metatype so it can be a QTest data column and be read back with QFETCH in
// the failure test.
Q_DECLARE_METATYPE(FakeHolidayServer::Reply)

namespace {

// The engine's clock starts on 2026-03-02, so a refresh asks for this year's path and then next
// year's; the tests script both.
const QString kPath2026 = QStringLiteral("/api/holiday/year/2026");
const QString kPath2027 = QStringLiteral("/api/holiday/year/2027");
// The stored calendar turns this flag around: the success test expects 2026-10-01, marked
// "holiday":true here, to be saved as false, and 2026-09-27, marked false, to be saved as true.
const QByteArray k2026 = R"({"code":0,"holiday":{"10-01":{"holiday":true,"name":"国庆节","date":"2026-10-01"},
    "09-27":{"holiday":false,"name":"国庆节前补班","date":"2026-09-27"}}})";
const QByteArray k2027 =
    R"({"code":0,"holiday":{"01-01":{"holiday":true,"name":"元旦","date":"2027-01-01"}}})";

// Every settings row as stored, in key order (the saved countdown changes by itself).
QList<QPair<QString, QString>> configRows(EngineWorld& world)
{
    SqliteStatement query(world.db.connection(), "SELECT key, value FROM config ORDER BY key");
    QList<QPair<QString, QString>> rows;
    while (query.next()) {
        // Only keys ConfigCodec::setting accepts are kept, so two snapshots taken seconds apart
        // can be compared whole.
        if (ConfigCodec::setting(query.columnText(0)))
            rows.append({query.columnText(0), query.columnText(1)});
    }
    return rows;
}

QString row(EngineWorld& world, const char* key)
{
    for (const auto& [name, value] : configRows(world))
        if (name == QLatin1String(key))
            return value;
    // An absent key gives an empty string.
    return {};
}

// The real download, counting the answers it hands to the engine.
class CountingSource final : public HolidaySyncSource {
public:
    explicit CountingSource(HolidaySyncSource& inner) : m_inner(inner) {}
    void syncNationalHolidays(Completion completion) override
    {
        // The lambda holds `this`, so this source has to live until the inner download answers;
        // RefreshWorld keeps it next to the service for that reason.
        m_inner.syncNationalHolidays([this, completion = std::move(completion)](Outcome outcome) {
            // Counted just before the engine's completion runs in the same call, so by the time a
            // waiting check sees the count rise the engine already has the outcome.
            ++answers;
            completion(std::move(outcome));
        });
    }
    int answers = 0;

private:
    HolidaySyncSource& m_inner;
};

// A world whose holiday download goes to `server`, with sync on and an old calendar.
struct RefreshWorld {
    // Members are built in declaration order: the world first, because the service reads
    // world.clock, then the network manager the service uses, then the counter that wraps the
    // service.
    explicit RefreshWorld(FakeHolidayServer& server)
        : service(network, world.clock, server.baseUrl(), std::chrono::milliseconds(300),
                  std::chrono::seconds(10)),
          counting(service)
    {
        // Set before launch, so the engine that launch builds uses the counting source.
        world.holidaySource = &counting;
        world.configure([](AppConfig& config) {
            config.holidaySyncEnabled = true;
            // A 2025 entry that a successful refresh must drop: the rows expected after success
            // hold only the downloaded dates.
            config.holidayCalendar.insert(QStringLiteral("2025-10-01"), false);
            config.holidayCalendarNames.insert(QStringLiteral("2025-10-01"), QStringLiteral("国庆节"));
            // An old stamp, so a check can tell the stored value apart from the one the refresh
            // writes.
            config.holidayCalendarSyncedAt = QStringLiteral("2025-06-01T00:00:00Z");
        });
    }
    EngineWorld world;
    QNetworkAccessManager network;
    HolidayCalendarService service;
    CountingSource counting;
};

} // namespace

class HolidayRefreshTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void successStoresTheThreeFieldsInOneSave()
    {
        FakeHolidayServer server;
        server.script(kPath2026, Reply{200, k2026, Mode::answer});
        server.script(kPath2027, Reply{200, k2027, Mode::answer});
        RefreshWorld refresh(server);
        AppState& state = refresh.world.launch();
        // One virtual second past launch; the download itself runs on the real event loop that
        // QTRY_VERIFY turns while it waits.
        refresh.world.advance(std::chrono::seconds(1));

        QTRY_VERIFY(state.config().holidayCalendar.contains(QStringLiteral("2027-01-01")));
        QCOMPARE(state.config().holidayCalendarSyncedAt, WorkDayCalendar::iso8601(refresh.world.clock.now()));
        // Nothing stored before the debounce runs out, then all three together.
        QCOMPARE(row(refresh.world, "holiday_calendar_synced_at"), QStringLiteral("2025-06-01T00:00:00Z"));
        // Writes counted before the debounce runs out, so the save it triggers shows as a rise.
        const qint64 writes = refresh.world.storeWrites();
        refresh.world.advance(AppState::kAutoSaveDebounce);
        QVERIFY(refresh.world.storeWrites() > writes);
        const qint64 afterSave = refresh.world.storeWrites();
        // Five more seconds with no further writes: calendar, names and stamp went out in one
        // save.
        refresh.world.advance(std::chrono::seconds(5));
        QCOMPARE(refresh.world.storeWrites(), afterSave);

        // The old 2025-10-01 entry is gone, and the flags are the reverse of the downloaded
        // "holiday" values.
        QCOMPARE(row(refresh.world, "holiday_calendar"),
                 QStringLiteral(R"({"2026-09-27":true,"2026-10-01":false,"2027-01-01":false})"));
        QCOMPARE(
            row(refresh.world, "holiday_calendar_names"),
            QStringLiteral(R"({"2026-09-27":"国庆节前补班","2026-10-01":"国庆节","2027-01-01":"元旦"})"));
        QCOMPARE(row(refresh.world, "holiday_calendar_synced_at"), state.config().holidayCalendarSyncedAt);
    }

    void failureLeavesTheStoreUntouched_data()
    {
        QTest::addColumn<Reply>("first");
        QTest::addColumn<Reply>("second");
        // In every row the first year fails in its own way, or a good first year is undone by a
        // bad second: "wrong year" serves 2027 dates under the 2026 path, "both empty" answers
        // code 0 with no days, and "second year fails" shows that a good 2026 alone is not stored.
        QTest::newRow("server error") << Reply{500, k2026, Mode::answer} << Reply{200, k2027, Mode::answer};
        QTest::newRow("stall") << Reply{200, {}, Mode::stall} << Reply{200, k2027, Mode::answer};
        QTest::newRow("not JSON") << Reply{200, "oops", Mode::answer} << Reply{200, k2027, Mode::answer};
        QTest::newRow("refused") << Reply{200, R"({"code":1})", Mode::answer}
                                 << Reply{200, k2027, Mode::answer};
        QTest::newRow("wrong year") << Reply{200, k2027, Mode::answer} << Reply{200, k2027, Mode::answer};
        QTest::newRow("both empty") << Reply{200, R"({"code":0,"holiday":{}})", Mode::answer}
                                    << Reply{200, R"({"code":0,"holiday":{}})", Mode::answer};
        QTest::newRow("second year fails") << Reply{200, k2026, Mode::answer} << Reply{404, {}, Mode::answer};
        // Like "stall", an endless body can only end with the service giving up on its own.
        QTest::newRow("endless") << Reply{200, {}, Mode::endless} << Reply{200, k2027, Mode::answer};
    }
    void failureLeavesTheStoreUntouched()
    {
        QFETCH(Reply, first);
        QFETCH(Reply, second);
        FakeHolidayServer server;
        server.script(kPath2026, first);
        server.script(kPath2027, second);
        RefreshWorld refresh(server);
        AppState& state = refresh.world.launch();
        // The snapshot is taken after launch, so whatever launch itself stores is part of the
        // baseline.
        const auto before = configRows(refresh.world);
        const AppConfig loaded = state.config();
        QCOMPARE(row(refresh.world, "holiday_calendar_synced_at"), QStringLiteral("2025-06-01T00:00:00Z"));

        // QTRY_COMPARE waits on the real event loop with its default timeout, so the stall and
        // endless rows pass only if the service reports failure within that wait.
        QTRY_COMPARE(refresh.counting.answers, 1);
        // Five more virtual seconds give any save time to land before the compares.
        refresh.world.advance(std::chrono::seconds(5));
        QCOMPARE(state.config(), loaded);
        QCOMPARE(configRows(refresh.world), before);
    }

    void failedStartTriesAgainAtTheDayChange()
    {
        FakeHolidayServer server;
        server.script(kPath2026, Reply{503, {}, Mode::answer});
        RefreshWorld refresh(server);
        AppState& state = refresh.world.launch();
        QTRY_COMPARE(refresh.counting.answers, 1);
        // One request only: once the first year fails, the second is never asked for.
        QCOMPARE(server.requests().size(), 1);

        server.script(kPath2026, Reply{200, k2026, Mode::answer});
        server.script(kPath2027, Reply{200, k2027, Mode::answer});
        // No new request while the day lasts.
        refresh.world.advance(std::chrono::hours(2));
        QCoreApplication::processEvents();
        QCOMPARE(server.requests().size(), 1);
        // From 10:00 on 2026-03-02 (the 08:00 start plus two hours) to one minute past midnight on
        // the next day.
        refresh.world.advanceTo(QDateTime(QDate(2026, 3, 3), QTime(0, 1), QTimeZone::utc()));
        // Two more requests, one for each year, after the single failed one.
        QTRY_COMPARE(server.requests().size(), 3);
        QTRY_VERIFY(state.config().holidayCalendar.contains(QStringLiteral("2026-10-01")));
    }
};

QTEST_GUILESS_MAIN(HolidayRefreshTest)
#include "HolidayRefreshTest.moc"
