#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class AppState;
class Clock;
class DataTransferController;
class Dialogs;
class HolidaySyncSource;
class LoginItem;
class PreBreakNotifier;
class UpdateStatus;
class QWidget;

// What the settings window's pages use besides `AppState`. The program fills it with the
// real services; tests with fakes. Absent services hide the rows that need them; the
// clock every page reads is never absent, so it is given when the services are made.
struct SettingsServices {
    explicit SettingsServices(Clock& programClock) : clock(programClock) {}

    AppState* state = nullptr;
    // The program's clock: the present moment, and how long a mark stays.
    Clock& clock;
    Dialogs* dialogs = nullptr;
    LoginItem* loginItem = nullptr;
    // Export, import and reset; owned by the program so it outlives the window.
    DataTransferController* dataTransfer = nullptr;
    HolidaySyncSource* holidaySync = nullptr;
    // The pre-break notice: its permission and the Reminders page's preview.
    PreBreakNotifier* notifier = nullptr;
    UpdateStatus* updates = nullptr;
    // The maker's web site, opened by "Donate"; empty, the About page has no "Donate".
    QUrl website;
    // Opens another window by identifier ("onboarding"); false when no such window exists.
    std::function<bool(const QString& identifier)> openWindow;
    // Whether a window identifier is routed (the Setup Guide row needs "onboarding").
    std::function<bool(const QString& identifier)> hasWindow;
    // Opens the holiday calendar sheet over `parent` on the current month; absent, the
    // Hours page offers no calendar button.
    std::function<void(QWidget* parent)> openHolidayCalendar;
    // Whether the desktop was found not to tell idle time; absent, it counts as telling.
    std::function<bool()> idleTimeMissing;
};
