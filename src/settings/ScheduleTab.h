#pragma once

#include "engine/HolidaySyncSource.h"
#include "model/Clock.h"
#include "settings/SettingsPage.h"

#include <QList>
#include <QUuid>

#include <chrono>
#include <optional>

class AppState;
class ButtonSpinner;
class HelpButton;
class MarkSwap;
class QLabel;
class QPushButton;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;
class QuietHourRow;
class SettingsRow;
class SwitchButton;
struct SettingsServices;

// The Hours page: work days (with the national holiday calendar and its download), work
// hours with the off-work reminder, and the quiet periods.
class ScheduleTab final : public SettingsPage {
    Q_OBJECT

public:
    static constexpr auto kSyncSuccessShown = std::chrono::milliseconds(2500);

    explicit ScheduleTab(SettingsServices& services, QWidget* parent = nullptr);
    ~ScheduleTab() override;

    void refresh() override;

    // Starts a holiday download unless one started here is still running.
    void syncNationalHolidays();
    // "Last synced: …" in the system's short date and time, or "Not synced yet".
    static QString holidaySyncStatusText(const std::optional<QString>& syncedAt);

    bool isSyncing() const { return m_syncing; }
    QToolButton* workDayButton(int weekday) const;
    QList<QuietHourRow*> quietRows() const { return m_quietRows; }
    std::optional<QUuid> expandedQuietId() const { return m_expandedQuietId; }

private:
    void addQuietPeriod();
    void toggleExpand(const QUuid& id);
    void deleteQuietPeriod(const QUuid& id);
    void refreshQuietRows();
    void finishSync(HolidaySyncSource::Outcome outcome);

    SettingsServices& m_services;
    AppState& m_state;
    Clock& m_clock;
    QLabel* m_header = nullptr;
    // Work days.
    QLabel* m_workDaysTitle = nullptr;
    SettingsRow* m_syncRow = nullptr;
    QWidget* m_syncDetails = nullptr;
    QLabel* m_syncDescription = nullptr;
    QPushButton* m_syncNow = nullptr;
    ButtonSpinner* m_syncProgress = nullptr;
    QPushButton* m_calendarButton = nullptr;
    QLabel* m_syncSuccessCheck = nullptr;
    QLabel* m_syncSuccessText = nullptr;
    QLabel* m_syncStatus = nullptr;
    // The status line, and "Synced" in its place for a while after a download.
    MarkSwap* m_syncOutcome = nullptr;
    QLabel* m_syncErrorLabel = nullptr;
    QLabel* m_defaultDaysCaption = nullptr;
    QWidget* m_workDayLine = nullptr;
    QList<QToolButton*> m_workDayButtons;
    // Work hours.
    QLabel* m_workHoursTitle = nullptr;
    HelpButton* m_workHoursHelp = nullptr;
    SwitchButton* m_workHoursSwitch = nullptr;
    QWidget* m_workHoursDetails = nullptr;
    QTimeEdit* m_workStart = nullptr;
    QTimeEdit* m_workEnd = nullptr;
    QLabel* m_offWorkLabel = nullptr;
    HelpButton* m_offWorkHelp = nullptr;
    SwitchButton* m_offWorkSwitch = nullptr;
    // Quiet hours.
    QLabel* m_quietTitle = nullptr;
    HelpButton* m_quietHelp = nullptr;
    QToolButton* m_addQuiet = nullptr;
    QVBoxLayout* m_quietList = nullptr;
    QList<QuietHourRow*> m_quietRows;
    std::optional<QUuid> m_expandedQuietId;
    // The download started here.
    bool m_syncing = false;
    std::optional<HolidaySyncSource::Failure> m_syncError;
    // Takes "Synced" away again; 0 while it does not show.
    Clock::TimerId m_successTimer = 0;
};
