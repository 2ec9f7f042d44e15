#pragma once

#include "calendar/HolidaySheetRules.h"

#include <QDate>
#include <QDialog>

#include <optional>

class AppState;
class QVBoxLayout;

// The stored official holiday schedule one month at a time: every day tinted by its
// kind, official days in bold (with a dot when named), a legend and the selected day's
// details. It only reads the settings, and redraws whenever they, the appearance or the
// interface language change.
class HolidayCalendarView final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 420;

    // Opens on `initialDate`'s month (an Asia/Shanghai date) with that day selected.
    HolidayCalendarView(AppState& state, const QDate& initialDate, QWidget* parent = nullptr);

    // Opens the sheet over `parent` on the day `now` falls on in Asia/Shanghai; it goes
    // away when closed.
    static HolidayCalendarView* present(AppState& state, const QDateTime& now, QWidget* parent);

    int displayedYear() const { return m_displayedYear; }
    int displayedMonth() const { return m_displayedMonth; }
    std::optional<QDate> selectedDate() const { return m_selectedDate; }

    void shiftMonth(int n);
    // A year chosen in the picker.
    void chooseYear(int year);
    void selectDate(const QDate& date);

private:
    void rebuild();
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildBody();
    QWidget* buildNavigator(const QList<int>& years);
    QWidget* buildWeekdayHeader();
    QWidget* buildGrid();
    QWidget* buildLegend();
    QWidget* buildDetail(const QDate& date);

    AppState& m_state;
    // The year the sheet was opened in: the years offered while nothing is stored.
    int m_currentYear;
    int m_displayedYear;
    int m_displayedMonth;
    std::optional<QDate> m_selectedDate;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};
