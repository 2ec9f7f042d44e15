/*
 * Checks that the store exports all of its data as one JSON object, and that this object survives
 * a full trip through an export file into a second, empty store. A shared seeding helper drives
 * the fixture's clock and database through the same calls the break cycle makes, so every expected
 * timestamp follows from the fixture's start time plus the clock advances. The export tests read
 * the object directly, and a data-driven test renames one table at a time to force a read failure.
 * The last test writes the object with the exporter, reads it back through the import reader into
 * a second store, and compares a second export with the first.
 */
#include "TransferFixture.h"
#include "model/ConfigCodec.h"
#include "store/DataExporter.h"
#include "store/ImportFileReader.h"

#include <QJsonArray>

using namespace std::chrono_literals;

// The export object, and a full trip through a file back into an empty store.
class DatabaseExportTest : public QObject {
    Q_OBJECT

private:
    // A history as the break cycle writes it: a finished session with a measured break,
    // a skipped one without a measurement, and one still running.
    static void seedHistory(TransferFixture& store)
    {
        // The clock starts at 2026-03-18T15:30:05Z, so this session's work runs to 16:15:05, its
        // break runs to 16:17:05, and the first record is stamped 16:17:05; these are the values
        // the export test expects.
        const auto first = store.db->startSession(45, 150, 6);
        QVERIFY(first);
        store.clock.advance(45min);
        store.db->endWorkBy(*first, store.clock.now());
        store.db->startSessionBreak(*first);
        store.clock.advance(2min);
        // A measured break of zero seconds is exported as break_actual_seconds 0 rather than left
        // out, which is how the export test tells it apart from the unmeasured skip below.
        store.db->endSessionBreak(*first, 0, false);
        store.db->addRecord();

        const auto second = store.db->startSession(60, 120, 8);
        QVERIFY(second);
        // The day-long advance moves the second session's end and the next two records onto
        // 2026-03-19, so the export spans two dates.
        store.clock.advance(24h);
        store.db->endWorkBy(*second, store.clock.now());
        store.db->startSessionBreak(*second);
        // With no measurement and skipped set, the export gives this session skipped 1 and no
        // break_actual_seconds member.
        store.db->endSessionBreak(*second, std::nullopt, true);
        store.db->addRecord();
        store.clock.advance(1h);
        store.db->addRecord();

        // This session is left running with no work end and no break, so its exported object holds
        // only the fixed members.
        QVERIFY(store.db->startSession(30, 20, 12));
    }

private Q_SLOTS:
    void exportsEveryTableAsLaidOut()
    {
        TransferFixture store;
        seedHistory(store);
        // The timer state and the overtime flag are written only so the test can check which of
        // them the export leaves out of the config section.
        store.db->saveTimerState(QStringLiteral("working"), std::nullopt, 300);
        store.setConfig(QStringLiteral("overtime_active"), QStringLiteral("1"));
        store.db->setOnboardingCompleted(true);

        const auto exported = store.db->exportAllData();

        QVERIFY(exported.hasValue());
        const QJsonObject object = exported.value();
        // QJsonObject keeps its keys sorted, so this list is alphabetical rather than in the order
        // the exporter inserted them.
        QCOMPARE(object.keys(), (QStringList{"config", "exportDate", "records", "sessions", "version"}));
        QVERIFY(object.value("version").isDouble());
        QCOMPARE(object.value("version").toInt(), 1);
        // The export date is the fixture clock's time after seeding: 2026-03-18T15:30:05Z plus 45
        // min, 2 min, 24 h and 1 h gives 2026-03-19T17:17:05Z, written in UTC with a Z suffix.
        QCOMPARE(object.value("exportDate").toString(), QStringLiteral("2026-03-19T17:17:05Z"));

        const QJsonArray records = object.value("records").toArray();
        QCOMPARE(records.size(), 3);
        QCOMPARE(records.at(0).toObject(),
                 (QJsonObject{{"id", 1}, {"timestamp", "2026-03-18T16:17:05Z"}, {"date", "2026-03-18"}}));
        // Ids run from 1 to 3 in insertion order, and the third record, added an hour after the
        // second, still falls on 2026-03-19.
        QCOMPARE(records.at(2).toObject().value("id").toInteger(), 3);
        QCOMPARE(records.at(2).toObject().value("date").toString(), QStringLiteral("2026-03-19"));

        const QJsonArray sessions = object.value("sessions").toArray();
        QCOMPARE(sessions.size(), 3);
        QCOMPARE(sessions.at(0).toObject(), (QJsonObject{{"id", 1},
                                                         {"date", "2026-03-18"},
                                                         {"work_start", "2026-03-18T15:30:05Z"},
                                                         {"work_end", "2026-03-18T16:15:05Z"},
                                                         {"work_minutes", 45},
                                                         {"break_start", "2026-03-18T16:15:05Z"},
                                                         {"break_end", "2026-03-18T16:17:05Z"},
                                                         {"break_minutes", 2},
                                                         {"break_actual_seconds", 0},
                                                         {"skipped", 0},
                                                         {"daily_goal", 6}}));
        // An unmeasured break shows up in the export as a missing key, not as a null value.
        QVERIFY(!sessions.at(1).toObject().contains("break_actual_seconds"));
        QCOMPARE(sessions.at(1).toObject().value("skipped").toInt(), 1);
        // The running session has only its fixed members.
        QCOMPARE(sessions.at(2).toObject().keys(), (QStringList{"break_minutes", "daily_goal", "date", "id",
                                                                "skipped", "work_minutes", "work_start"}));

        const QJsonObject config = object.value("config").toObject();
        // The countdown state keys and overtime_active stay out of the export even though each was
        // written above, while timer_save_date is kept.
        for (const char* excluded :
             {"timer_phase", "timer_target_time", "timer_paused_remaining", "overtime_active"})
            QVERIFY2(!config.contains(excluded), excluded);
        QCOMPARE(config.value("timer_save_date").toString(), QStringLiteral("2026-03-19"));
        QCOMPARE(config.value("onboarding_completed").toString(), QStringLiteral("1"));
        QCOMPARE(config.value("work_minutes").toString(), QStringLiteral("60"));
    }

    void anEmptyStoreExportsEmptySectionsAndTheDefaultRows()
    {
        TransferFixture store;

        const auto exported = store.db->exportAllData();

        QVERIFY(exported.hasValue());
        QCOMPARE(exported.value().value("records").toArray(), QJsonArray());
        QCOMPARE(exported.value().value("sessions").toArray(), QJsonArray());
        const QJsonObject config = exported.value().value("config").toObject();
        // A fresh store already holds 20 config rows, so the config section is never empty even
        // when records and sessions are.
        QCOMPARE(config.size(), 20);
        QCOMPARE(config.value("onboarding_completed").toString(), QStringLiteral("0"));
        QCOMPARE(config.value("work_days").toString(), QStringLiteral("[2,3,4,5,6]"));
    }

    void anExportThatCannotReadATableFails_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::newRow("records") << QByteArray("records");
        QTest::newRow("sessions") << QByteArray("sessions");
        QTest::newRow("config") << QByteArray("config");
    }

    void anExportThatCannotReadATableFails()
    {
        QFETCH(QByteArray, table);
        TransferFixture store;
        seedHistory(store);
        // Renaming the table makes every query on it fail, so the export must report an unreadable
        // error instead of returning a partial object.
        QVERIFY(store.exec("ALTER TABLE " + table + " RENAME TO unreadable"));

        const auto exported = store.db->exportAllData();

        QVERIFY(!exported.hasValue());
        QCOMPARE(exported.error().kind, Database::ExportError::Kind::unreadable);
    }

    void aFileRoundTripRebuildsTheSameData()
    {
        TransferFixture source;
        seedHistory(source);
        AppConfig settings;
        settings.workMinutes = 45;
        settings.alertSound = QStringLiteral("Hero");
        settings.language = AppLanguage::zh;
        // Non-ASCII text, an apostrophe and an em dash in the reminders, plus a quiet-hour period
        // and a holiday name, exercise the text handling of encoding, file writing and import.
        settings.reminders = QStringList{QStringLiteral("Don't sit — walk"), QStringLiteral("喝水")};
        settings.quietHours = {QuietHourPeriod{QUuid::createUuid(), QStringLiteral("22:30"),
                                               QStringLiteral("07:00"), QSet<int>{2, 6}}};
        settings.holidayCalendarNames = {{QStringLiteral("2026-10-01"), QStringLiteral("国庆节")}};
        settings.shortcutModifiers = AppConfig::controlModifier | AppConfig::shiftModifier;
        // Settings enter the store as the codec's key/value rows, the same form in which the
        // export reads them back.
        for (const auto& [key, value] : ConfigCodec::encode(settings))
            source.setConfig(key, value);
        source.db->setOnboardingCompleted(true);
        const auto exported = source.db->exportAllData();
        QVERIFY(exported.hasValue());
        const QString path = source.root.filePath(DataExporter::suggestedFileName(source.clock.now()));
        // writeExportFile returns no error on success.
        QCOMPARE(DataExporter::writeExportFile(path, exported.value()), std::nullopt);

        // The target's later clock gives its export a different date, which is why the comparison
        // strips exportDate and then checks the new value on its own.
        TransferFixture target(QDateTime(QDate(2026, 3, 25), QTime(8, 0), Qt::UTC));
        const auto bytes = ImportFileReader::read(path);
        QVERIFY(bytes.hasValue());
        const auto data = ImportFileReader::plainObject(bytes.value());
        QVERIFY(data.has_value());
        // Passing true imports the config section as well, so the settings must survive the trip
        // for the two exports to match.
        const auto summary = target.db->importData(*data, true);

        QVERIFY(summary.hasValue());
        QCOMPARE(summary.value().recordsAdded, 3);
        QCOMPARE(summary.value().sessionsAdded, 3);
        QCOMPARE(summary.value().configApplied, true);
        const auto again = target.db->exportAllData();
        QVERIFY(again.hasValue());
        // Matching records, sessions and config, ids included, show that the import rebuilt the
        // data exactly in an empty store.
        QCOMPARE(withoutExportDate(again.value()), withoutExportDate(exported.value()));
        QCOMPARE(again.value().value("exportDate").toString(), QStringLiteral("2026-03-25T08:00:00Z"));
    }
};

QTEST_GUILESS_MAIN(DatabaseExportTest)
#include "DatabaseExportTest.moc"
