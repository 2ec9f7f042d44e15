/*
 * Drives DataTransferController's export, import, reset and setup-guide actions against a launched
 * EngineWorld holding two check-ins, with ScriptedDialogs supplying the user's answers and
 * recording every dialog shown. TransferWorld builds that world. Its run() waits for the
 * controller's finished signal, so reset actions, which finish inside the call, and file actions,
 * which finish later on a worker, are both checked the same way. Most tests snapshot the database
 * with dump() before acting and compare it afterwards, which proves that a refused or cancelled
 * action wrote nothing. The language is a global (L::lang), so every test starts and ends in
 * English.
 */
#include "settings/DataTransferController.h"
#include "../engine/support/EngineWorld.h"
#include "../store/HeldLock.h"
#include "../transfer/OlderLayout.h"
#include "../transfer/TransferFixture.h"
#include "model/L.h"
#include "store/ImportFileReader.h"
#include "store/SqliteStatement.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace std::chrono_literals;
// Registers the types so QTest data columns and QFETCH can carry the language and the action enum
// as row values.
Q_DECLARE_METATYPE(AppLanguage)
Q_DECLARE_METATYPE(DataTransferController::Action)

namespace {
// A running program with a store holding two check-ins, answered dialogs and the
// controller over them.
struct TransferWorld {
    // Inserts the two check-ins before launch so the running state starts with them. The
    // controller is made last because it keeps references to the state, the database, the dialogs
    // and the clock.
    TransferWorld()
    {
        // Two records here plus the single record in exportFile() is where the expected count of 3
        // after every successful import comes from.
        world.insertRecords(QStringLiteral("2026-02-27"), 2);
        state = &world.launch();
        controller = std::make_unique<DataTransferController>(*state, world.db, dialogs, world.clock);
    }

    // Writes a file into the temporary folder and returns its path. It aborts the whole run on a
    // failed open or a short write, because a half-written input would make an import test fail
    // for the wrong reason.
    QString file(const QString& name, const QByteArray& content) const
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            qFatal("cannot write the test file");
        return path;
    }

    // Runs an action to its end and tells whether it succeeded.
    bool run(void (DataTransferController::*action)(QWidget*))
    {
        // The spy is attached before the action starts, so a signal emitted synchronously inside
        // the call is still caught.
        QSignalSpy finished(controller.get(), &DataTransferController::finished);
        (controller.get()->*action)(nullptr);
        // The resets end within the call; the file actions on a worker, later.
        if (finished.isEmpty() && !finished.wait(5000))
            qFatal("the action never finished");
        // The finished signal's second argument is the success flag. first() is safe here because
        // the wait above guarantees at least one emission.
        return finished.first().at(1).toBool();
    }

    // The snapshot is read straight from the database file, so in-memory state that was never
    // written does not appear in it.
    QStringList dump() const { return dumpDatabase(world.db.dbPath()); }
    // QList::value gives a default-constructed Alert when no alert was shown, so tests can check
    // an empty result without crashing.
    Dialogs::Alert lastAlert() const { return dialogs.alertsShown.value(dialogs.alertsShown.size() - 1); }

    // Builds a minimal version-1 export with one record and no sessions. The config key is added
    // only when settings are given, so the "without settings" case really lacks it.
    static QByteArray exportFile(const QJsonObject& config = {})
    {
        QJsonObject data{
            {QStringLiteral("version"), 1},
            {QStringLiteral("records"),
             QJsonArray{QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("2026-01-05T09:00:00Z")},
                                    {QStringLiteral("date"), QStringLiteral("2026-01-05")}}}},
            {QStringLiteral("sessions"), QJsonArray{}}};
        if (!config.isEmpty())
            data.insert(QStringLiteral("config"), config);
        return QJsonDocument(data).toJson();
    }

    // Button 0 is the first button (confirm or OK) and 1 is the second (Cancel). checked is the
    // checkbox state and password is the text typed into a password field.
    static Dialogs::AlertAnswer answer(int button, bool checked = false, const QString& password = {})
    {
        return Dialogs::AlertAnswer{button, checked, password};
    }

    // Answers the action's dialogs as a user going through with it would, and runs it.
    bool runAnswered(DataTransferController::Action action)
    {
        using Action = DataTransferController::Action;
        // Every branch presets the answers a user would give to finish the action. For import, the
        // checkbox is ticked and the file carries work_minutes 25, so a successful import changes
        // that setting from 30 to 25.
        switch (action) {
        case Action::resetSettings:
            dialogs.alertAnswers = {answer(0)};
            return run(&DataTransferController::resetSettings);
        case Action::resetData:
            dialogs.alertAnswers = {answer(0)};
            return run(&DataTransferController::resetData);
        case Action::exportData:
            dialogs.saveAnswers = {exportPath()};
            return run(&DataTransferController::exportData);
        case Action::importData:
            dialogs.openAnswers = {
                file(QStringLiteral("in.rbdata"),
                     exportFile({{QStringLiteral("work_minutes"), QStringLiteral("25")}}))};
            dialogs.alertAnswers = {answer(0, true)};
            return run(&DataTransferController::importData);
        }
        // Only reached for a value outside the enum. It counts as a failure.
        return false;
    }

    // The single export target shared by runAnswered() and the checks that no export file
    // appeared.
    QString exportPath() const { return folder.filePath(QStringLiteral("out.rbdata")); }
    // Returns -1 when the file is missing or unreadable. Otherwise it counts the elements of the
    // "records" array in the written JSON.
    int exportedRecords() const
    {
        QFile written(exportPath());
        if (!written.open(QIODevice::ReadOnly))
            return -1;
        return QJsonDocument::fromJson(written.readAll())
            .object()
            .value(QStringLiteral("records"))
            .toArray()
            .size();
    }
    // Counts rows in the database itself. Unlike world.records(), this leaves out check-ins still
    // waiting to be written. It returns -1 if the query yields no row.
    int storedRecords() const
    {
        SqliteStatement query(world.db.connection(), "SELECT COUNT(*) FROM records");
        return query.next() ? query.columnInt(0) : -1;
    }
    // Lists the files the import leaves in the data directory's backups folder. A refused action
    // must leave this list empty.
    QStringList backups() const
    {
        return QDir(world.db.dataDirectory() + QStringLiteral("/backups")).entryList(QDir::Files);
    }

    // Declaration order matters. Members are destroyed in reverse, so the controller goes first,
    // before the dialogs and the world it refers to.
    EngineWorld world;
    AppState* state = nullptr;
    ScriptedDialogs dialogs;
    QTemporaryDir folder;
    std::unique_ptr<DataTransferController> controller;
};
} // namespace

class DataTransferControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // L::lang is global and some tests switch it, so every test starts in English.
    void init() { L::lang = AppLanguage::en; }
    // Restores English even after a failed test, so later tests compare English strings.
    void cleanup() { L::lang = AppLanguage::en; }

    // Passes the same path as the save answer and then reads it back, so the export must land
    // exactly where the dialog said.
    void exportWritesSortedIndentedJsonUnderTheProposedName()
    {
        TransferWorld t;
        const QString path = t.folder.filePath(QStringLiteral("out.rbdata"));
        t.dialogs.saveAnswers = {path};
        QVERIFY(t.run(&DataTransferController::exportData));

        // Exactly one save dialog, and the proposed name is compared in full, so it must be the
        // same on every run.
        QCOMPARE(t.dialogs.saveQueries.size(), 1);
        QCOMPARE(t.dialogs.saveQueries.first().fileName,
                 QStringLiteral("Restbeacon-2026-03-02-080000.rbdata"));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray json = written.readAll();
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // Both stored check-ins are exported.
        QCOMPARE(object.value(QStringLiteral("records")).toArray().size(), 2);
        // A key at four spaces of indentation shows indented output at the top level. config
        // coming before records shows the keys are sorted, because "config" sorts before
        // "records".
        QVERIFY(json.contains("\n    \"config\""));
        QVERIFY(json.indexOf("\"config\"") < json.indexOf("\"records\""));
        QVERIFY(t.dialogs.alertsShown.isEmpty());
    }

    void filePickersNameTheDataFiles_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("dataFiles");
        QTest::addColumn<QString>("allFiles");
        QTest::newRow("English") << AppLanguage::en << QStringLiteral("Restbeacon data (*.rbdata)")
                                 << QStringLiteral("All files (*)");
        QTest::newRow("Chinese") << AppLanguage::zh << QStringLiteral("Restbeacon 数据 (*.rbdata)")
                                 << QStringLiteral("所有文件 (*)");
    }

    // Neither picker has an answer queued, so both actions are cancelled and fail. The queries
    // they made are still recorded and checked.
    void filePickersNameTheDataFiles()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, dataFiles);
        QFETCH(QString, allFiles);
        TransferWorld t;
        // Set after the world is built, so only the pickers' texts follow the chosen language.
        L::lang = language;
        QVERIFY(!t.run(&DataTransferController::exportData));
        QVERIFY(!t.run(&DataTransferController::importData));
        QCOMPARE(t.dialogs.saveQueries.first().nameFilters, QStringList{dataFiles});
        // A name typed without a suffix gets the data files' own.
        QCOMPARE(t.dialogs.saveQueries.first().defaultSuffix, QStringLiteral("rbdata"));
        // Opening also offers all files, while saving offers the data files alone.
        QCOMPARE(t.dialogs.openQueries.first().nameFilters, (QStringList{dataFiles, allFiles}));
    }

    void aCancelledExportSaysNothingAndAFailedOneSaysWhy()
    {
        TransferWorld t;
        // With no save answer the dialog is cancelled, and a cancel gives no alert.
        QVERIFY(!t.run(&DataTransferController::exportData));
        QVERIFY(t.dialogs.alertsShown.isEmpty());

        // Because the folder does not exist, the write fails after the dialog. That yields a
        // critical alert whose detail text is not empty.
        t.dialogs.saveAnswers = {t.folder.filePath(QStringLiteral("missing/folder/out.rbdata"))};
        QVERIFY(!t.run(&DataTransferController::exportData));
        QCOMPARE(t.lastAlert().message, QStringLiteral("Export failed"));
        QCOMPARE(t.lastAlert().style, Dialogs::Style::critical);
        QVERIFY(!t.lastAlert().informativeText.isEmpty());
    }

    void importCancelledAtEachStepChangesNothing_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("file picker") << false << false;
        QTest::newRow("import question") << true << false;
        QTest::newRow("password question") << true << true;
    }

    // Each row stops the import at one dialog by answering Cancel (button 1). When no file is
    // chosen, the picker itself returns nothing.
    void importCancelledAtEachStepChangesNothing()
    {
        QFETCH(bool, chooseFile);
        QFETCH(bool, encrypted);
        TransferWorld t;
        const QStringList before = t.dump();
        const QByteArray content = TransferWorld::exportFile();
        if (chooseFile)
            t.dialogs.openAnswers = {
                t.file(QStringLiteral("in.rbdata"),
                       encrypted ? sealOlderLayout(content, QStringLiteral("pw")) : content)};
        t.dialogs.alertAnswers = {TransferWorld::answer(1, true, QStringLiteral("pw"))};

        QVERIFY(!t.run(&DataTransferController::importData));
        // Exactly one dialog when a file was chosen, and none when the picker was cancelled.
        QCOMPARE(t.dialogs.alertsShown.size(), chooseFile ? 1 : 0);
        QCOMPARE(t.dump(), before);
    }

    void importFileSizeLimits_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("File content is incomplete");
        QTest::newRow("exactly 20 MiB") << ImportFileReader::maximumSize << QString();
        QTest::newRow("one byte over")
            << ImportFileReader::maximumSize + 1
            << QStringLiteral("That file is too large to be an exported data file.");
    }

    // Checks the edges of ImportFileReader::maximumSize. A file of exactly that size imports, one
    // byte more is refused before any question, and an empty file counts as incomplete.
    void importFileSizeLimits()
    {
        QFETCH(qint64, size);
        QFETCH(QString, error);
        TransferWorld t;
        const QStringList before = t.dump();
        // A plain export padded with spaces, still one JSON object.
        QByteArray content = size > 0 ? TransferWorld::exportFile() : QByteArray();
        // For the limit row, the padding makes the file exactly maximumSize bytes long.
        content.append(QByteArray(size - content.size(), ' '));
        t.dialogs.openAnswers = {t.file(QStringLiteral("in.rbdata"), content)};
        t.dialogs.alertAnswers = {TransferWorld::answer(0)};

        const bool succeeded = t.run(&DataTransferController::importData);
        QCOMPARE(succeeded, error.isEmpty());
        if (error.isEmpty()) {
            // Success means the question ("Import Data") was asked first and "Import Done" came
            // last, with 2 + 1 = 3 records.
            QCOMPARE(t.dialogs.alertsShown.first().message, QStringLiteral("Import Data"));
            QCOMPARE(t.lastAlert().message, QStringLiteral("Import Done"));
            QCOMPARE(t.world.records(), 3);
        } else {
            // A refused file shows only the failure alert. No import question comes before it.
            QCOMPARE(t.dialogs.alertsShown.size(), 1);
            QCOMPARE(t.lastAlert().message, QStringLiteral("Import failed"));
            QCOMPARE(t.lastAlert().informativeText, error);
            QCOMPARE(t.dump(), before);
        }
    }

    // An unreadable binary file is taken as possibly the older layout. With no answer queued, the
    // password question is shown and the import does not finish.
    void binaryThatMayBeTheOlderLayoutAsksForThePassword()
    {
        TransferWorld t;
        t.dialogs.openAnswers = {
            t.file(QStringLiteral("old.rbdata"),
                   sealOlderLayout(TransferWorld::exportFile(), QStringLiteral("secret")))};
        QVERIFY(!t.run(&DataTransferController::importData));
        const Dialogs::Alert question = t.dialogs.alertsShown.first();
        QCOMPARE(question.message, QStringLiteral("Enter Password"));
        QVERIFY(question.askPassword);
        QCOMPARE(question.passwordPlaceholder, QStringLiteral("Enter password"));
        // The password question offers the settings checkbox too, and it starts unticked.
        QCOMPARE(question.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
        QCOMPARE(question.checkboxTitle, QStringLiteral("Import settings too (overwrites current)"));
        QVERIFY(!question.checkboxChecked);
    }

    // Every row is damaged in a way the reader must spot before asking for a password. The rows
    // include truncated JSON, JSON with a byte-order mark, JSON followed by zeros, an array, and a
    // 44-byte prefix of an older-layout file.
    void aDamagedExportIsRefusedWithoutAskingForThePassword_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray whole = TransferWorld::exportFile();
        QTest::newRow("cut short") << whole.first(whole.size() - 3);
        // Removing the quotes around the key makes the text invalid JSON while keeping its length
        // almost unchanged.
        QTest::newRow("edited by hand") << QByteArray(whole).replace("\"records\"", "records");
        QTest::newRow("cut short, with a byte-order mark") << "\xef\xbb\xbf" + whole.first(whole.size() - 3);
        QTest::newRow("cut short, then zeros") << whole.first(whole.size() - 3) + QByteArray(512, '\0');
        QTest::newRow("an array cut short") << "[" + whole.first(whole.size() - 3);
        QTest::newRow("44 bytes of the older layout")
            << sealOlderLayout(whole, QStringLiteral("secret")).first(44);
    }

    void aDamagedExportIsRefusedWithoutAskingForThePassword()
    {
        QFETCH(QByteArray, content);
        TransferWorld t;
        const QStringList before = t.dump();
        t.dialogs.openAnswers = {t.file(QStringLiteral("in.rbdata"), content)};
        t.dialogs.alertAnswers = {TransferWorld::answer(0, false, QStringLiteral("secret"))};

        QVERIFY(!t.run(&DataTransferController::importData));
        // A single alert proves the password question was never shown, even though an answer is
        // queued.
        QCOMPARE(t.dialogs.alertsShown.size(), 1);
        QCOMPARE(t.lastAlert().message, QStringLiteral("Import failed"));
        QCOMPARE(t.lastAlert().informativeText, QStringLiteral("File content is incomplete"));
        QCOMPARE(t.dump(), before);
    }

    void passwordsAreTakenAsTyped_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<QString>("lastText");
        // An empty password is refused as empty. A space, or padding around the right word, is
        // tried as typed and fails as a wrong password.
        QTest::newRow("empty") << QString() << QStringLiteral("Password cannot be empty") << QString();
        QTest::newRow("single space is tried")
            << QStringLiteral(" ") << QStringLiteral("Import failed")
            << QStringLiteral("Couldn't open this file — check the password.");
        QTest::newRow("padded is not trimmed")
            << QStringLiteral(" secret ") << QStringLiteral("Import failed")
            << QStringLiteral("Couldn't open this file — check the password.");
        QTest::newRow("right one") << QStringLiteral("secret") << QStringLiteral("Import Done") << QString();
    }

    // The sealed file always brings up the password question, so each row shows 2 alerts: the
    // question and its outcome.
    void passwordsAreTakenAsTyped()
    {
        QFETCH(QString, password);
        QFETCH(QString, lastMessage);
        QFETCH(QString, lastText);
        TransferWorld t;
        const QStringList before = t.dump();
        t.dialogs.openAnswers = {
            t.file(QStringLiteral("old.rbdata"),
                   sealOlderLayout(TransferWorld::exportFile(), QStringLiteral("secret")))};
        t.dialogs.alertAnswers = {TransferWorld::answer(0, false, password)};

        const bool succeeded = t.run(&DataTransferController::importData);
        QCOMPARE(t.dialogs.alertsShown.size(), 2);
        QCOMPARE(t.lastAlert().message, lastMessage);
        if (!lastText.isEmpty())
            QCOMPARE(t.lastAlert().informativeText, lastText);
        // Only the right password imports, giving 3 records. Every other row leaves the database
        // as it was.
        QCOMPARE(succeeded, lastMessage == QStringLiteral("Import Done"));
        if (succeeded)
            QCOMPARE(t.world.records(), 3);
        else
            QCOMPARE(t.dump(), before);
    }

    void importErrorsInBothLanguages_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        // Version 7 is above the only version these tests write (1), so it is newer. A file with
        // no version at all counts as incomplete.
        const QByteArray newer = "{\"version\": 7, \"records\": []}";
        const QByteArray noVersion = "{\"records\": []}";
        // 44 arbitrary bytes count as too short to decrypt, and that error is reported as
        // incomplete content.
        const QByteArray shortEncrypted(44, 'x');
        QTest::newRow("en newer")
            << AppLanguage::en << newer
            << "This file was created by a newer version (v7). Update Restbeacon to import it."
            << "Import failed";
        QTest::newRow("zh newer") << AppLanguage::zh << newer
                                  << "这份文件来自更新的版本（v7），升级 Restbeacon 后再导入。"
                                  << "导入失败";
        QTest::newRow("en no version") << AppLanguage::en << noVersion << "File content is incomplete"
                                       << "Import failed";
        QTest::newRow("zh no version") << AppLanguage::zh << noVersion << "文件内容不完整"
                                       << "导入失败";
        QTest::newRow("en too short to decrypt")
            << AppLanguage::en << shortEncrypted << "File content is incomplete"
            << "Import failed";
        QTest::newRow("zh wrong password")
            << AppLanguage::zh << sealOlderLayout(TransferWorld::exportFile(), QStringLiteral("other"))
            << "解不开这个文件，密码可能不对。"
            << "导入失败";
        QTest::newRow("zh too large") << AppLanguage::zh << QByteArray(ImportFileReader::maximumSize + 1, ' ')
                                      << "文件太大，不像是导出的数据文件。"
                                      << "导入失败";
        QTest::newRow("zh empty") << AppLanguage::zh << QByteArray() << "文件内容不完整"
                                  << "导入失败";
    }

    void importErrorsInBothLanguages()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(QString, title);
        TransferWorld t;
        L::lang = language;
        const QStringList before = t.dump();
        // Taken before the import so the test can show that a failed import, even with the
        // settings checkbox ticked, leaves the settings unchanged.
        const AppConfig config = t.state->config();
        t.dialogs.openAnswers = {t.file(QStringLiteral("in.rbdata"), content)};
        // The answer is ticked and carries the right password, so the failure comes from the file
        // and not from the answers.
        t.dialogs.alertAnswers = {TransferWorld::answer(0, true, QStringLiteral("secret"))};

        QVERIFY(!t.run(&DataTransferController::importData));
        QCOMPARE(t.lastAlert().message, title);
        QCOMPARE(t.lastAlert().informativeText, error);
        QCOMPARE(t.lastAlert().style, Dialogs::Style::critical);
        QCOMPARE(t.dump(), before);
        QCOMPARE(t.state->config(), config);
    }

    void settingsAreReloadedOnlyWhenTheFileCarriedThem_data()
    {
        QTest::addColumn<bool>("fileHasConfig");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<qint64>("workMinutes");
        QTest::newRow("ticked, file with settings") << true << true << qint64(25);
        QTest::newRow("ticked, file without settings") << false << true << qint64(60);
        QTest::newRow("unticked, file with settings") << true << false << qint64(60);
    }

    // Settings change only when the box is ticked and the file has a config. Only the first row
    // reaches 25. The other two keep the 60 that the world starts with, which is also the value
    // resetSettings restores.
    void settingsAreReloadedOnlyWhenTheFileCarriedThem()
    {
        QFETCH(bool, fileHasConfig);
        QFETCH(bool, ticked);
        QFETCH(qint64, workMinutes);
        TransferWorld t;
        const QJsonObject config = fileHasConfig
                                       ? QJsonObject{{QStringLiteral("work_minutes"), QStringLiteral("25")}}
                                       : QJsonObject{};
        t.dialogs.openAnswers = {t.file(QStringLiteral("in.rbdata"), TransferWorld::exportFile(config))};
        t.dialogs.alertAnswers = {TransferWorld::answer(0, ticked)};

        QVERIFY(t.run(&DataTransferController::importData));
        QCOMPARE(t.state->config().workMinutes, workMinutes);
        QCOMPARE(t.world.records(), 3);
        // Counters follow the merged records at once.
        QCOMPARE(t.state->totalCount(), qint64(3));
        const Dialogs::Alert done = t.lastAlert();
        QCOMPARE(done.message, QStringLiteral("Import Done"));
        QVERIFY(
            done.informativeText.startsWith(QStringLiteral("Added 1 check-ins and 0 work sessions.\n\n")));
        QVERIFY(done.informativeText.contains(QStringLiteral("Data before import was backed up to ")));
    }

    // The modifier values are stored as strings in the file's config. Refused values fall back to
    // AppConfig::commandModifier. The accepted row is kept unchanged, because 393216 is 0x60000.
    void importedShortcutNeedsCtrlAltOrSuper_data()
    {
        QTest::addColumn<QString>("modifiers");
        QTest::addColumn<quint64>("stored");
        QTest::newRow("shift alone refused")
            << QStringLiteral("131072") << quint64(AppConfig::commandModifier);
        QTest::newRow("none refused") << QStringLiteral("0") << quint64(AppConfig::commandModifier);
        QTest::newRow("ctrl+shift taken") << QStringLiteral("393216") << quint64(0x60000);
    }

    void importedShortcutNeedsCtrlAltOrSuper()
    {
        QFETCH(QString, modifiers);
        QFETCH(quint64, stored);
        TransferWorld t;
        const QJsonObject config{{QStringLiteral("shortcut_keycode"), QStringLiteral("40")},
                                 {QStringLiteral("shortcut_modifiers"), modifiers}};
        t.dialogs.openAnswers = {t.file(QStringLiteral("in.rbdata"), TransferWorld::exportFile(config))};
        t.dialogs.alertAnswers = {TransferWorld::answer(0, true)};
        QVERIFY(t.run(&DataTransferController::importData));
        QCOMPARE(t.state->config().shortcutModifiers, stored);
    }

    // Each reset asks once. Cancelling, or an answer of -1 that matches no button, changes
    // nothing.
    void resetsAskOnceAndActOnlyOnConfirm()
    {
        TransferWorld t;
        t.state->editConfig([](AppConfig& config) { config.workMinutes = 30; });
        t.world.advance(1s);

        // Cancel: nothing changes.
        t.dialogs.alertAnswers = {TransferWorld::answer(1), TransferWorld::answer(-1)};
        QVERIFY(!t.run(&DataTransferController::resetData));
        QVERIFY(!t.run(&DataTransferController::resetSettings));
        QCOMPARE(t.world.records(), 2);
        QCOMPARE(t.state->config().workMinutes, qint64(30));
        const Dialogs::Alert question = t.dialogs.alertsShown.first();
        QCOMPARE(question.message, QStringLiteral("Reset Data"));
        QCOMPARE(
            question.informativeText,
            QStringLiteral("This will permanently delete all check-ins and worked-time history! Settings "
                           "are not affected."));
        QCOMPARE(question.buttons, (QStringList{QStringLiteral("Confirm Delete"), QStringLiteral("Cancel")}));
        QCOMPARE(question.style, Dialogs::Style::warning);

        // Confirm: records and sessions go, settings stay; then the settings reset.
        t.dialogs.alertAnswers = {TransferWorld::answer(0)};
        // Resetting data clears records and sessions but keeps work minutes at 30.
        QVERIFY(t.run(&DataTransferController::resetData));
        QCOMPARE(t.world.records(), 0);
        QVERIFY(t.world.sessions().isEmpty());
        QCOMPARE(t.state->config().workMinutes, qint64(30));

        t.dialogs.alertAnswers = {TransferWorld::answer(0)};
        QVERIFY(t.run(&DataTransferController::resetSettings));
        QCOMPARE(t.state->config().workMinutes, qint64(60));
        // Four alerts in total: two refused questions and two confirmed ones. The resets show no
        // separate done alert.
        QCOMPARE(t.dialogs.alertsShown.size(), 4);
    }

    void theFourActionsFollowKeptWritesOrAreRefusedNamingTheHeldFile_data()
    {
        using Action = DataTransferController::Action;
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("keptCheckIn");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        const QString en = QStringLiteral(
            "Another program is holding the data file:\n%1\nClose that program, then try again.");
        const QString zh = QStringLiteral("另一个程序正占用着数据文件：\n%1\n关掉那个程序后再试一次。");
        QTest::newRow("reset data, a check-in kept")
            << Action::resetData << true << AppLanguage::en << QStringLiteral("Couldn't reset data") << en;
        QTest::newRow("reset data, nothing kept")
            << Action::resetData << false << AppLanguage::zh << QStringLiteral("未能重置数据") << zh;
        QTest::newRow("reset settings, a check-in kept")
            << Action::resetSettings << true << AppLanguage::zh << QStringLiteral("未能重置设置") << zh;
        QTest::newRow("reset settings, nothing kept") << Action::resetSettings << false << AppLanguage::en
                                                      << QStringLiteral("Couldn't reset settings") << en;
        QTest::newRow("export, a check-in kept")
            << Action::exportData << true << AppLanguage::en << QStringLiteral("Export failed") << en;
        QTest::newRow("import, a check-in kept")
            << Action::importData << true << AppLanguage::en << QStringLiteral("Import failed") << en;
        QTest::newRow("import, nothing kept")
            << Action::importData << false << AppLanguage::zh << QStringLiteral("导入失败") << zh;
    }

    // While another program holds the store, each action is refused with an alert naming the
    // data file, changes nothing and shows no done mark; once it lets go, the same action
    // writes what was kept first and then does its work.
    void theFourActionsFollowKeptWritesOrAreRefusedNamingTheHeldFile()
    {
        using Action = DataTransferController::Action;
        QFETCH(Action, action);
        QFETCH(bool, keptCheckIn);
        QFETCH(AppLanguage, language);
        QFETCH(QString, title);
        QFETCH(QString, explanation);
        TransferWorld t;
        t.state->editConfig([](AppConfig& config) { config.workMinutes = 30; });
        t.world.advance(1s);
        // A session must already be open, so the test can show that the refusal does not end it.
        const std::optional<qint64> session = t.state->currentSessionId();
        QVERIFY(session && *session > 0);
        const QStringList before = t.dump();

        // Kept in an optional so reset() can release the lock partway through the test.
        auto other = std::make_optional<HeldLock>(t.world.db.dbPath());
        QVERIFY(other->held());
        if (keptCheckIn) {
            // The lock makes this check-in wait in memory. The program shows 3 records while the
            // file still holds 2, so dump() matches its earlier snapshot.
            t.world.db.addRecord();
            QCOMPARE(t.world.db.pendingWriteCount(), 1);
        }
        L::lang = language;

        QVERIFY(!t.runAnswered(action));
        QCOMPARE(t.lastAlert().message, title);
        QCOMPARE(t.lastAlert().informativeText,
                 explanation.arg(QDir::toNativeSeparators(t.world.db.dbPath())));
        QCOMPARE(t.lastAlert().style, Dialogs::Style::critical);
        QCOMPARE(t.dump(), before);
        // A refused export leaves no file behind, and a refused import leaves no backup.
        QVERIFY(!QFile::exists(t.exportPath()));
        QVERIFY(t.backups().isEmpty());
        // The program runs on as before: its session, its settings, what it shows.
        QCOMPARE(t.state->currentSessionId(), session);
        QCOMPARE(t.state->config().workMinutes, qint64(30));
        QCOMPARE(t.world.records(), keptCheckIn ? 3 : 2);
        QCOMPARE(t.world.db.pendingWriteCount(), keptCheckIn ? 1 : 0);

        // Let go, and asked again before the kept check-in's next retry.
        other.reset();
        QVERIFY(t.runAnswered(action));
        // Worked counts: with a kept check-in, 3 records are shown. Reset data stores 0, export
        // writes 3, and import stores 3 + 1 = 4 with one backup. Without a kept check-in the
        // counts are 2, 0, 2 and 3.
        const int shown = keptCheckIn ? 3 : 2;
        int stored = shown;
        switch (action) {
        case Action::resetData:
            stored = 0;
            break;
        case Action::resetSettings:
            QCOMPARE(t.state->config().workMinutes, qint64(60));
            break;
        case Action::exportData:
            QCOMPARE(t.exportedRecords(), shown);
            break;
        case Action::importData:
            QCOMPARE(t.state->config().workMinutes, qint64(25));
            QCOMPARE(t.backups().size(), 1);
            stored = shown + 1;
            break;
        }
        QCOMPARE(t.world.db.pendingWriteCount(), 0);
        QCOMPARE(t.storedRecords(), stored);
        // Nothing kept comes back afterwards.
        t.world.advance(Database::kRetryInterval);
        QCOMPARE(t.storedRecords(), stored);
    }

    void aResetTheDiskRefusesSaysSoAndChangesNothing()
    {
        TransferWorld t;
        t.state->editConfig([](AppConfig& config) { config.workMinutes = 30; });
        t.world.advance(1s);
        const std::optional<qint64> session = t.state->currentSessionId();
        const QStringList before = t.dump();
        // Only settings writes are made to fail. The reset must report it with the disk-full
        // wording and the native path.
        t.world.refuseSettingsWrites(true);

        QVERIFY(!t.runAnswered(DataTransferController::Action::resetSettings));
        QCOMPARE(t.lastAlert().message, QStringLiteral("Couldn't reset settings"));
        QCOMPARE(t.lastAlert().informativeText,
                 QStringLiteral("The data file can't be written (disk full or folder read-only?):\n%1")
                     .arg(QDir::toNativeSeparators(t.world.db.dbPath())));
        // The state keeps its settings and its session when the write is refused.
        QCOMPARE(t.state->config().workMinutes, qint64(30));
        QCOMPARE(t.state->currentSessionId(), session);
        t.world.refuseSettingsWrites(false);
        QCOMPARE(t.dump(), before);
    }

    void oneActionAtATime()
    {
        TransferWorld t;
        t.dialogs.openAnswers = {t.file(QStringLiteral("in.rbdata"), TransferWorld::exportFile())};
        QSignalSpy finished(t.controller.get(), &DataTransferController::finished);
        // No answers are queued, so the import stops after its question. Meanwhile it is busy
        // reading on the worker.
        t.controller->importData(nullptr);
        // The file is being read: the others are refused meanwhile.
        QVERIFY(t.controller->isBusy());
        // While it is busy, export and reset are refused without any dialog. The only alert is the
        // import's own question.
        t.controller->exportData(nullptr);
        t.controller->resetData(nullptr);
        QVERIFY(t.dialogs.saveQueries.isEmpty());
        // QTRY_COMPARE runs the event loop until the worker's finished signal arrives.
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!t.controller->isBusy());
        QCOMPARE(t.dialogs.alertsShown.size(), 1);
    }

    void setupGuideMarksTheGuideNotCompletedAndOpensIt()
    {
        TransferWorld t;
        t.world.db.setOnboardingCompleted(true);
        int opened = 0;
        // Opening the guide clears the completed mark, sets the state to show the guide, and then
        // calls the given function.
        t.controller->openSetupGuide([&] { ++opened; });
        QVERIFY(t.world.db.onboardingCompleted() == false);
        QVERIFY(t.state->showOnboarding());
        // Already showing: opened again, still marked not completed.
        t.world.db.setOnboardingCompleted(true);
        // Opening it again while it already shows still calls the function and clears the mark
        // again, so it runs twice in total.
        t.controller->openSetupGuide([&] { ++opened; });
        QCOMPARE(opened, 2);
        QVERIFY(t.world.db.onboardingCompleted() == false);
    }
};

// Generates main(), which runs each private slot as a test, with init() before it and cleanup()
// after it.
QTEST_MAIN(DataTransferControllerTest)
#include "DataTransferControllerTest.moc"
