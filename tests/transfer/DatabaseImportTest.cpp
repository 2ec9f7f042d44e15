/*
 * Checks how the store merges an export object: duplicate handling, date checks, how session
 * members are bound, how settings pass through the settings table, and the backup taken on each
 * import. Small helpers build records, sessions and a whole export object with fixed values.
 * Another helper runs the import and turns a failure into a marked summary, and a third reads a
 * stored session's columns back as SQL literals. Most tests are data-driven: each row sets up a
 * fresh fixture, imports one crafted object, and compares the summary counts and stored rows with
 * the expected values. The fixture's clock reads 2026-03-18T15:30:05Z, which fixes both the date
 * limit and the backup file names.
 */
#include "TransferFixture.h"
#include "model/AppConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

// Merging an export object into the store: duplicates, dates, values, settings, backups.
class DatabaseImportTest : public QObject {
    Q_OBJECT

private:
    static QJsonObject record(const QString& timestamp, const QString& date)
    {
        // A record carries only its timestamp and date, with no id.
        return QJsonObject{{"timestamp", timestamp}, {"date", date}};
    }

    static QJsonObject session(const QString& date, const QString& workStart)
    {
        // The values are fixed and there is no work_end, break time or measured seconds, so two
        // sessions built with the same date and start are identical.
        return QJsonObject{{"date", date},       {"work_start", workStart},
                           {"work_minutes", 60}, {"break_minutes", 2},
                           {"skipped", 0},       {"daily_goal", 8}};
    }

    static QJsonObject file(const QJsonArray& records, const QJsonArray& sessions = {},
                            const QJsonObject& config = {})
    {
        QJsonObject data{{"version", 1},
                         {"exportDate", "2026-01-01T00:00:00Z"},
                         {"records", records},
                         {"sessions", sessions}};
        // An empty config adds no "config" key at all, which is how the tests model a file whose
        // settings section is absent.
        if (!config.isEmpty())
            data.insert("config", config);
        return data;
    }

    static Database::ImportSummary imported(TransferFixture& store, const QJsonObject& data,
                                            bool includeConfig = true)
    {
        const auto result = store.db->importData(data, includeConfig);
        // A failed import is logged and turned into a summary whose backupPath is "<failed>", so
        // the calling test fails on its comparisons instead of reading a value that is not there.
        if (!result.hasValue())
            qWarning() << "import failed:" << result.error().description();
        return result.hasValue() ? result.value() : Database::ImportSummary{.backupPath = "<failed>"};
    }

    static QString sessionColumns(TransferFixture& store, qint64 id)
    {
        // SQLite's quote() renders NULL as NULL, text in single quotes and integers as bare
        // digits, so one string shows both each value and its type.
        SqliteStatement query(
            store.db->connection(),
            "SELECT quote(work_end), quote(work_minutes), quote(break_start), quote(break_end), "
            "quote(break_minutes), quote(break_actual_seconds), quote(skipped), quote(daily_goal) "
            "FROM sessions WHERE id = ?");
        // SQLite numbers its parameters from 1.
        query.bindInt64(1, id);
        if (!query.next())
            return QStringLiteral("<no row>");
        QStringList values;
        // The eight columns come in the query's order, and the expected strings in
        // bindsSessionValuesAsTheyCome follow that same order.
        for (int column = 0; column < 8; ++column)
            values << query.columnText(column);
        return values.join(u' ');
    }

private Q_SLOTS:
    void importingTheSameFileAgainAddsNothing()
    {
        TransferFixture store;
        store.addRecord("2026-03-01T08:00:00Z", "2026-03-01");
        // The first record already exists in the store; the other two share a date but differ in
        // timestamp, so both count as new.
        const QJsonObject data = file(
            {record("2026-03-01T08:00:00Z", "2026-03-01"), record("2026-03-02T08:00:00Z", "2026-03-02"),
             record("2026-03-02T09:00:00Z", "2026-03-02")},
            {session("2026-03-01", "2026-03-01T07:00:00Z"), session("2026-03-02", "2026-03-02T07:00:00Z")},
            {{"daily_goal", "5"}, {"alert_sound", "Ping"}});

        const Database::ImportSummary first = imported(store, data);
        const QStringList afterFirst = dumpDatabase(store.db->dbPath());
        // The second run over the same object must find every element already stored and apply the
        // same settings again.
        const Database::ImportSummary second = imported(store, data);

        QCOMPARE(first.recordsAdded, 2);
        QCOMPARE(first.recordsSkipped, 1);
        QCOMPARE(first.sessionsAdded, 2);
        QCOMPARE(second.recordsAdded, 0);
        QCOMPARE(second.recordsSkipped, 3);
        QCOMPARE(second.sessionsAdded, 0);
        QCOMPARE(second.sessionsSkipped, 2);
        QCOMPARE(second.rejected, 0);
        QCOMPARE(second.configApplied, true);
        // An identical dump shows that the repeated import, settings included, changed no row.
        QCOMPARE(dumpDatabase(store.db->dbPath()), afterFirst);
    }

    void duplicatesAreCountedCopyForCopy_data()
    {
        QTest::addColumn<bool>("sessions");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("inFile");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("skipped");
        // Each stored copy absorbs one matching copy from the file, and any remaining copies are
        // added. For example, one stored and three in the file gives two added and one skipped,
        // while two stored and one in the file gives none added and one skipped.
        QTest::newRow("check-in: one stored, three in the file") << false << 1 << 3 << 2 << 1;
        QTest::newRow("check-in: none stored, two in the file") << false << 0 << 2 << 2 << 0;
        QTest::newRow("check-in: two stored, one in the file") << false << 2 << 1 << 0 << 1;
        QTest::newRow("session: one stored, three in the file") << true << 1 << 3 << 2 << 1;
        QTest::newRow("session: two stored, two in the file") << true << 2 << 2 << 0 << 2;
    }

    void duplicatesAreCountedCopyForCopy()
    {
        QFETCH(bool, sessions);
        QFETCH(int, stored);
        QFETCH(int, inFile);
        QFETCH(int, added);
        QFETCH(int, skipped);
        TransferFixture store;
        const QString date = QStringLiteral("2026-03-10");
        const QString instant = QStringLiteral("2026-03-10T08:00:00Z");
        QJsonArray elements;
        for (int i = 0; i < stored; ++i) {
            // Stored sessions are inserted with raw SQL carrying the same date, start, minutes and
            // goal that the session helper puts in the file, so each one counts as a copy.
            if (sessions)
                QVERIFY(store.exec(
                    "INSERT INTO sessions (date, work_start, work_minutes, break_minutes, daily_goal) "
                    "VALUES ('2026-03-10', '2026-03-10T08:00:00Z', 60, 2, 8)"));
            else
                store.addRecord(instant, date);
        }
        for (int i = 0; i < inFile; ++i)
            elements.append(sessions ? session(date, instant) : record(instant, date));
        const QJsonObject data = sessions ? file({}, elements) : file(elements);

        const Database::ImportSummary summary = imported(store, data);

        QCOMPARE(sessions ? summary.sessionsAdded : summary.recordsAdded, added);
        QCOMPARE(sessions ? summary.sessionsSkipped : summary.recordsSkipped, skipped);
        // The table grows by exactly the added count, so skipped copies write nothing.
        QCOMPARE(store.count(sessions ? "sessions" : "records"), qint64(stored + added));
    }

    void takesOnlyDatesUpToTomorrow_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("taken");
        // The store's clock reads 2026-03-18.
        QTest::newRow("today") << "2026-03-18" << true;
        // Tomorrow is the last date accepted; the day after tomorrow and anything later are
        // rejected.
        QTest::newRow("tomorrow") << "2026-03-19" << true;
        QTest::newRow("the day after tomorrow") << "2026-03-20" << false;
        QTest::newRow("next year") << "2027-01-01" << false;
        // Dates are not checked against the real calendar: year 0001 and 31 February pass, while a
        // month outside 01 to 12 or a day outside 01 to 31 fails.
        QTest::newRow("long ago") << "0001-01-01" << true;
        QTest::newRow("31 February") << "2026-02-31" << true;
        // The date must be four digits, two digits and two digits joined by hyphens, so one-digit
        // months, times, slashes, full-width digits and the empty text are all rejected.
        QTest::newRow("one-digit month") << "2026-3-10" << false;
        QTest::newRow("month 13") << "2025-13-01" << false;
        QTest::newRow("month 00") << "2025-00-10" << false;
        QTest::newRow("day 32") << "2025-01-32" << false;
        QTest::newRow("day 00") << "2025-01-00" << false;
        QTest::newRow("with a time") << "2026-03-10T08:00" << false;
        QTest::newRow("slashes") << "2026/03/10" << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("２０２６-03-10") << false;
        QTest::newRow("empty") << "" << false;
    }

    void takesOnlyDatesUpToTomorrow()
    {
        QFETCH(QString, date);
        QFETCH(bool, taken);
        TransferFixture store;

        // The record and the session share the date, so a refused date adds 2 to rejected.
        const Database::ImportSummary summary = imported(
            store, file({record("2026-03-10T08:00:00Z", date)}, {session(date, "2026-03-10T07:00:00Z")}));

        QCOMPARE(summary.recordsAdded, taken ? 1 : 0);
        QCOMPARE(summary.sessionsAdded, taken ? 1 : 0);
        QCOMPARE(summary.rejected, taken ? 0 : 2);
        QCOMPARE(store.count("records") + store.count("sessions"), taken ? 2 : 0);
    }

    void passesOverElementsWithoutTheirKeyTexts()
    {
        TransferFixture store;
        // The elements lack a timestamp, carry a non-text timestamp, hold a null date, or in the
        // sessions below lack date or work_start; only the last record is complete.
        const QJsonArray records{
            QJsonObject{{"date", "2026-03-10"}}, QJsonObject{{"timestamp", 5}, {"date", "2026-03-10"}},
            QJsonObject{{"timestamp", "2026-03-10T08:00:00Z"}, {"date", QJsonValue::Null}},
            record("2026-03-10T08:00:00Z", "2026-03-10")};
        const QJsonArray sessions{QJsonObject{{"date", "2026-03-10"}}, QJsonObject{{"work_start", "x"}}};

        const Database::ImportSummary summary = imported(store, file(records, sessions));

        QCOMPARE(summary.recordsAdded, 1);
        QCOMPARE(summary.sessionsAdded, 0);
        // Unlike a malformed date, a missing or non-text key text makes the element neither
        // skipped nor rejected, so it is left out of every count.
        QCOMPARE(summary.recordsSkipped + summary.sessionsSkipped + summary.rejected, 0);
    }

    void bindsSessionValuesAsTheyCome_data()
    {
        QTest::addColumn<QJsonObject>("members");
        QTest::addColumn<QString>("columns");
        // Columns: work_end work_minutes break_start break_end break_minutes
        // break_actual_seconds skipped daily_goal.
        QTest::newRow("only the keys") << QJsonObject() << "NULL 0 NULL NULL 0 NULL 0 8";
        // Text members are stored as given, with no check that work_end or the break times look
        // like timestamps.
        QTest::newRow("every member")
            << QJsonObject{{"work_end", "e"},  {"work_minutes", 45}, {"break_start", "s"},
                           {"break_end", "b"}, {"break_minutes", 3}, {"break_actual_seconds", 0},
                           {"skipped", 1},     {"daily_goal", 12}}
            << "'e' 45 's' 'b' 3 0 1 12";
        // Fractions are cut toward zero, so 45.9 becomes 45 and -7.5 becomes -7.
        QTest::newRow("fractions are cut")
            << QJsonObject{{"work_minutes", 45.9}, {"break_actual_seconds", -7.5}, {"daily_goal", 6.2}}
            << "NULL 45 NULL NULL 0 -7 0 6";
        // Numbers outside the 32-bit signed range are clamped to 2147483647 or -2147483648, and
        // the skipped flag is clamped the same way rather than reduced to 0 or 1.
        QTest::newRow("huge numbers are clamped")
            << QJsonObject{{"work_minutes", 1e300},
                           {"break_actual_seconds", -1e300},
                           {"skipped", 9007199254740993.0},
                           {"daily_goal", -1e20}}
            << "NULL 2147483647 NULL NULL 0 -2147483648 2147483647 -2147483648";
        // A member of the wrong JSON type is treated as absent: numeric strings are not parsed,
        // and a non-text work_end becomes NULL.
        QTest::newRow("wrong types take the defaults")
            << QJsonObject{{"work_end", 5},       {"work_minutes", "45"},
                           {"break_start", true}, {"break_actual_seconds", "30"},
                           {"skipped", "1"},      {"daily_goal", QJsonArray{3}}}
            << "NULL 0 NULL NULL 0 NULL 0 8";
    }

    void bindsSessionValuesAsTheyCome()
    {
        QFETCH(QJsonObject, members);
        QFETCH(QString, columns);
        TransferFixture store;
        QJsonObject element = members;
        // Only the two key texts are added to each row's members, so each row tests its members on
        // their own.
        element.insert("date", "2026-03-10");
        element.insert("work_start", "2026-03-10T07:00:00Z");

        QCOMPARE(imported(store, file({}, {element})).sessionsAdded, 1);

        // The first session in an empty store gets id 1.
        QCOMPARE(sessionColumns(store, 1), columns);
    }

    void importsSettingsThroughTheSettingsTable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        // Each row imports a single key, then compares the text stored afterwards; "<no row>"
        // marks a key that ends up with no row.
        QTest::newRow("in range") << "work_minutes"
                                  << "45"
                                  << "45";
        // An out-of-range number is replaced: 500 becomes 120 here, and -5 becomes 300 below.
        QTest::newRow("above the range") << "work_minutes"
                                         << "500"
                                         << "120";
        QTest::newRow("below the range") << "long_break_seconds"
                                         << "-5"
                                         << "300";
        // A leading plus sign is accepted, but a leading space is not, and the store then keeps
        // its existing 60.
        QTest::newRow("explicit plus") << "daily_goal"
                                       << "+9"
                                       << "9";
        QTest::newRow("leading space") << "work_minutes"
                                       << " 45"
                                       << "60";
        // Text that is not an integer leaves the existing row unchanged, and for a key without a
        // row, such as long_break_interval, nothing is written at all.
        QTest::newRow("not a number") << "break_seconds"
                                      << "two minutes"
                                      << "120";
        QTest::newRow("not a number, no row yet") << "long_break_interval"
                                                  << "4.5"
                                                  << "<no row>";
        // A value that overflows 64 bits is refused like any other non-number, leaving 8.
        QTest::newRow("beyond 64 bits") << "daily_goal"
                                        << "99999999999999999999"
                                        << "8";
        QTest::newRow("known sound") << "alert_sound"
                                     << "Hero"
                                     << "Hero";
        // A sound name outside the known set, a relative path included, is not stored as given;
        // the row reads Glass here and Tink for the empty detect-sound name.
        QTest::newRow("unknown sound") << "alert_sound"
                                       << "../../sounds/x"
                                       << "Glass";
        QTest::newRow("unknown detect sound") << "break_detect_sound_name"
                                              << ""
                                              << "Tink";
        QTest::newRow("enumeration") << "break_position"
                                     << "fullscreen"
                                     << "fullscreen";
        // An enumeration accepts only its listed values, so "klingon" leaves language at system.
        QTest::newRow("unknown enumeration value") << "language"
                                                   << "klingon"
                                                   << "system";
        QTest::newRow("boolean") << "eye_care_mode"
                                 << "1"
                                 << "1";
        // Booleans accept only digits, so the word "false" leaves the row at 1.
        QTest::newRow("boolean as a word") << "sound_enabled"
                                           << "false"
                                           << "1";
        // A reminder list containing both kinds of quote is stored verbatim, while text that is
        // not valid JSON leaves "[]".
        QTest::newRow("reminders with a quote") << "reminders"
                                                << "[\"It's 'time'\"]"
                                                << "[\"It's 'time'\"]";
        QTest::newRow("reminders not JSON") << "reminders"
                                            << "[oops"
                                            << "[]";
        // Unknown keys and the countdown state keys are never written by an import.
        QTest::newRow("unknown key") << "made_up_key"
                                     << "x"
                                     << "<no row>";
        QTest::newRow("countdown phase") << "timer_phase"
                                         << "working"
                                         << "<no row>";
        QTest::newRow("countdown save date") << "timer_save_date"
                                             << "2026-03-18"
                                             << "<no row>";
        QTest::newRow("onboarding done") << "onboarding_completed"
                                         << "1"
                                         << "1";
        // onboarding_completed takes only the forms it recognizes, so "yes" leaves it at 0.
        QTest::newRow("onboarding garbage") << "onboarding_completed"
                                            << "yes"
                                            << "0";
    }

    void importsSettingsThroughTheSettingsTable()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        TransferFixture store;

        const Database::ImportSummary summary = imported(store, file({}, {}, {{key, value}}));

        // configApplied is true whenever the section is imported, even if every value in it was
        // refused.
        QCOMPARE(summary.configApplied, true);
        QCOMPARE(store.config(key), stored);
    }

    void refusesAGlobalShortcutWithoutAModifier_data()
    {
        QTest::addColumn<QString>("keyCode");
        QTest::addColumn<QString>("modifiers");
        QTest::addColumn<QString>("storedKeyCode");
        QTest::addColumn<QString>("storedModifiers");
        // A key code without any recognized modifier bit is refused together with its modifiers,
        // so both rows keep the values set before the import.
        QTest::newRow("bare key") << "49"
                                  << "0"
                                  << "36"
                                  << "1048576";
        QTest::newRow("only a non-modifier bit") << "49"
                                                 << "256"
                                                 << "36"
                                                 << "1048576";
        QTest::newRow("with control") << "49"
                                      << "262144"
                                      << "49"
                                      << "262144";
    }

    void refusesAGlobalShortcutWithoutAModifier()
    {
        QFETCH(QString, keyCode);
        QFETCH(QString, modifiers);
        QFETCH(QString, storedKeyCode);
        QFETCH(QString, storedModifiers);
        TransferFixture store;
        // Known starting values let the test tell a refused pair from a pair that was written.
        store.setConfig("shortcut_keycode", "36");
        store.setConfig("shortcut_modifiers", QString::number(AppConfig::commandModifier));

        imported(store, file({}, {}, {{"shortcut_keycode", keyCode}, {"shortcut_modifiers", modifiers}}));

        // The key code is refused along with the modifiers; it is not written on its own.
        QCOMPARE(store.config("shortcut_keycode"), storedKeyCode);
        QCOMPARE(store.config("shortcut_modifiers"), storedModifiers);
    }

    void writesSettingsOnlyWhenAskedAndPresent_data()
    {
        QTest::addColumn<bool>("includeConfig");
        QTest::addColumn<bool>("hasConfig");
        QTest::addColumn<bool>("applied");
        // Settings are written only when the caller asks for them and the object has a config key;
        // otherwise daily_goal keeps the fresh-store value of 8.
        QTest::newRow("asked, present") << true << true << true;
        QTest::newRow("not asked") << false << true << false;
        QTest::newRow("asked, absent") << true << false << false;
    }

    void writesSettingsOnlyWhenAskedAndPresent()
    {
        QFETCH(bool, includeConfig);
        QFETCH(bool, hasConfig);
        QFETCH(bool, applied);
        TransferFixture store;
        const QJsonObject config = hasConfig ? QJsonObject{{"daily_goal", "3"}} : QJsonObject();

        const Database::ImportSummary summary = imported(store, file({}, {}, config), includeConfig);

        QCOMPARE(summary.configApplied, applied);
        QCOMPARE(store.config("daily_goal"), applied ? QStringLiteral("3") : QStringLiteral("8"));
    }

    void aFileWithOnlyAVersionTakesABackupAndWritesNothing()
    {
        TransferFixture store;
        const QStringList before = dumpDatabase(store.db->dbPath());

        // Missing records and sessions sections are treated as empty rather than as an error.
        const Database::ImportSummary summary = imported(store, QJsonObject{{"version", 1}});

        QCOMPARE(summary.recordsAdded + summary.recordsSkipped + summary.sessionsAdded +
                     summary.sessionsSkipped + summary.rejected,
                 0);
        QCOMPARE(summary.configApplied, false);
        // A backup file is created even when the import has nothing to write.
        QVERIFY(QFileInfo::exists(summary.backupPath));
        QCOMPARE(dumpDatabase(store.db->dbPath()), before);
    }

    void backsUpTheWholeStoreIntoItsBackupsFolder()
    {
        TransferFixture store;
        store.addRecord("2026-03-01T08:00:00Z", "2026-03-01");
        QVERIFY(store.db->startSession(60, 120, 8));
        store.setConfig("reminders", "[\"a 'quoted' reminder\"]");
        const QStringList before = dumpDatabase(store.db->dbPath(), false);
        const QJsonObject data = file({record("2026-03-05T08:00:00Z", "2026-03-05")});

        // The clock does not move between imports, so all three backups share one timestamp, and
        // the names gain -2 and -3 suffixes instead of overwriting the first.
        const QString first = imported(store, data).backupPath;
        const QString second = imported(store, data).backupPath;
        const QString third = imported(store, data).backupPath;

        const QString folder = store.dataDirectory + QStringLiteral("/backups");
        // Names follow data-YYYYMMDD-HHMMSS.db from the clock, 2026-03-18 15:30:05 here, inside a
        // backups folder under the data directory.
        QCOMPARE(first, folder + QStringLiteral("/data-20260318-153005.db"));
        QCOMPARE(second, folder + QStringLiteral("/data-20260318-153005-2.db"));
        QCOMPARE(third, folder + QStringLiteral("/data-20260318-153005-3.db"));
        // The first backup matches the store as it stood before the first import, the quoted
        // reminder included.
        QCOMPARE(dumpDatabase(first, false), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The backups folder grants no read, write or execute permission to group or others.
        QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
    }

    void backsUpIntoAFolderWhoseNameHoldsAQuote()
    {
        // The data directory's name holds quotes, a semicolon and SQL-like text, yet the backup
        // must still land in its backups folder and the store must stay as it was.
        TransferFixture store(QDateTime(QDate(2026, 3, 18), QTime(15, 30, 5), Qt::UTC),
                              QStringLiteral("it's ' ; DROP TABLE records; --"));
        store.addRecord("2026-03-01T08:00:00Z", "2026-03-01");
        const QStringList before = dumpDatabase(store.db->dbPath(), false);

        const Database::ImportSummary summary = imported(store, file({}));

        QVERIFY(summary.backupPath.startsWith(store.dataDirectory + QStringLiteral("/backups/data-")));
        QCOMPARE(dumpDatabase(summary.backupPath, false), before);
        // The records table still holds its one row, since the imported object added none.
        QCOMPARE(store.count("records"), 1);
    }
};

QTEST_GUILESS_MAIN(DatabaseImportTest)
#include "DatabaseImportTest.moc"
