#pragma once

#include "platform/IdleTimeSource.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <memory>

struct _XDisplay;
class QSocketNotifier;

// Idle seconds on an X11 display, over a connection of its own. The XScreenSaver
// extension gives the time since any input; where the server has XInput 2, raw pointer
// motion and raw key presses are watched too, so the two kinds are told apart and a
// click or a scroll without moving the pointer does not count as a move. Raw events are
// asked for only while watching; otherwise the server sends us nothing.
class X11IdleTimeSource final : public QObject, public IdleTimeSource {
    Q_OBJECT

public:
    // Connects to `displayName` (empty: $DISPLAY); no source when that fails or the
    // server offers neither extension.
    static std::unique_ptr<X11IdleTimeSource> open(const QByteArray& displayName = {});
    ~X11IdleTimeSource() override;

    std::optional<double> secondsSinceLastMouseMove() override;
    std::optional<double> secondsSinceLastKeyPress() override;
    void startWatching() override;
    void stopWatching() override;

    // Whether pointer moves and key presses are told apart (XInput 2 raw events).
    bool tellsInputKindsApart() const { return m_xinputOpcode >= 0; }
    bool isWatching() const { return m_watching; }

private:
    X11IdleTimeSource(_XDisplay* display, bool hasScreenSaver, int xinputOpcode);

    void readEvents();
    void drainEvents();
    std::optional<double> screenSaverIdle() const;
    std::optional<double> sinceLast(qint64 lastEventMs);

    _XDisplay* m_display;
    bool m_hasScreenSaver;
    int m_xinputOpcode; // -1 without XInput 2
    QSocketNotifier* m_notifier = nullptr;
    bool m_watching = false;
    QElapsedTimer m_clock;
    double m_idleAtStart = 0; // seconds without input when watching began
    qint64 m_lastMoveMs = -1;
    qint64 m_lastKeyMs = -1;
};
