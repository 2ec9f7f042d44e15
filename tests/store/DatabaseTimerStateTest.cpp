/*
 * Checks how the Database saves, reads and clears a countdown held in config rows, stamped with
 * the fixture clock's date at save time. Most cases let another connection change those rows or
 * hold the file's lock, so that saves stay pending. They then call beginLastWrites, a save and
 * finishPendingWrites in that order, as at quit. They measure on the fixture's clock whether the
 * end waits one busy time-out, and whether the unwritten-at-quit handler names the countdown. That
 * turns on whether the store already holds that countdown as last read or saved, or one the
 * engine's alike test matches.
 */
#include "HeldLock.h"
#include "StoreFixture.h"

using namespace std::chrono_literals;

// Registers std::chrono::seconds with Qt's meta-type system so a QTest data column can carry it.
Q_DECLARE_METATYPE(std::chrono::seconds)

// The countdown kept across a restart, with the day it was saved on.
class DatabaseTimerStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savedStateComesBack()
    {
        // The clock starts ten seconds before midnight so a later save falls on the next day.
        StoreFixture store(QDateTime(QDate(2026, 3, 18), QTime(23, 59, 50), Qt::UTC));
        // Before any save the read still succeeds, with an empty save date and phase.
        QCOMPARE(store.db->readTimerState().value().saveDate, QString());
        QCOMPARE(store.db->readTimerState().value().phase, QString());

        const QDateTime target(QDate(2026, 3, 19), QTime(0, 25), Qt::UTC);
        store.db->saveTimerState(QStringLiteral("working"), target, 1500);
        Database::SavedTimerState loaded = store.db->readTimerState().value();
        QCOMPARE(loaded.phase, QStringLiteral("working"));
        QCOMPARE(loaded.targetTime, std::optional<QDateTime>(target));
        QCOMPARE(loaded.pausedRemaining, std::optional<qint64>(1500));
        // The save date is the clock's day, 03-18, not the target's 03-19.
        QCOMPARE(store.db->readTimerState().value().saveDate, QStringLiteral("2026-03-18"));

        // A later save overwrites every row, the day of the save included.
        store.clock.advance(20s);
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, std::nullopt);
        loaded = store.db->readTimerState().value();
        QCOMPARE(loaded.phase, QStringLiteral("paused"));
        QCOMPARE(loaded.targetTime, std::nullopt);
        QCOMPARE(loaded.pausedRemaining, std::nullopt);
        // An absent target and remainder are stored as empty texts and read back as absent.
        QCOMPARE(store.text("SELECT value FROM config WHERE key = 'timer_target_time'"), QString(""));
        QCOMPARE(store.text("SELECT value FROM config WHERE key = 'timer_paused_remaining'"), QString(""));
        // 20 seconds on from 23:59:50 is 00:00:10 on 03-19, so the save date moves with the clock.
        QCOMPARE(store.db->readTimerState().value().saveDate, QStringLiteral("2026-03-19"));
    }

    // After a clear the read gives an empty phase and date and no remainder; only the countdown's
    // rows go, and the config table keeps its other 20 rows.
    void clearRemovesTheFourRows()
    {
        StoreFixture store;
        store.db->saveTimerState(QStringLiteral("alerting"), std::nullopt, 0);
        store.db->clearTimerState();
        QCOMPARE(store.db->readTimerState().value().saveDate, QString());
        const Database::SavedTimerState loaded = store.db->readTimerState().value();
        QCOMPARE(loaded.phase, QString());
        QCOMPARE(loaded.pausedRemaining, std::nullopt);
        QCOMPARE(store.text("SELECT COUNT(*) FROM config WHERE key LIKE 'timer_%'"), QStringLiteral("0"));
        QCOMPARE(store.text("SELECT COUNT(*) FROM config"), QStringLiteral("20"));
    }

    void failedSaveKeepsTheEarlierOne()
    {
        StoreFixture store;
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 600);
        // The trigger aborts only the insert of 'timer_save_date'. Because the earlier phase and
        // remainder are still read back, the second save's rows must go in together or not at all.
        QCOMPARE(store.db->connection().exec("CREATE TRIGGER refuse BEFORE INSERT ON config "
                                             "WHEN NEW.key = 'timer_save_date' "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                 SQLITE_OK);
        store.db->saveTimerState(QStringLiteral("working"), std::nullopt, 1500);
        const Database::SavedTimerState loaded = store.db->readTimerState().value();
        QCOMPARE(loaded.phase, QStringLiteral("paused"));
        QCOMPARE(loaded.pausedRemaining, std::optional<qint64>(600));
        // No transaction is left open on the connection after the refused save.
        QVERIFY(store.db->connection().isAutocommit());
    }

    // Another program may change or delete the countdown's rows while this run goes on: a
    // save of the countdown the store held when last read or saved is written all the same,
    // at quit too.
    void aCountdownAnotherProgramClearedIsWrittenAgain_data()
    {
        // Each row gives SQL that a second connection runs on the file after the first save, and
        // whether the repeat save falls between beginLastWrites and finishPendingWrites.
        QTest::addColumn<QByteArray>("otherProgram");
        QTest::addColumn<bool>("atQuit");
        const QByteArray deleted("DELETE FROM config WHERE key LIKE 'timer_%'");
        QTest::newRow("rows deleted") << deleted << false;
        QTest::newRow("remainder changed")
            << QByteArray("UPDATE config SET value = '5' WHERE key = 'timer_paused_remaining'") << false;
        QTest::newRow("rows deleted, saved at quit") << deleted << true;
    }

    void aCountdownAnotherProgramClearedIsWrittenAgain()
    {
        QFETCH(QByteArray, otherProgram);
        QFETCH(bool, atQuit);
        StoreFixture store;
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 600);
        // A separate SqliteConnection on the same file plays the other program.
        SqliteConnection other;
        QCOMPARE(other.open(store.db->dbPath()), SQLITE_OK);
        QCOMPARE(other.exec(otherProgram.constData()), SQLITE_OK);

        if (atQuit)
            store.db->beginLastWrites();
        // The same paused 600 as before is saved again, and it must reach the file even though the
        // store last wrote these very values.
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 600);
        if (atQuit)
            QVERIFY(store.db->finishPendingWrites());

        const Database::SavedTimerState loaded = store.db->readTimerState().value();
        QCOMPARE(loaded.phase, QStringLiteral("paused"));
        QCOMPARE(loaded.pausedRemaining, std::optional<qint64>(600));
        // The new save date shows the rows were rewritten, including in the rows where they had
        // been deleted.
        QCOMPARE(loaded.saveDate, QStringLiteral("2026-03-18"));
    }

    // A save the lock keeps out at quit waits for it (once, up to the busy time-out) and is
    // said to be unsaved only when the store does not hold that countdown already, as this
    // run last read or saved it: a copy of it loses nothing when refused, and does not hold up
    // the end. A save that failed, or a reset of the settings, leaves what the store holds
    // unknown.
    void aSaveAtQuitWaitsAndIsNamedUnlessTheStoreHoldsIt_data()
    {
        // The before column is empty or one of 'read 700', 'fail 900' or 'reset'. 'read 700' sets
        // another value by hand and reads it, 'fail 900' is a save refused by a trigger, and
        // 'reset' calls resetConfig. later moves the clock, remaining is the value saved at quit,
        // and named tells whether it must be reported and waited for.
        QTest::addColumn<QString>("before");
        QTest::addColumn<std::chrono::seconds>("later");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<bool>("named");
        QTest::newRow("as saved") << QString() << 0s << qint64(600) << false;
        QTest::newRow("as read") << QStringLiteral("read 700") << 0s << qint64(700) << false;
        // 590 differs from the 600 the store last saved, so it is named.
        QTest::newRow("another remainder") << QString() << 0s << qint64(590) << true;
        // A day later the same 600 would carry a new save date, so it no longer matches what the
        // store holds.
        QTest::newRow("the next day") << QString() << std::chrono::seconds(24h) << qint64(600) << true;
        QTest::newRow("after that save failed") << QStringLiteral("fail 900") << 0s << qint64(900) << true;
        QTest::newRow("after a settings reset") << QStringLiteral("reset") << 0s << qint64(600) << true;
    }

    void aSaveAtQuitWaitsAndIsNamedUnlessTheStoreHoldsIt()
    {
        QFETCH(QString, before);
        QFETCH(std::chrono::seconds, later);
        QFETCH(qint64, remaining);
        QFETCH(bool, named);
        StoreFixture store;
        // As in the program, what the store loses on the way is said as it happens.
        store.db->setStoreStateHandler([](Database::StoreState, const Database::UnsavedWork&) {});
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 600);
        // The value is changed on the connection and then read through readTimerState, so the
        // store's last read holds 700 rather than its last save of 600.
        if (before == QLatin1String("read 700")) {
            QCOMPARE(store.db->connection().exec(
                         "UPDATE config SET value = '700' WHERE key = 'timer_paused_remaining'"),
                     SQLITE_OK);
            QCOMPARE(store.db->readTimerState().value().pausedRemaining, std::optional<qint64>(700));
        } else if (before == QLatin1String("fail 900")) {
            // This trigger refuses every config insert, so the 900 save fails. The trigger is
            // dropped before quit, so at quit only the held lock keeps writes out.
            QCOMPARE(store.db->connection().exec("CREATE TRIGGER refuse BEFORE INSERT ON config "
                                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
                     SQLITE_OK);
            store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 900);
            QCOMPARE(store.db->connection().exec("DROP TRIGGER refuse"), SQLITE_OK);
        } else if (before == QLatin1String("reset")) {
            QCOMPARE(store.db->resetConfig(), Database::ChangeOutcome::written);
        }
        // Zero for every row but 'the next day', which moves the clock 24 hours.
        store.clock.advance(later);
        std::optional<Database::UnsavedWork> unwritten;
        store.db->setUnwrittenAtQuitHandler(
            [&unwritten](const Database::UnsavedWork& work) { unwritten = work; });
        // Another connection holds the file's lock for the rest of the test, so no write at quit
        // can get in.
        HeldLock other(store.db->dbPath());
        QVERIFY(other.held());

        // The wait is measured on the fixture's clock.
        const qint64 quit = store.clock.monotonicMs();
        store.db->beginLastWrites();
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, remaining);
        // The lock keeps the save out, so it stays as the one pending write.
        QCOMPARE(store.db->pendingWriteCount(), 1);
        // finishPendingWrites reports success exactly when nothing is named. A named countdown
        // costs one busy time-out of waiting, an unnamed one none.
        QCOMPARE(store.db->finishPendingWrites(), !named);

        QCOMPARE(unwritten.has_value() && unwritten->countdown, named);
        QCOMPARE(store.clock.monotonicMs() - quit, named ? Database::kBusyTimeout.count() : 0);
    }

    // A copy of the stored countdown behind kept writes that lose something when refused
    // takes its chance in their one wait at quit.
    void aCopyAtQuitGoesInWithTheKeptWritesItFollows()
    {
        StoreFixture store;
        store.db->setStoreStateHandler([](Database::StoreState, const Database::UnsavedWork&) {});
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 600);
        // Wrapping the lock in std::optional lets the sleep observer drop it part way through the
        // test.
        std::optional<HeldLock> other(std::in_place, store.db->dbPath());
        QVERIFY(other->held());
        // The record cannot get in while the lock is held, so it is kept as a pending write.
        store.db->addRecord();
        // Past the retries' reach, so the end's wait is its own.
        store.clock.advance(1min);
        QCOMPARE(store.db->pendingWriteCount(), 1);
        // The other program lets go during the end's wait.
        store.clock.setSleepObserver([&other](std::chrono::milliseconds) { other.reset(); });

        const qint64 quit = store.clock.monotonicMs();
        store.db->beginLastWrites();
        // This countdown equals the one saved before, a copy on its own; here it follows the kept
        // record into the same wait.
        store.db->saveTimerState(QStringLiteral("paused"), std::nullopt, 600);
        QVERIFY(store.db->finishPendingWrites());

        // The clock moved, so the end did wait, and in that wait both the record and the remainder
        // 600 were written.
        QVERIFY(store.clock.monotonicMs() > quit);
        QCOMPARE(store.db->totalRecordCount(), 1);
        QCOMPARE(store.text("SELECT value FROM config WHERE key = 'timer_paused_remaining'"),
                 QStringLiteral("600"));
    }

    // A save at quit that the next start takes up as it takes up the countdown on file (as
    // the engine tells the store) loses nothing when refused: no wait, nothing named. What is
    // on file is what was last read or written, never a write still kept; a countdown kept
    // before the save is overwritten by it and says nothing of its own.
    void aSaveAtQuitAlikeTheCountdownOnFileLosesNothing_data()
    {
        // onFile is saved before the lock is taken, so it reaches the file. Kept saves come after
        // and stay pending, and releasedMeanwhile lets the retries write them before quit. atQuit
        // is the save at quit, and named tells whether it must be reported; each countdown is a
        // 'phase remainder' pair.
        QTest::addColumn<QString>("onFile");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<bool>("releasedMeanwhile");
        QTest::addColumn<QString>("atQuit");
        QTest::addColumn<bool>("named");
        const QString fresh = QStringLiteral("working 1500");
        const QString quiet = QStringLiteral("paused 0");
        const QString pause = QStringLiteral("paused 600");
        // working 1500 and paused 0 both count as afresh, so they are alike; paused 600 is alike
        // neither.
        QTest::newRow("alike") << fresh << QStringList() << false << quiet << false;
        QTest::newRow("alike, over a kept pause") << fresh << QStringList{pause} << false << quiet << false;
        // A kept paused 0 matches the file, but the pause at quit replaces it and does not match,
        // so it is named.
        QTest::newRow("a pause, over a kept save alike")
            << fresh << QStringList{quiet} << false << pause << true;
        // The file holds the pause and the kept working 1500 never got in, so a paused 0 at quit,
        // alike only that kept save, is named.
        QTest::newRow("alike only a kept save") << pause << QStringList{fresh} << false << quiet << true;
        // Here the retries write the kept working 1500 before the lock is taken again, so the file
        // holds it and paused 0 at quit loses nothing.
        QTest::newRow("alike a kept save that went in")
            << pause << QStringList{fresh} << true << quiet << false;
    }

    void aSaveAtQuitAlikeTheCountdownOnFileLosesNothing()
    {
        QFETCH(QString, onFile);
        QFETCH(QStringList, kept);
        QFETCH(bool, releasedMeanwhile);
        QFETCH(QString, atQuit);
        QFETCH(bool, named);
        StoreFixture store;
        store.db->setStoreStateHandler([](Database::StoreState, const Database::UnsavedWork&) {});
        // The engine's word, for these: a whole work period left, or none, starts it afresh.
        const auto afresh = [](const Database::SavedTimerState& saved) {
            const qint64 remaining = saved.pausedRemaining.value_or(0);
            // For example working 1500 and paused 0 are afresh, while working 1499 and paused 600
            // are not.
            return saved.phase == QLatin1String("working") ? remaining >= 1500 : remaining < 1;
        };
        // Two countdowns are alike only when both are afresh.
        store.db->setCountdownsAlike(
            [afresh](const Database::SavedTimerState& file, const Database::SavedTimerState& saved) {
                return afresh(file) && afresh(saved);
            });
        // Splits a 'phase remainder' text and saves it with no target time.
        const auto save = [&store](const QString& countdown) {
            const QStringList words = countdown.split(QLatin1Char(' '));
            store.db->saveTimerState(words.at(0), std::nullopt, words.at(1).toLongLong());
        };
        save(onFile);
        std::optional<HeldLock> other(std::in_place, store.db->dbPath());
        QVERIFY(other->held());
        for (const QString& countdown : kept)
            save(countdown);
        if (releasedMeanwhile) {
            other.reset();
            // Waiting the longest retry interval lets the store's retry write the kept save, which
            // leaves nothing pending before the lock is taken again.
            store.clock.advance(Database::kLongestRetryInterval);
            QCOMPARE(store.db->pendingWriteCount(), 0);
            other.emplace(store.db->dbPath());
            QVERIFY(other->held());
        }
        // Past the retries' reach, so the end's wait is its own.
        store.clock.advance(1min);
        std::optional<Database::UnsavedWork> unwritten;
        store.db->setUnwrittenAtQuitHandler(
            [&unwritten](const Database::UnsavedWork& work) { unwritten = work; });

        const qint64 quit = store.clock.monotonicMs();
        store.db->beginLastWrites();
        save(atQuit);
        QCOMPARE(store.db->finishPendingWrites(), !named);

        QCOMPARE(unwritten.has_value() && unwritten->countdown, named);
        QCOMPARE(store.clock.monotonicMs() - quit, named ? Database::kBusyTimeout.count() : 0);
    }

    void storedTextsAreReadStrictly_data()
    {
        // remaining and target are texts put straight into the rows. By the expected columns, the
        // remainder reads as a whole decimal within the 64-bit range with an optional sign, no
        // spaces and no trailing letters. The target reads as an ISO date-time, and anything else
        // reads as absent.
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("target");
        QTest::addColumn<std::optional<qint64>>("expectedRemaining");
        QTest::addColumn<std::optional<QDateTime>>("expectedTarget");
        const QDateTime instant(QDate(2026, 3, 18), QTime(10, 0), Qt::UTC);
        QTest::newRow("plain") << QStringLiteral("600") << QStringLiteral("2026-03-18T10:00:00Z")
                               << std::optional<qint64>(600) << std::optional<QDateTime>(instant);
        QTest::newRow("signs") << QStringLiteral("+42") << QString("") << std::optional<qint64>(42)
                               << std::optional<QDateTime>();
        QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("soon")
                                  << std::optional<qint64>(-5) << std::optional<QDateTime>();
        // -9223372036854775808 is qint64's minimum and is accepted; the next row, one past the
        // maximum, is not.
        QTest::newRow("64-bit edge") << QStringLiteral("-9223372036854775808") << QString("")
                                     << std::optional<qint64>(std::numeric_limits<qint64>::min())
                                     << std::optional<QDateTime>();
        QTest::newRow("too large") << QStringLiteral("9223372036854775808") << QString("")
                                   << std::optional<qint64>() << std::optional<QDateTime>();
        QTest::newRow("letters after digits")
            << QStringLiteral("12ab") << QString("") << std::optional<qint64>() << std::optional<QDateTime>();
        QTest::newRow("spaces") << QStringLiteral(" 12") << QString("") << std::optional<qint64>()
                                << std::optional<QDateTime>();
        QTest::newRow("lone sign") << QStringLiteral("-") << QString("") << std::optional<qint64>()
                                   << std::optional<QDateTime>();
    }

    void storedTextsAreReadStrictly()
    {
        QFETCH(QString, remaining);
        QFETCH(QString, target);
        QFETCH(std::optional<qint64>, expectedRemaining);
        QFETCH(std::optional<QDateTime>, expectedTarget);
        StoreFixture store;
        // The save creates both rows with empty values so the UPDATEs below have rows to change.
        store.db->saveTimerState(QStringLiteral("working"), std::nullopt, std::nullopt);
        SqliteStatement write(store.db->connection(), "UPDATE config SET value = ? WHERE key = ?");
        write.bindText(1, remaining);
        write.bindText(2, QStringLiteral("timer_paused_remaining"));
        QCOMPARE(write.run(), SQLITE_DONE);
        // The statement is reset so it can run a second time with new bindings.
        write.reset();
        write.bindText(1, target);
        write.bindText(2, QStringLiteral("timer_target_time"));
        QCOMPARE(write.run(), SQLITE_DONE);

        // A bad remainder or target reads as absent while the read as a whole still succeeds,
        // since value() is taken.
        const Database::SavedTimerState loaded = store.db->readTimerState().value();
        QCOMPARE(loaded.pausedRemaining, expectedRemaining);
        QCOMPARE(loaded.targetTime, expectedTarget);
    }
};

// Generates a main() that runs these slots under a QCoreApplication.
QTEST_GUILESS_MAIN(DatabaseTimerStateTest)
#include "DatabaseTimerStateTest.moc"
