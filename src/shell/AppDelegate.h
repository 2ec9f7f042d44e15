#pragma once

#include "model/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>

class Database;

// Start-up chores of the application once its objects exist: the application icon, the
// silent update checks (3 s after launch, then every 4 hours, each following the stored
// setting of that moment, or once it can be read), and the return to living in the tray
// only half a second after the last titled window closed.
class AppDelegate final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFirstUpdateCheck{3000};
    static constexpr std::chrono::milliseconds kUpdateCheckInterval{4 * 60 * 60 * 1000};
    static constexpr std::chrono::milliseconds kPolicyCheckDelay{500};

    // `silentUpdateCheck` runs a silent check; empty until the program has an update
    // checker, in which case the timers still run and find nothing to call.
    AppDelegate(Clock& clock, Database& database, std::function<void()> silentUpdateCheck,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    // Gives the toolkit the program's icon, which its windows and its desktop notices show:
    // set before anything of the program can show, a notice at start-up included.
    static void applyApplicationIcon();
    void applicationDidFinishLaunching();

    // False while the user has one of our titled windows open.
    bool isTrayOnly() const { return m_trayOnly; }
    // The window-open procedure's half: a window was opened for the user.
    void noteWindowOpened();
    int silentChecksStarted() const { return m_silentChecksStarted; }
    // The store can be read again after another program held it: a silent check that fell
    // due meanwhile runs now, if the stored setting wants it.
    void storeReadAgain();

Q_SIGNALS:
    void trayOnlyChanged(bool trayOnly);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runSilentCheck();
    void policyCheck();
    void setTrayOnly(bool trayOnly);

    Clock& m_clock;
    Database& m_database;
    std::function<void()> m_silentUpdateCheck;
    Clock::TimerId m_firstCheck = 0;
    Clock::TimerId m_periodicCheck = 0;
    bool m_trayOnly = true;
    int m_silentChecksStarted = 0;
    bool m_silentCheckOwed = false;
};
