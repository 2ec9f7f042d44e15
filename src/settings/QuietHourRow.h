#pragma once

#include "model/QuietHourPeriod.h"

#include <QList>
#include <QWidget>

#include <optional>

class AppState;
class Clock;
class QLabel;
class QTimeEdit;
class RevealBox;
class QToolButton;

// One quiet period of the Hours page: its start and end times, the weekday badge that
// opens the day buttons, and the delete button. The row edits its period in the stored
// list in place, found by id; the page decides which row is expanded and removes rows.
class QuietHourRow final : public QWidget {
    Q_OBJECT

public:
    QuietHourRow(AppState& state, Clock& clock, const QUuid& id, QWidget* parent = nullptr);

    // Days in display order: Monday first, Sunday last.
    static const QList<int>& dayOrder();
    // The badge text: "Every day" without days, else the chosen days' short names.
    static QString quietWeekdaysSummary(const QuietHourPeriod& period);
    // The day set after tapping `day`; an emptied set means every day again.
    static std::optional<QSet<int>> toggledWeekdays(const std::optional<QSet<int>>& weekdays, int day);

    QUuid periodId() const { return m_id; }
    // Shows `period` and the expansion, writing nothing.
    void refresh(const QuietHourPeriod& period, bool expanded);

    QTimeEdit* startEdit() const { return m_start; }
    QTimeEdit* endEdit() const { return m_end; }
    QToolButton* badge() const { return m_badge; }
    QToolButton* deleteButton() const { return m_delete; }
    // Null until the row was first expanded.
    QToolButton* dayButton(int day) const;
    bool isExpanded() const { return m_expanded; }

Q_SIGNALS:
    void toggleExpandRequested(const QUuid& id);
    void deleteRequested(const QUuid& id);

private:
    void edit(const std::function<void(QuietHourPeriod&)>& change);
    void styleBadge(const QuietHourPeriod& period);
    void buildDayButtons();

    AppState& m_state;
    Clock& m_clock;
    QUuid m_id;
    QTimeEdit* m_start;
    QTimeEdit* m_end;
    QLabel* m_dash;
    QToolButton* m_badge;
    QToolButton* m_delete;
    QWidget* m_days;
    // The day buttons open under the row's line, sliding down as they fade in.
    RevealBox* m_daysBox;
    QList<QToolButton*> m_dayButtons;
    bool m_expanded = false;
};
