/*
 * Runs import failures end to end against a seeded store and checks that each one is refused with
 * matching Chinese and English text while the store is left unchanged. importFile repeats the
 * settings window's chain: ImportFileReader reads and classifies the file, DataExporter decrypts
 * the older layout, and Database::importData merges. The table-driven test writes bad bytes to a
 * file, dumps the database before and after, and compares. Other tests call importData directly: a
 * trigger refuses one write, a file blocks the backup folder, or a second SQLite connection holds
 * the lock. Each test builds its own TransferFixture.
 */
#include "OlderLayout.h"
#include "TransferFixture.h"
#include "model/L.h"
#include "store/DataExporter.h"
#include "store/ImportFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

// Registers the enum with Qt's meta-type system so it can be a QTest data column in
// refusesAFileBeforeTheBackup_data.
Q_DECLARE_METATYPE(Database::ImportError::Kind)

namespace {

// Every sealed row in the table uses this password, so only the wrong-password row fails at
// decryption.
const QString kPassword = QStringLiteral("the password back then");
// Many rows expect these four texts, so they are shared rather than repeated in each row.
const QString kIncompleteZh = QStringLiteral("文件内容不完整");
const QString kIncompleteEn = QStringLiteral("File content is incomplete");
const QString kPasswordZh = QStringLiteral("解不开这个文件，密码可能不对。");
const QString kPasswordEn = QStringLiteral("Couldn't open this file — check the password.");

using Describe = std::function<QString()>;

// The settings window's steps up to the merge: read the chosen file, take one JSON
// object as a plain export, refuse a damaged one, or else open the older layout with the
// password, merge with settings. The error's description, when a step fails.
std::optional<Describe> importFile(Database& db, const QString& path, const QString& password)
{
    // A read error ends the chain before any parsing. The error is captured by value so its text
    // can be built later, in whichever language checkDescription selects.
    const auto bytes = ImportFileReader::read(path);
    if (!bytes)
        return Describe([error = bytes.error()] { return ImportFileReader::description(error); });
    std::optional<QJsonObject> data = ImportFileReader::plainObject(bytes.value());
    // Bytes that are neither one JSON object nor possibly the older layout are reported as
    // incomplete, so no password attempt is made for prose, arrays or cut text.
    if (!data && !ImportFileReader::mayBeOlderLayout(bytes.value()))
        return Describe(
            [] { return ImportFileReader::description(ImportFileReader::ReadError::incomplete); });
    // Only bytes that failed the plain-object check but may be the older layout reach decryption.
    // The decrypted object then goes through the same merge as a plain file.
    if (!data) {
        const auto opened = DataExporter::decrypt(bytes.value(), password);
        if (!opened)
            return Describe([error = opened.error()] { return DataExporter::description(error); });
        data = opened.value();
    }
    // The true argument asks importData to take the settings as well.
    // ignoresTheShapeOfSettingsItWasNotAskedFor shows that false skips them.
    const auto summary = db.importData(*data, true);
    if (!summary)
        return Describe([error = summary.error()] { return error.description(); });
    // std::nullopt means the whole chain succeeded. The callers treat any returned Describe as a
    // refusal.
    return std::nullopt;
}

// Pads with spaces up to an exact byte size, so the output is still valid JSON when parsed. size
// must be at least json.size().
QByteArray padded(QByteArray json, qsizetype size)
{
    json.append(QByteArray(size - json.size(), ' '));
    return json;
}

} // namespace

// Whatever goes wrong, the user gets a message in both languages and the store keeps
// exactly what it held before.
class ImportFailureTest : public QObject {
    Q_OBJECT

private:
    // Check-ins, sessions and changed settings, so any stray write would show.
    static void seed(TransferFixture& store)
    {
        // Two check-ins, a session and two changed settings give dumpDatabase rows in several
        // tables, so a partial write anywhere shows up as a difference.
        store.addRecord("2026-03-01T08:00:00Z", "2026-03-01");
        store.addRecord("2026-03-02T08:00:00Z", "2026-03-02");
        QVERIFY(store.db->startSession(50, 90, 7));
        store.setConfig("daily_goal", "5");
        store.setConfig("reminders", "[\"stretch\"]");
        store.db->saveTimerState("paused", std::nullopt, 120);
    }

    // An export of other data, which would change the store if it got in.
    static QJsonObject otherExport()
    {
        // A separate fixture with a fixed clock produces a real export. It goes out of scope once
        // the JSON is returned.
        TransferFixture other(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC));
        other.addRecord("2026-03-09T08:00:00Z", "2026-03-09");
        other.addRecord("2026-03-10T08:00:00Z", "2026-03-10");
        other.setConfig("daily_goal", "12");
        // value() assumes the export succeeds. The rows built from it would be meaningless
        // otherwise.
        return other.db->exportAllData().value();
    }

    // QJsonDocument::toJson writes indented output, so the results contain newlines and spaces
    // that the reader has to accept.
    static QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

    // Describe is called once per language because each lambda builds its text on call. This
    // leaves L::lang set to English for whatever runs next.
    static void checkDescription(const Describe& describe, const QString& zh, const QString& en)
    {
        L::lang = AppLanguage::zh;
        QCOMPARE(describe(), zh);
        L::lang = AppLanguage::en;
        QCOMPARE(describe(), en);
    }

private Q_SLOTS:
    void badInputLeavesTheStoreAsItWas_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");

        // The sound export is built once and reused plain, sealed, cut, padded and corrupted, so
        // each row differs from a good file in only one way.
        const QByteArray good = json(otherExport());
        const QByteArray sealed = sealOlderLayout(good, kPassword);
        const QJsonObject checkIn{{"timestamp", "2026-03-09T08:00:00Z"}, {"date", "2026-03-09"}};
        const QString v2Zh = QStringLiteral("这份文件来自更新的版本（v2），升级 Restbeacon 后再导入。");
        const QString v2En =
            QStringLiteral("This file was created by a newer version (v2). Update Restbeacon to import it.");

        // Prose is neither a JSON object nor long binary, so it stops at the incomplete check
        // without a password attempt.
        QTest::newRow("not JSON") << QByteArray("Restbeacon data, surely? Not JSON at all, just prose.")
                                  << kPassword << kIncompleteZh << kIncompleteEn;
        // json({}) gives "{}\n"; wrapping it in brackets makes valid JSON whose top level is an
        // array, which the reader refuses.
        QTest::newRow("JSON but an array")
            << json(QJsonObject()).prepend("[").append("]") << kPassword << kIncompleteZh << kIncompleteEn;
        QTest::newRow("JSON array of exports")
            << "[" + good + "]" << kPassword << kIncompleteZh << kIncompleteEn;
        // An object with no version is refused as incomplete, not as an unsupported version.
        QTest::newRow("empty object") << QByteArray("{}") << kPassword << kIncompleteZh << kIncompleteEn;
        // A version written as a string is malformed even though its text is "1".
        QTest::newRow("version as text") << json({{"version", "1"}, {"records", QJsonArray()}}) << kPassword
                                         << kIncompleteZh << kIncompleteEn;
        QTest::newRow("version 0") << json({{"version", 0}}) << kPassword << kIncompleteZh << kIncompleteEn;
        // A fractional version below 1 is malformed rather than an older version.
        QTest::newRow("version below 1")
            << json({{"version", 0.9}}) << kPassword << kIncompleteZh << kIncompleteEn;
        // Version 2 gets its own message that names the version, unlike the malformed rows.
        QTest::newRow("version 2") << json({{"version", 2}, {"records", QJsonArray()}}) << kPassword << v2Zh
                                   << v2En;
        // records holding one object instead of an array is refused, so each list must have the
        // right JSON type.
        QTest::newRow("records not an array")
            << json({{"version", 1},
                     {"records", QJsonObject{{"timestamp", "2026-03-09T08:00:00Z"}, {"date", "2026-03-09"}}}})
            << kPassword << kIncompleteZh << kIncompleteEn;
        QTest::newRow("a session that is not an object")
            << json({{"version", 1}, {"records", QJsonArray{checkIn}}, {"sessions", QJsonArray{1}}})
            << kPassword << kIncompleteZh << kIncompleteEn;
        // Setting values must be strings. A number for daily_goal fails even though alert_sound is
        // valid.
        QTest::newRow("a setting that is not text")
            << json({{"version", 1},
                     {"records", QJsonArray{checkIn}},
                     {"config", QJsonObject{{"daily_goal", 12}, {"alert_sound", "Hero"}}}})
            << kPassword << kIncompleteZh << kIncompleteEn;
        // Half of the indented export cuts the text mid-structure. Being text, it is not treated
        // as the older layout either.
        QTest::newRow("truncated export")
            << good.first(good.size() / 2) << kPassword << kIncompleteZh << kIncompleteEn;
        // Putting non-UTF-8 bytes into a date string makes the JSON unreadable while keeping its
        // shape.
        QTest::newRow("invalid UTF-8") << QByteArray(good).replace("2026-03-09", "2026-03-\xff\xfe")
                                       << kPassword << kIncompleteZh << kIncompleteEn;
        // A version of 1e300 is reported as unsupported, and the expected text shows it capped at
        // the largest 32-bit int, 2147483647.
        QTest::newRow("huge version")
            << json({{"version", 1e300}, {"records", QJsonArray()}}) << kPassword
            << QStringLiteral("这份文件来自更新的版本（v2147483647），升级 Restbeacon 后再导入。")
            << QStringLiteral("This file was created by a newer version (v2147483647). "
                              "Update Restbeacon to import it.");
        // The negative extreme is malformed, the same as any version below 1.
        QTest::newRow("huge negative version")
            << json({{"version", -1e300}}) << kPassword << kIncompleteZh << kIncompleteEn;
        // Written as raw bytes because 1e999 cannot be held in a double, so QJsonObject could not
        // build this row.
        QTest::newRow("number beyond any double")
            << QByteArray("{\"version\": 1e999, \"records\": [], \"sessions\": [], \"config\": {}}")
            << kPassword << kIncompleteZh << kIncompleteEn;
        // An empty file is refused by the reader as incomplete.
        QTest::newRow("0 bytes") << QByteArray() << kPassword << kIncompleteZh << kIncompleteEn;
        // 20971521 bytes is one more than 20 × 1024 × 1024 = 20971520, so the reader refuses it
        // for size before parsing.
        QTest::newRow("20 MiB + 1 byte")
            << padded(good, 20971521) << kPassword << QStringLiteral("文件太大，不像是导出的数据文件。")
            << QStringLiteral("That file is too large to be an exported data file.");
        // At exactly 20971520 bytes the reader still accepts the file, so the limit is inclusive.
        // The failure then comes from the version check.
        QTest::newRow("exactly 20 MiB, newer version")
            << padded(json({{"version", 2}}), 20971520) << kPassword << v2Zh << v2En;
        // The right layout with the wrong password fails in DataExporter::decrypt, so the password
        // message is shown.
        QTest::newRow("encrypted, wrong password") << sealed << "the password" << kPasswordZh << kPasswordEn;
        // Flipping the high bit of the final byte, which the row name calls the tag, must also
        // give the password message rather than incomplete.
        QTest::newRow("encrypted, corrupted tag")
            << QByteArray(sealed).replace(sealed.size() - 1, 1, QByteArray(1, char(sealed.back() ^ 0x80)))
            << kPassword << kPasswordZh << kPasswordEn;
        // 44 bytes of sealed output are too short to count as the older layout, so no password
        // attempt is made. ImportFileReaderTest shows that 45 bytes count.
        QTest::newRow("encrypted, shorter than 45 bytes")
            << sealed.first(44) << kPassword << kIncompleteZh << kIncompleteEn;
        // Decryption succeeds here, so the version check after it gives the newer-version message.
        QTest::newRow("encrypted, newer version")
            << sealOlderLayout(json({{"version", 2}, {"records", QJsonArray()}}), kPassword) << kPassword
            << v2Zh << v2En;
        // Decrypted content must also be a single object. An array fails after a successful
        // decryption.
        QTest::newRow("encrypted array")
            << sealOlderLayout("[" + good + "]", kPassword) << kPassword << kIncompleteZh << kIncompleteEn;
    }

    void badInputLeavesTheStoreAsItWas()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, password);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        // A fresh fixture per row keeps rows independent. seed gives each one the same starting
        // contents.
        TransferFixture store;
        seed(store);
        const QString path = store.root.filePath("chosen.rbdata");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Compares the bytes written so a short write cannot pass as a reader failure.
        QCOMPARE(file.write(content), content.size());
        file.close();
        // The dump is taken after the file is written and before the import, so any difference
        // comes from importFile alone.
        const QStringList before = dumpDatabase(store.db->dbPath());

        const std::optional<Describe> error = importFile(*store.db, path, password);

        // Every row in the table is expected to fail, so a missing error fails the row.
        QVERIFY(error.has_value());
        checkDescription(*error, zh, en);
        QCOMPARE(dumpDatabase(store.db->dbPath()), before);
        // Autocommit being back on shows that no transaction was left open by the failed import.
        QVERIFY(store.db->connection().isAutocommit());
    }

    void theSameFilesGoInWhenSound()
    {
        // The counterpart of the table above: the good export, plain and sealed, is taken.
        const QByteArray good = json(otherExport());
        // Each pass starts from its own seeded store, so the sealed pass cannot see the plain
        // pass's import.
        for (const QByteArray& content : {good, sealOlderLayout(good, kPassword)}) {
            TransferFixture store;
            seed(store);
            const QString path = store.root.filePath("chosen.rbdata");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();

            // std::nullopt from importFile means success.
            QCOMPARE(importFile(*store.db, path, kPassword).has_value(), false);
            // Two seeded check-ins plus the export's two give 4, so the imported records were
            // added to the existing ones.
            QCOMPARE(store.count("records"), 4);
            // The export's daily_goal of 12 replaces the seeded 5, so settings were applied.
            QCOMPARE(store.config("daily_goal"), QStringLiteral("12"));
        }
    }

    void aFailedWriteRollsBackEverything_data()
    {
        QTest::addColumn<QByteArray>("trigger");
        // Records go in first, then sessions, then settings: a refusal at each stage
        // must also undo the stages before it.
        QTest::newRow("check-in refused")
            << QByteArray("BEFORE INSERT ON records WHEN NEW.date = '2026-03-11'");
        // Without a WHEN clause, the first session insert is refused.
        QTest::newRow("session refused") << QByteArray("BEFORE INSERT ON sessions");
        // Only the daily_goal row is refused, so any other setting written in the same import must
        // be rolled back too.
        QTest::newRow("setting refused") << QByteArray("BEFORE INSERT ON config WHEN NEW.key = 'daily_goal'");
    }

    void aFailedWriteRollsBackEverything()
    {
        QFETCH(QByteArray, trigger);
        TransferFixture store;
        seed(store);
        // RAISE(ABORT) makes the matching insert fail with an error, which importData must report
        // as writeFailed.
        QVERIFY(
            store.exec("CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The dump includes the trigger just created, so only the data rows can differ after the
        // import.
        const QStringList before = dumpDatabase(store.db->dbPath());
        // Built in memory and passed to importData directly, so the failure can only come from the
        // trigger.
        const QJsonObject data{
            {"version", 1},
            {"records",
             QJsonArray{QJsonObject{{"timestamp", "2026-03-10T08:00:00Z"}, {"date", "2026-03-10"}},
                        QJsonObject{{"timestamp", "2026-03-11T08:00:00Z"}, {"date", "2026-03-11"}}}},
            {"sessions",
             QJsonArray{QJsonObject{{"date", "2026-03-10"}, {"work_start", "2026-03-10T07:00:00Z"}}}},
            {"config", QJsonObject{{"alert_sound", "Hero"}, {"daily_goal", "9"}}}};

        const auto result = store.db->importData(data, true);

        QVERIFY(!result.hasValue());
        QCOMPARE(result.error().kind, Database::ImportError::Kind::writeFailed);
        checkDescription([error = result.error()] { return error.description(); },
                         QStringLiteral("写入失败，已回滚到导入前的状态。"),
                         QStringLiteral("Write failed. Rolled back to the state before import."));
        // The whole import is undone, including writes made in stages before the refused one.
        QCOMPARE(dumpDatabase(store.db->dbPath()), before);
        QVERIFY(store.db->connection().isAutocommit());
        // The backup taken before the merge stays.
        QCOMPARE(QDir(store.dataDirectory + "/backups").entryList(QDir::Files).size(), 1);
    }

    void aBackupThatCannotBeWrittenStopsTheImport()
    {
        TransferFixture store;
        seed(store);
        // A file where the backups folder belongs: neither folder nor copy can be made.
        QFile blocker(store.dataDirectory + "/backups");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QStringList before = dumpDatabase(store.db->dbPath());

        // A backup failure must stop the import before any write, so the dump comparison below
        // holds.
        const auto result = store.db->importData(otherExport(), true);

        QVERIFY(!result.hasValue());
        QCOMPARE(result.error().kind, Database::ImportError::Kind::backupFailed);
        checkDescription([error = result.error()] { return error.description(); },
                         QStringLiteral("备份当前数据失败，已中止导入。"),
                         QStringLiteral("Couldn't back up current data. Import canceled."));
        QCOMPARE(dumpDatabase(store.db->dbPath()), before);
    }

    void aStoreHeldElsewhereRefusesTheImportNamingTheFile()
    {
        TransferFixture store;
        seed(store);
        const QStringList before = dumpDatabase(store.db->dbPath());
        // Another connection holds the write lock, so the merge cannot begin.
        sqlite3* other = nullptr;
        // A second native SQLite connection to the same file, separate from the fixture's own.
        QCOMPARE(sqlite3_open(store.db->dbPath().toUtf8().constData(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, so the import's attempt to start writing
        // fails.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

        const auto result = store.db->importData(otherExport(), true);

        // The lock is released before any check, because a failed QVERIFY returns early and would
        // leave this connection open and locked.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY(!result.hasValue());
        QCOMPARE(result.error().kind, Database::ImportError::Kind::heldElsewhere);
        // The expected text shows the path with native separators, so the message names the file
        // in the platform's usual form.
        const QString file = QDir::toNativeSeparators(store.db->dbPath());
        checkDescription(
            [error = result.error()] { return error.description(); },
            QStringLiteral("另一个程序正占用着数据文件：\n%1\n关掉那个程序后再试一次。").arg(file),
            QStringLiteral("Another program is holding the data file:\n%1\nClose that program, "
                           "then try again.")
                .arg(file));
        QCOMPARE(dumpDatabase(store.db->dbPath()), before);
        // Nothing was imported, so no copy of the store is left behind for it.
        QVERIFY(QDir(store.dataDirectory + "/backups").entryList(QDir::Files).isEmpty());
    }

    void refusesAFileBeforeTheBackup_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<Database::ImportError::Kind>("kind");
        QTest::addColumn<int>("version");
        using K = Database::ImportError::Kind;
        // The version column is 0 for malformed rows and the refused version for unsupported ones.
        QTest::newRow("version missing") << QJsonObject{{"records", QJsonArray()}} << K::malformed << 0;
        QTest::newRow("version null") << QJsonObject{{"version", QJsonValue::Null}} << K::malformed << 0;
        QTest::newRow("version 3") << QJsonObject{{"version", 3}} << K::unsupportedVersion << 3;
        // 2.7 is reported as version 2, so a fractional version is cut to an integer before it is
        // compared and shown.
        QTest::newRow("version 2.7") << QJsonObject{{"version", 2.7}} << K::unsupportedVersion << 2;
        // With settings requested, config as an array is malformed.
        QTest::newRow("config of the wrong shape")
            << QJsonObject{{"version", 1}, {"config", QJsonArray{"daily_goal", "3"}}} << K::malformed << 0;
    }

    void refusesAFileBeforeTheBackup()
    {
        QFETCH(QJsonObject, data);
        QFETCH(Database::ImportError::Kind, kind);
        QFETCH(int, version);
        // Not seeded: these files are refused on their content alone, whatever the store holds.
        TransferFixture store;

        const auto result = store.db->importData(data, true);

        QVERIFY(!result.hasValue());
        QCOMPARE(result.error().kind, kind);
        QCOMPARE(result.error().version, version);
        // No backups folder exists afterwards, so the checks ran before any backup was attempted.
        QVERIFY(!QFileInfo::exists(store.dataDirectory + "/backups"));
    }

    void ignoresTheShapeOfSettingsItWasNotAskedFor()
    {
        TransferFixture store;

        // With false, a config array that would otherwise be malformed is accepted and left out.
        const auto result =
            store.db->importData(QJsonObject{{"version", 1}, {"config", QJsonArray{1}}}, false);

        QVERIFY(result.hasValue());
        // configApplied reports whether settings were taken, so false here matches the request.
        QCOMPARE(result.value().configApplied, false);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ImportFailureTest)
#include "ImportFailureTest.moc"
