#pragma once

#include <QObject>

// What the desktop session tells the application: the screen was locked or unlocked,
// the machine woke from sleep, the application is about to end. Lock and unlock come in
// strict alternation (sources that repeat a state are collapsed), and
// terminationRequested() is emitted at most once, before the process ends, so whoever
// listens can save.
class SessionEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SessionEvents() override = default;

Q_SIGNALS:
    void screenLocked();
    void screenUnlocked();
    void didWake();
    void terminationRequested();
};
