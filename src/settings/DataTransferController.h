#pragma once

#include "model/Clock.h"
#include "store/Database.h"

#include <QFutureWatcher>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class AppState;
class Dialogs;
class QWidget;

// The maintenance actions of the General page: export, import, the two resets and
// reopening the setup guide. The program owns it, so an import still finishes (and tells
// its result) when the settings window is closed on the way.
//
// Files are read, parsed, decrypted, formatted and written on a worker thread; the store
// is touched only on the main thread, over its one connection. One action runs at a time.
class DataTransferController final : public QObject {
    Q_OBJECT

public:
    enum class Action { resetSettings, importData, exportData, resetData };

    DataTransferController(AppState& state, Database& db, Dialogs& dialogs, Clock& clock,
                           QObject* parent = nullptr);
    ~DataTransferController() override;

    // An action is running (a dialog is up or a file is worked on).
    bool isBusy() const { return m_running.has_value(); }
    // The action running now.
    std::optional<Action> runningAction() const { return m_running; }

    // Each action asks its questions in dialogs over `parent` (or over no window once
    // `parent` is gone). Ignored while another action runs.
    void exportData(QWidget* parent);
    void importData(QWidget* parent);
    void resetSettings(QWidget* parent);
    void resetData(QWidget* parent);

    // The setup guide counts as not completed again and is opened (`open` raises an
    // already open guide).
    void openSetupGuide(const std::function<void()>& open);

Q_SIGNALS:
    void busyChanged();
    // The action ended: `succeeded` false when it was cancelled or failed.
    void finished(DataTransferController::Action action, bool succeeded);

private:
    // What the worker hands back from reading an import file.
    struct ImportRead {
        std::optional<QString> error;
        QByteArray data;
        std::optional<QJsonObject> plain;
    };
    struct Decrypted {
        std::optional<QString> error;
        QJsonObject data;
    };

    bool begin(Action action, QWidget* parent);
    void end(Action action, bool succeeded);
    QWidget* dialogParent() const { return m_parent.data(); }

    // Asks once; a confirmed reset the store refused is said under `refusedTitle`.
    void confirmReset(Action action, const QString& title, const QString& message,
                      const QString& refusedTitle, const std::function<Database::ChangeOutcome()>& reset);
    void exportWritten(const std::optional<QString>& error);
    void importRead(const ImportRead& read);
    void importDecrypted(const Decrypted& decrypted, bool includeConfig);
    void mergeImport(const QJsonObject& data, bool includeConfig);
    void importMerged(const Database::ImportSummary& summary);
    void showImportError(const QString& message);

    AppState& m_state;
    Database& m_db;
    Dialogs& m_dialogs;
    Clock& m_clock;
    QPointer<QWidget> m_parent;
    std::optional<Action> m_running;
    QFutureWatcher<std::optional<QString>> m_exportWatcher;
    QFutureWatcher<ImportRead> m_readWatcher;
    QFutureWatcher<Decrypted> m_decryptWatcher;
};
