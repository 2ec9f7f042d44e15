/*
 * Tests how settings map onto rows of the config table. Each test builds a fresh StoreFixture,
 * seeds or edits rows through raw SQL, and then checks what loadConfig returns or which rows
 * saveConfig and resetConfig leave behind. saveConfig is given the settings it started from and
 * the new ones, and it must write only the keys that differ, and in one transaction. The legacy
 * break_minutes row is read into breakSeconds and replaced on the next save. init puts the global
 * interface language back before every test because some tests set it and one checks that loading
 * leaves it alone.
 */
#include "StoreFixture.h"

#include "model/ConfigCodec.h"
#include "model/L.h"

// Settings as configuration rows: load over the defaults, save as one transaction,
// the legacy break length and the reset.
class DatabaseConfigTest : public QObject {
    Q_OBJECT

private:
    // INSERT OR REPLACE overwrites a key that the fixture already seeded instead of adding a
    // second row. QCOMPARE returns from this helper only, so the calling test keeps running after
    // a failed write, although the test is already marked failed.
    static void setRow(StoreFixture& store, const QString& key, const QString& value)
    {
        SqliteStatement write(store.db->connection(),
                              "INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)");
        write.bindText(1, key);
        write.bindText(2, value);
        QCOMPARE(write.run(), SQLITE_DONE);
    }

    // The tests expect "<no row>" here when the key is absent and the stored text otherwise.
    static QString row(StoreFixture& store, const QString& key)
    {
        return store.text("SELECT value FROM config WHERE key = ?", key);
    }

    // Moves a wide spread of fields away from the values that a fresh load gives (work 60 min,
    // break 120 s, goal 8, repeat 1), so that a round trip exercises the encoding of each field
    // instead of matching the defaults.
    static AppConfig everythingChanged()
    {
        AppConfig config;
        config.workMinutes = 45;
        config.breakSeconds = 300;
        config.eyeCareMode = true;
        config.savedWorkMinutes = 20;
        config.savedBreakSeconds = 20;
        config.savedBreakConfirm = false;
        config.dailyGoal = 12;
        // A quote, a closing parenthesis with a semicolon, an SQL comment mark and Chinese text
        // must all come back as plain data.
        config.reminders = {QStringLiteral("Don't sit all day"), QStringLiteral("喝口水'); --")};
        config.soundEnabled = false;
        config.breakDetectSound = true;
        config.breakPosition = BreakPosition::fullscreen;
        config.breakDisplayTarget = BreakDisplayTarget::specific;
        config.breakDisplaySpecificUUID = QStringLiteral("6f1d2c3e-0000-4000-8000-000000000001");
        config.breakConfirm = false;
        config.alertSound = QStringLiteral("Hero");
        config.alertSoundRepeatCount = 4;
        config.breakDetectSoundName = QStringLiteral("Pop");
        config.language = AppLanguage::en;
        config.appearance = AppAppearance::dark;
        QuietHourPeriod night;
        night.start = QStringLiteral("22:30");
        night.end = QStringLiteral("07:00");
        night.weekdays = QSet<int>{1, 7};
        config.quietHours = {night};
        config.workDays = {1, 4};
        config.holidaySyncEnabled = true;
        config.holidayCalendar = {{QStringLiteral("2026-10-01"), false},
                                  {QStringLiteral("2026-10-11"), true}};
        // The holiday name mixes an apostrophe with double quotes, so the name map's encoding has
        // to escape both.
        config.holidayCalendarNames = {
            {QStringLiteral("2026-10-01"), QStringLiteral("National Day's \"golden\" week")}};
        config.holidayCalendarSyncedAt = QStringLiteral("2026-03-01T08:00:00Z");
        config.workHoursEnabled = true;
        config.workStartTime = QStringLiteral("08:30");
        config.workEndTime = QStringLiteral("17:15");
        config.offWorkSummaryEnabled = true;
        config.shortcutEnabled = true;
        config.autoPauseOnGoal = true;
        config.longBreakEnabled = true;
        config.longBreakInterval = 3;
        config.longBreakSeconds = 600;
        config.preBreakNoticeEnabled = true;
        config.preBreakNoticeSeconds = 30;
        config.preBreakNoticeLongSeconds = 90;
        config.autoCheckUpdate = false;
        config.resetOnScreenLock = false;
        config.shortcutKeyCode = 40;
        config.shortcutModifiers = AppConfig::controlModifier | AppConfig::shiftModifier;
        return config;
    }

private Q_SLOTS:
    // QtTest calls init before every test function and every data row. Without this reset, the en
    // set by malformedRowsFallBack would leak into freshStoreLoadsTheDefaults, which requires the
    // language to stay at system.
    void init() { L::lang = AppLanguage::system; }

    // Each row pairs a stored language code with the built-in reminders expected in that language.
    void freshStoreLoadsTheDefaults_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("reminders");
        QTest::newRow("Chinese") << QStringLiteral("zh")
                                 << QStringList{QStringLiteral("该起来走走了"), QStringLiteral("该喝水了")};
        QTest::newRow("English") << QStringLiteral("en")
                                 << QStringList{QStringLiteral("Time to stand up and walk"),
                                                QStringLiteral("Time to drink water")};
    }

    void freshStoreLoadsTheDefaults()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, reminders);
        StoreFixture store;
        setRow(store, QStringLiteral("language"), language);
        // Only the language row is set, so every other field must load as AppConfig's default. The
        // expected value below is a default config with just the language and the localized
        // reminders copied in.
        const AppConfig loaded = store.db->loadConfig().value();

        QCOMPARE(loaded.language, *AppLanguages::fromRawValue(language));
        // The interface language is the program's to set, not a side effect of a read.
        QCOMPARE(L::lang, AppLanguage::system);
        AppConfig expected;
        expected.language = loaded.language;
        expected.reminders = reminders;
        QVERIFY(loaded == expected);
        // The field checks after the whole-struct check make a failure print the value that
        // differs.
        QCOMPARE(loaded.reminders, reminders);
        QCOMPARE(loaded.breakDisplayTarget, BreakDisplayTarget::activeScreen);
        QCOMPARE(loaded.workDays, (QSet<int>{2, 3, 4, 5, 6}));
    }

    void savedSettingsComeBackUnchanged()
    {
        StoreFixture store;
        // Seeds a legacy break_minutes row to show that a full save removes it.
        setRow(store, QStringLiteral("break_minutes"), QStringLiteral("3"));
        const AppConfig config = everythingChanged();
        // Saves from what was just loaded, so every field that everythingChanged moved gets
        // written.
        QVERIFY(store.db->saveConfig(store.db->loadConfig().value(), config));

        QVERIFY(store.db->loadConfig().value() == config);
        QCOMPARE(store.db->loadConfig().value().reminders, config.reminders);
        QCOMPARE(store.db->loadConfig().value().holidayCalendarNames, config.holidayCalendarNames);
        QCOMPARE(row(store, QStringLiteral("break_minutes")), QStringLiteral("<no row>"));
        // The row count must be the codec's settings plus the onboarding flag, so no leftover row,
        // including break_minutes, may remain.
        QCOMPARE(store.text("SELECT COUNT(*) FROM config"),
                 QString::number(ConfigCodec::settings().size() + 1)); // and the onboarding flag
        // Booleans are stored as "1", and enums as their name text.
        QCOMPARE(row(store, QStringLiteral("eye_care_mode")), QStringLiteral("1"));
        QCOMPARE(row(store, QStringLiteral("break_position")), QStringLiteral("fullscreen"));
        QCOMPARE(row(store, QStringLiteral("break_display_target")), QStringLiteral("specific"));
        // The modifier flags are stored as one combined integer in decimal text.
        QCOMPARE(row(store, QStringLiteral("shortcut_modifiers")), QStringLiteral("393216"));

        // An absent optional is stored as the empty text and read back as absent.
        AppConfig cleared = config;
        cleared.breakDisplaySpecificUUID.reset();
        // Starting from config means the UUID is the only key that differs, so it is the only row
        // rewritten.
        QVERIFY(store.db->saveConfig(config, cleared));
        QCOMPARE(row(store, QStringLiteral("break_display_specific_uuid")), QString(""));
        QCOMPARE(store.db->loadConfig().value().breakDisplaySpecificUUID, std::nullopt);
    }

    // A save writes what changed from the settings it started from, so rows it never read
    // (the start ran on defaults while another program held the store) stay as they are.
    void aSaveWritesOnlyTheKeysThatChanged()
    {
        StoreFixture store;
        // These rows stand for values another program wrote; the save below starts from defaults,
        // so it never saw them.
        setRow(store, QStringLiteral("work_minutes"), QStringLiteral("45"));
        setRow(store, QStringLiteral("language"), QStringLiteral("zh"));
        const AppConfig defaults;
        AppConfig changed = defaults;
        changed.dailyGoal = 5;

        // Only dailyGoal differs between defaults and changed.
        QVERIFY(store.db->saveConfig(defaults, changed));

        QCOMPARE(row(store, QStringLiteral("daily_goal")), QStringLiteral("5"));
        QCOMPARE(row(store, QStringLiteral("work_minutes")), QStringLiteral("45"));
        QCOMPARE(row(store, QStringLiteral("language")), QStringLiteral("zh"));
        // The interval row is still missing, so the save does not fill in defaults for untouched
        // keys.
        QCOMPARE(row(store, QStringLiteral("long_break_interval")), QStringLiteral("<no row>"));
    }

    // Each row sets one key and lists all four numbers, so a bad value must not disturb the other
    // fields. For example, "0" and "-5" rise to 1 minute, "500" falls to 120, "+45" reads as 45, a
    // 5 s break rises to 20, goal 0 rises to 1, and repeat 11 falls to 10 while 7 stays.
    void loadKeepsNumbersInRange_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("workMinutes");
        QTest::addColumn<qint64>("breakSeconds");
        QTest::addColumn<qint64>("dailyGoal");
        QTest::addColumn<qint64>("repeatCount");
        QTest::newRow("work length 0") << "work_minutes"
                                       << "0" << qint64(1) << qint64(120) << qint64(8) << qint64(1);
        QTest::newRow("work length -5") << "work_minutes"
                                        << "-5" << qint64(1) << qint64(120) << qint64(8) << qint64(1);
        QTest::newRow("work length 500") << "work_minutes"
                                         << "500" << qint64(120) << qint64(120) << qint64(8) << qint64(1);
        QTest::newRow("work length +45") << "work_minutes"
                                         << "+45" << qint64(45) << qint64(120) << qint64(8) << qint64(1);
        QTest::newRow("work length in letters")
            << "work_minutes"
            << "abc" << qint64(60) << qint64(120) << qint64(8) << qint64(1);
        // Twenty digits do not fit a qint64, so the value is handled like unreadable text and
        // gives the default 60, not the 120 ceiling.
        QTest::newRow("work length beyond 64 bits")
            << "work_minutes"
            << "99999999999999999999" << qint64(60) << qint64(120) << qint64(8) << qint64(1);
        QTest::newRow("break of 5 s") << "break_seconds"
                                      << "5" << qint64(60) << qint64(20) << qint64(8) << qint64(1);
        QTest::newRow("goal 0") << "daily_goal"
                                << "0" << qint64(60) << qint64(120) << qint64(1) << qint64(1);
        QTest::newRow("repeat 11") << "alert_sound_repeat_count"
                                   << "11" << qint64(60) << qint64(120) << qint64(8) << qint64(10);
        QTest::newRow("repeat 7") << "alert_sound_repeat_count"
                                  << "7" << qint64(60) << qint64(120) << qint64(8) << qint64(7);
    }

    void loadKeepsNumbersInRange()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        StoreFixture store;
        setRow(store, key, value);
        const AppConfig loaded = store.db->loadConfig().value();
        // QTEST compares against the column of that name in the current data row.
        QTEST(loaded.workMinutes, "workMinutes");
        QTEST(loaded.breakSeconds, "breakSeconds");
        QTEST(loaded.dailyGoal, "dailyGoal");
        QTEST(loaded.alertSoundRepeatCount, "repeatCount");
    }

    // The rows are in forms the loader rejects: "true" instead of number text, an unknown position
    // name, cut-off JSON, and a key that no setting uses. "[]" is valid and must load as an empty
    // set rather than the default weekdays.
    void malformedRowsFallBack()
    {
        StoreFixture store;
        setRow(store, QStringLiteral("sound_enabled"), QStringLiteral("true"));
        setRow(store, QStringLiteral("break_position"), QStringLiteral("bottom"));
        setRow(store, QStringLiteral("reminders"), QStringLiteral("[\"stretch\""));
        setRow(store, QStringLiteral("work_days"), QStringLiteral("[]"));
        setRow(store, QStringLiteral("overtime_active"), QStringLiteral("1"));
        setRow(store, QStringLiteral("language"), QStringLiteral("en"));
        // The global language and the language row both say en, so the fallback reminders are the
        // English defaults.
        L::lang = AppLanguage::en;
        const AppConfig loaded = store.db->loadConfig().value();
        QCOMPARE(loaded.soundEnabled, false);
        QCOMPARE(loaded.breakPosition, BreakPosition::menuWindow);
        QCOMPARE(loaded.reminders, AppConfig::defaultReminders(AppLanguage::en));
        QCOMPARE(loaded.workDays, QSet<int>());
    }

    void legacyBreakMinutes()
    {
        StoreFixture store;
        // Removing break_seconds leaves the legacy row as the only source of the break length: 3
        // min × 60 = 180 s.
        store.db->connection().exec("DELETE FROM config WHERE key = 'break_seconds'");
        setRow(store, QStringLiteral("break_minutes"), QStringLiteral("3"));
        const AppConfig loaded = store.db->loadConfig().value();
        QCOMPARE(loaded.breakSeconds, qint64(180));

        // Even with identical old and new settings, the save writes break_seconds and drops
        // break_minutes, so the conversion is stored.
        QVERIFY(store.db->saveConfig(loaded, loaded));
        QCOMPARE(row(store, QStringLiteral("break_seconds")), QStringLiteral("180"));
        QCOMPARE(row(store, QStringLiteral("break_minutes")), QStringLiteral("<no row>"));

        // Of two rows for the same field, the one written later wins.
        setRow(store, QStringLiteral("break_minutes"), QStringLiteral("5"));
        // The newer 5 min row overrides the stored 180 s: 5 × 60 = 300.
        QCOMPARE(store.db->loadConfig().value().breakSeconds, qint64(300));
    }

    void failedSaveChangesNothing()
    {
        StoreFixture store;
        QVERIFY(store.db->saveConfig(AppConfig(), AppConfig()));
        // The whole table is flattened into one text so that any change to any row shows up in a
        // single comparison.
        const QString before = store.text("SELECT group_concat(key || '=' || value, ';') FROM config");
        // Refuse one of the last rows: every row written before it must be undone too.
        QCOMPARE(store.db->connection().exec("CREATE TRIGGER refuse BEFORE INSERT ON config "
                                             "WHEN NEW.key = 'off_work_summary_enabled' "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                 SQLITE_OK);
        // The trigger aborts a late insert, so saveConfig must report failure.
        QVERIFY(!store.db->saveConfig(AppConfig(), everythingChanged()));
        QCOMPARE(store.text("SELECT group_concat(key || '=' || value, ';') FROM config"), before);
        // Autocommit being back on shows that the failed save rolled its transaction back instead
        // of leaving it open for later writes.
        QVERIFY(store.db->connection().isAutocommit());

        store.db->connection().exec("DROP TRIGGER refuse");
        // The same save succeeds once the trigger is gone, so the earlier failure came from the
        // trigger alone.
        QVERIFY(store.db->saveConfig(AppConfig(), everythingChanged()));
        QCOMPARE(row(store, QStringLiteral("work_minutes")), QStringLiteral("45"));
    }

    void resetLeavesTheDefaultRows()
    {
        StoreFixture store;
        QVERIFY(store.db->saveConfig(AppConfig(), everythingChanged()));
        store.db->setOnboardingCompleted(true);
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 600);
        store.db->addRecord();

        // The reset must rewrite the default rows, clear the onboarding flag and the timer state's
        // saveDate, keep the record, and bring the language back to system.
        QCOMPARE(store.db->resetConfig(), Database::ChangeOutcome::written);
        QCOMPARE(store.text("SELECT COUNT(*) FROM config"), QStringLiteral("20"));
        QCOMPARE(row(store, QStringLiteral("work_minutes")), QStringLiteral("60"));
        QVERIFY(store.db->onboardingCompleted() == false);
        QCOMPARE(store.db->readTimerState().value().saveDate, QString());
        QCOMPARE(store.db->totalRecordCount(), 1);
        QCOMPARE(store.db->loadConfig().value().language, AppLanguage::system);
    }
};

// Builds main on a QCoreApplication, with no GUI. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(DatabaseConfigTest)
#include "DatabaseConfigTest.moc"
