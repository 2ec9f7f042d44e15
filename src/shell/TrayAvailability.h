#pragma once

#include "model/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>

class DesktopNotifier;

// Whether the tray icon can be shown, followed for the life of the program. While no tray
// host is there it is asked for again every few seconds (and at once whenever something
// says it may have come); while one is there nothing runs until something says it may
// have gone. A tray missing for kNoticeDelay, after the start or after it went away, is
// told once per run in a desktop notice that names what to install: without it the user
// reaches the panel only by starting the program again.
class TrayAvailability final : public QObject {
    Q_OBJECT

public:
    // Long enough for a tray that starts with the session after us.
    static constexpr std::chrono::milliseconds kNoticeDelay{5000};
    static constexpr std::chrono::milliseconds kPollInterval{5000};

    // `isHostPresent` answers whether a tray host is there now; both it and the other
    // arguments must outlive this object.
    TrayAvailability(Clock& clock, DesktopNotifier& notifier, std::function<bool()> isHostPresent,
                     QObject* parent = nullptr);
    ~TrayAvailability() override;

    // Asks for the first time; before this the tray counts as missing.
    void start();
    // Something says a tray host may have come or gone: asks again.
    void recheck();
    bool isAvailable() const { return m_available; }

Q_SIGNALS:
    void availabilityChanged(bool available);

private:
    void wentMissing();
    void stopWaiting();
    void noticeOnce();

    Clock& m_clock;
    DesktopNotifier& m_notifier;
    std::function<bool()> m_isHostPresent;
    bool m_started = false;
    bool m_available = false;
    bool m_noticed = false;
    Clock::TimerId m_poll = 0;
    Clock::TimerId m_noticeCheck = 0;
};
