#pragma once

#include "model/Clock.h"
#include "platform/LoginItemStatus.h"
#include "settings/DataTransferController.h"
#include "settings/SettingsPage.h"
#include "settings/SettingsServices.h"
#include "widgets/NamedColor.h"

#include <QList>

class BusySpinner;
class HelpButton;
class MarkSwap;
class QComboBox;
class QLabel;
class QPushButton;
class SettingsRow;
class ShortcutRecorder;
class SwitchButton;

// The General page: language, appearance, launch at login, automatic update checks, the
// timer reset after a screen lock and the quick-confirm shortcut; then the maintenance
// rows (setup guide, reset settings, import, export, reset data).
class SystemTab final : public SettingsPage {
    Q_OBJECT

public:
    // How long a success mark stands in place of its button.
    static constexpr auto kMarkShown = std::chrono::milliseconds(2000);

    explicit SystemTab(SettingsServices& services, QWidget* parent = nullptr);
    ~SystemTab() override;

    void refresh() override;

    // The login item's status as the system reports it, read again (at creation, after a
    // toggle, and whenever the program becomes active).
    void readLaunchStatus();

private:
    struct DataRow {
        DataTransferController::Action action;
        SettingsRow* row = nullptr;
        QLabel* subtitle = nullptr;
        QPushButton* button = nullptr;
        QLabel* mark = nullptr;
        MarkSwap* swap = nullptr;
        BusySpinner* spinner = nullptr;
        NamedColor color = NamedColor::gray;
        // Takes the mark away again; 0 while none shows.
        Clock::TimerId markTimer = 0;
    };

    void buildApplicationCard(QWidget* card);
    void buildDataCard(QWidget* card);
    DataRow& addDataRow(QWidget* card, const QString& symbol, NamedColor iconColor, NamedColor buttonColor,
                        DataTransferController::Action action, bool withSubtitle);
    void toggleLaunchAtLogin(bool on);
    // Says under the shortcut row when the desktop cannot give us the key.
    void updateShortcutStatus();
    void updateDataRows();
    // The row's button gives way to the green mark for a while.
    void showMark(DataTransferController::Action action);
    void styleActionButton(QPushButton* button, NamedColor color) const;

    SettingsServices& m_services;
    LoginItemStatus m_launchStatus = LoginItemStatus::notRegistered;

    QLabel* m_applicationHeader = nullptr;
    QLabel* m_dataHeader = nullptr;
    SettingsRow* m_languageRow = nullptr;
    QComboBox* m_languagePicker = nullptr;
    SettingsRow* m_appearanceRow = nullptr;
    QComboBox* m_appearancePicker = nullptr;
    SettingsRow* m_loginRow = nullptr;
    QPushButton* m_approval = nullptr;
    SettingsRow* m_updatesRow = nullptr;
    SettingsRow* m_lockRow = nullptr;
    QLabel* m_lockHint = nullptr;
    SettingsRow* m_shortcutRow = nullptr;
    HelpButton* m_shortcutHelp = nullptr;
    ShortcutRecorder* m_recorder = nullptr;
    SwitchButton* m_shortcutSwitch = nullptr;
    QLabel* m_shortcutStatus = nullptr;

    SettingsRow* m_guideRow = nullptr;
    QPushButton* m_guideButton = nullptr;
    QList<DataRow> m_dataRows;
};
