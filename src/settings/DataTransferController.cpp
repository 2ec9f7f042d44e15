/*
 * Runs the reset, export and import flows, each driven by dialogs, one at a time. begin() claims
 * the single running slot and keeps the dialog parent, and every path finishes through end(),
 * which frees the slot and emits busyChanged and finished(action, succeeded). Database reads and
 * writes run on the calling thread, while file writing, file reading and decryption run on
 * QtConcurrent workers whose watchers report back on the controller's thread. Import goes file
 * choice, worker read and sort into plain or encrypted, confirm (with password), optional decrypt
 * worker, merge, then a queued reload and summary.
 */
#include "settings/DataTransferController.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "store/DataExporter.h"
#include "store/Database.h"
#include "store/ImportFileReader.h"
#include "widgets/Dialogs.h"

#include <QDir>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// Overwrites the characters of a secret before its memory is let go.
void wipe(QString& secret)
{
    secret.fill(QChar(u'\0'));
    secret.clear();
}

QString dataFilesFilter()
{
    // The same filter serves both the save and open dialogs.
    return L::pick("Restbeacon 数据 (*.rbdata)", "Restbeacon data (*.rbdata)");
}
} // namespace

DataTransferController::DataTransferController(AppState& state, Database& db, Dialogs& dialogs, Clock& clock,
                                               QObject* parent)
    : QObject(parent), m_state(state), m_db(db), m_dialogs(dialogs), m_clock(clock)
{
    // These two watchers are connected once. The decrypt watcher is connected for each import
    // because its handler captures includeConfig.
    connect(&m_exportWatcher, &QFutureWatcher<std::optional<QString>>::finished, this,
            [this] { exportWritten(m_exportWatcher.result()); });
    connect(&m_readWatcher, &QFutureWatcher<ImportRead>::finished, this,
            [this] { importRead(m_readWatcher.result()); });
}

DataTransferController::~DataTransferController()
{
    // A worker still running holds only its own copies; wait so nothing reports to a
    // controller that is gone.
    m_exportWatcher.waitForFinished();
    m_readWatcher.waitForFinished();
    m_decryptWatcher.waitForFinished();
}

bool DataTransferController::begin(Action action, QWidget* parent)
{
    // A request made while another action runs is refused with false and shows nothing.
    if (m_running)
        return false;
    m_parent = parent;
    // The parent is kept until end() so every dialog in the flow uses it.
    m_running = action;
    Q_EMIT busyChanged();
    return true;
}

void DataTransferController::end(Action action, bool succeeded)
{
    // The slot is freed before the signals, so slots connected to them see the controller idle and
    // may begin another action.
    m_running.reset();
    m_parent = nullptr;
    Q_EMIT busyChanged();
    Q_EMIT finished(action, succeeded);
}

void DataTransferController::openSetupGuide(const std::function<void()>& open)
{
    // The onboarding flag is cleared in the store and the guide is flagged in the state before the
    // optional opener runs.
    m_db.setOnboardingCompleted(false);
    m_state.setShowOnboarding(true);
    // The flag may have been set already (the guide is open): open() raises it then.
    if (open)
        open();
}

// --- Resets ---

void DataTransferController::resetSettings(QWidget* parent)
{
    if (!begin(Action::resetSettings, parent))
        return;
    confirmReset(Action::resetSettings, L::pick("重置设置", "Reset Settings"),
                 L::pick("将恢复所有设置到默认值（不影响打卡数据）。",
                         "This will restore all settings to defaults (check-in data is not affected)."),
                 L::pick("未能重置设置", "Couldn't reset settings"),
                 [this] { return m_state.resetToDefaults(); });
}

void DataTransferController::resetData(QWidget* parent)
{
    if (!begin(Action::resetData, parent))
        return;
    // Work sessions go too, so the message names them.
    confirmReset(Action::resetData, L::pick("重置数据", "Reset Data"),
                 L::pick("将删除所有打卡记录和工作时长记录，不可恢复！设置不受影响。",
                         "This will permanently delete all check-ins and worked-time history! Settings "
                         "are not affected."),
                 L::pick("未能重置数据", "Couldn't reset data"),
                 [this] { return m_state.resetAllRecords(); });
}

void DataTransferController::confirmReset(Action action, const QString& title, const QString& message,
                                          const QString& refusedTitle,
                                          const std::function<Database::ChangeOutcome()>& reset)
{
    Dialogs::Alert alert;
    alert.message = title;
    alert.informativeText = message;
    alert.style = Dialogs::Style::warning;
    alert.buttons = {L::pick("确认删除", "Confirm Delete"), L::pick("取消", "Cancel")};
    // Button 0 is "Confirm Delete"; any other index ends the action unchanged.
    if (m_dialogs.alert(dialogParent(), alert).button != 0) {
        end(action, false);
        return;
    }
    // The reset runs on this thread while the action is still marked running.
    const Database::ChangeOutcome outcome = reset();
    if (outcome != Database::ChangeOutcome::written) {
        // Nothing was changed, and the user must not think otherwise.
        Dialogs::Alert refused;
        refused.message = refusedTitle;
        refused.informativeText = Database::refusalText(outcome, m_db.dbPath());
        refused.style = Dialogs::Style::critical;
        m_dialogs.alert(dialogParent(), refused);
    }
    // Only ChangeOutcome::written counts as success; every other outcome was already reported
    // above.
    end(action, outcome == Database::ChangeOutcome::written);
}

// --- Export ---

void DataTransferController::exportData(QWidget* parent)
{
    if (!begin(Action::exportData, parent))
        return;
    Dialogs::FileQuery query;
    query.title = L::pick("导出数据", "Export Data");
    query.directory = QDir::homePath();
    // The suggested file name comes from the injected clock. defaultSuffix adds ".rbdata" when the
    // name is typed without it.
    query.fileName = DataExporter::suggestedFileName(m_clock.now());
    query.nameFilters = {dataFilesFilter()};
    query.defaultSuffix = QStringLiteral("rbdata");
    const QString path = m_dialogs.saveFile(dialogParent(), query);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) {
        end(Action::exportData, false);
        return;
    }
    // The store is read here, on its own thread; formatting and writing go to a worker.
    const auto exported = m_db.exportAllData();
    // A failed read goes through exportWritten as if the worker had failed, so it gets the same
    // alert and end().
    if (!exported) {
        exportWritten(exported.error().description());
        return;
    }
    // The worker captures its own copies of the path and the exported data and touches neither
    // controller nor database.
    m_exportWatcher.setFuture(QtConcurrent::run(
        [path, data = exported.value()] { return DataExporter::writeExportFile(path, data); }));
}

void DataTransferController::exportWritten(const std::optional<QString>& error)
{
    // No error means the file was written.
    if (error) {
        Dialogs::Alert alert;
        alert.message = L::pick("导出失败", "Export failed");
        alert.informativeText = *error;
        alert.style = Dialogs::Style::critical;
        m_dialogs.alert(dialogParent(), alert);
    }
    end(Action::exportData, !error);
}

// --- Import ---

void DataTransferController::importData(QWidget* parent)
{
    if (!begin(Action::importData, parent))
        return;
    Dialogs::FileQuery query;
    query.title = L::pick("导入数据", "Import Data");
    query.directory = QDir::homePath();
    // An export renamed on the way is still offered.
    query.nameFilters = {dataFilesFilter(), L::pick("所有文件 (*)", "All files (*)")};
    const QString path = m_dialogs.openFile(dialogParent(), query);
    if (path.isEmpty()) {
        end(Action::importData, false);
        return;
    }
    // The worker sorts the file three ways: unreadable (error), a plain object, or bytes that may
    // be an older encrypted layout. Bytes that are neither of the last two give the "incomplete"
    // error.
    m_readWatcher.setFuture(QtConcurrent::run([path] {
        ImportRead read;
        auto bytes = ImportFileReader::read(path);
        if (!bytes) {
            read.error = ImportFileReader::description(bytes.error());
            return read;
        }
        read.data = std::move(bytes).value();
        read.plain = ImportFileReader::plainObject(read.data);
        if (!read.plain && !ImportFileReader::mayBeOlderLayout(read.data))
            read.error = ImportFileReader::description(ImportFileReader::ReadError::incomplete);
        return read;
    }));
}

void DataTransferController::importRead(const ImportRead& read)
{
    if (read.error) {
        showImportError(*read.error);
        return;
    }
    // Anything that did not read as a plain object is treated as encrypted and needs a password.
    const bool encrypted = !read.plain.has_value();
    Dialogs::Alert alert;
    if (encrypted) {
        alert.message = L::pick("输入密码", "Enter Password");
        alert.informativeText = L::pick("这是旧版本导出的加密文件，需要当时设置的密码。",
                                        "This file came from an older version and needs the password set "
                                        "back then.");
        alert.askPassword = true;
        alert.passwordPlaceholder = L::pick("输入密码", "Enter password");
    } else {
        alert.message = L::pick("导入数据", "Import Data");
        alert.informativeText = L::pick("打卡记录会和现有记录合并，重复的自动跳过。",
                                        "Records are merged with what you already have; duplicates are "
                                        "skipped.");
    }
    alert.style = Dialogs::Style::information;
    alert.buttons = {QStringLiteral("OK"), L::pick("取消", "Cancel")};
    alert.checkboxTitle = L::pick("同时导入设置（覆盖当前设置）", "Import settings too (overwrites current)");
    // The answer carries the pressed button, the checkbox and any typed password.
    Dialogs::AlertAnswer answer = m_dialogs.alert(dialogParent(), alert);
    if (answer.button != 0) {
        // The typed password is wiped on cancel too.
        wipe(answer.password);
        end(Action::importData, false);
        return;
    }
    // The settings checkbox applies to both the plain and the encrypted path.
    const bool includeConfig = answer.checked;
    if (!encrypted) {
        mergeImport(*read.plain, includeConfig);
        return;
    }
    // Taken exactly as typed: a single space is a password.
    if (answer.password.isEmpty()) {
        Dialogs::Alert empty;
        empty.message = L::pick("密码不能为空", "Password cannot be empty");
        empty.style = Dialogs::Style::warning;
        m_dialogs.alert(dialogParent(), empty);
        end(Action::importData, false);
        return;
    }
    // Dropping the previous import's handler means the result is handled once, with this import's
    // includeConfig.
    disconnect(&m_decryptWatcher, nullptr, this, nullptr);
    connect(&m_decryptWatcher, &QFutureWatcher<Decrypted>::finished, this,
            [this, includeConfig] { importDecrypted(m_decryptWatcher.result(), includeConfig); });
    // The worker gets its own copies of the data and password and wipes its password copy right
    // after decrypting. The dialog's copy is wiped once the worker is launched.
    m_decryptWatcher.setFuture(QtConcurrent::run([data = read.data, password = answer.password]() mutable {
        Decrypted result;
        auto opened = DataExporter::decrypt(data, password);
        wipe(password);
        if (opened)
            result.data = std::move(opened).value();
        else
            result.error = DataExporter::description(opened.error());
        return result;
    }));
    wipe(answer.password);
}

void DataTransferController::importDecrypted(const Decrypted& decrypted, bool includeConfig)
{
    if (decrypted.error) {
        showImportError(*decrypted.error);
        return;
    }
    mergeImport(decrypted.data, includeConfig);
}

void DataTransferController::mergeImport(const QJsonObject& data, bool includeConfig)
{
    // The merge runs on this thread. Its summary says what was added, skipped and rejected, and
    // whether settings were applied.
    const auto imported = m_db.importData(data, includeConfig);
    if (!imported) {
        showImportError(imported.error().description());
        return;
    }
    // The rest waits for the next turn of the event loop, so the window paints between
    // the merge and the reload, the two pieces of the import that need the main thread.
    QMetaObject::invokeMethod(
        this, [this, summary = imported.value()] { importMerged(summary); }, Qt::QueuedConnection);
}

void DataTransferController::importMerged(const Database::ImportSummary& summary)
{
    // What was written decides the reload, not the checkbox: a file without settings
    // changes none.
    m_state.reloadAfterImport(summary.configApplied);

    Dialogs::Alert done;
    done.message = L::pick("导入完成", "Import Done");
    // Skipped records and skipped sessions are summed into one count for the message.
    done.informativeText =
        L::importSummary(int(summary.recordsAdded), int(summary.sessionsAdded),
                         int(summary.recordsSkipped + summary.sessionsSkipped), int(summary.rejected)) +
        QStringLiteral("\n\n") + L::importBackupHint(summary.backupPath);
    done.style = Dialogs::Style::information;
    m_dialogs.alert(dialogParent(), done);
    // Success is reported only after the reload and the summary dialog.
    end(Action::importData, true);
}

// Every import failure ends here with an alert and end(importData, false).
void DataTransferController::showImportError(const QString& message)
{
    Dialogs::Alert alert;
    alert.message = L::pick("导入失败", "Import failed");
    alert.informativeText = message;
    alert.style = Dialogs::Style::critical;
    m_dialogs.alert(dialogParent(), alert);
    end(Action::importData, false);
}
