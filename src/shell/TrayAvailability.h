#pragma once

#include "model/Clock.h"
#include "platform/TrayHost.h"

#include <QObject>

#include <chrono>

class DesktopNotifier;

// Whether the tray icon can be shown, followed for the life of the program as the tray
// host tells its changes; nothing is asked again on a timer. Qt fixes the kind of tray
// icon once per process, when it makes the first one, so the first tray seen fixes the
// kind for the run and only a host of that kind shows the icon: one of the other kind in
// its place counts as no tray. A tray missing for kNoticeDelay, after the start or after
// it went away, is told once per run in a desktop notice that names what to do: without
// it the user reaches the panel only by starting the program again.
class TrayAvailability final : public QObject {
    Q_OBJECT

public:
    // Long enough for a tray that starts with the session after us.
    static constexpr std::chrono::milliseconds kNoticeDelay{5000};

    // The arguments must outlive this object.
    TrayAvailability(Clock& clock, DesktopNotifier& notifier, TrayHost& host, QObject* parent = nullptr);
    ~TrayAvailability() override;

    // Follows the host from now on; before this the tray counts as missing.
    void start();
    bool isAvailable() const { return m_available; }
    // The kind of tray the icon is made for: none until a tray was first seen.
    TrayHost::Kind iconKind() const { return m_iconKind; }

Q_SIGNALS:
    void availabilityChanged(bool available);

private:
    void follow();
    bool iconHasHost() const;
    void wentMissing();
    void stopWaiting();
    void noticeOnce();

    Clock& m_clock;
    DesktopNotifier& m_notifier;
    TrayHost& m_host;
    bool m_started = false;
    TrayHost::Kind m_iconKind = TrayHost::Kind::none;
    bool m_available = false;
    bool m_noticed = false;
    Clock::TimerId m_noticeCheck = 0;
};
