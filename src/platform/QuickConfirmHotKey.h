#pragma once

#include "platform/HotKeyStatus.h"

#include <QObject>

#include <functional>

// One system-wide hot key that runs an action given by the caller, also while another
// application is in front. The key code and modifier bits are the stored shortcut values:
// a macOS virtual key code and the modifier bits shift 0x20000, control 0x40000,
// option 0x80000 and command 0x100000 (other bits are ignored). Backends translate them.
//
// A press never runs the action inside the event that reported it: the action is queued
// on the main thread and read again when it runs, so a press followed by unregister()
// runs nothing.
class QuickConfirmHotKey : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr quint64 kShiftBit = 0x20000;
    static constexpr quint64 kControlBit = 0x40000;
    static constexpr quint64 kOptionBit = 0x80000;
    static constexpr quint64 kCommandBit = 0x100000;
    static constexpr quint64 kModifierBits = kShiftBit | kControlBit | kOptionBit | kCommandBit;

    explicit QuickConfirmHotKey(QObject* parent = nullptr);
    ~QuickConfirmHotKey() override;

    // Replaces any earlier registration with this one.
    void registerHotKey(quint16 keyCode, quint64 modifiers, Action action);
    // Removes the hot key and forgets the action; harmless when nothing is registered.
    void unregister();

    HotKeyStatus status() const { return m_status; }
    bool hasAction() const { return static_cast<bool>(m_action); }

Q_SIGNALS:
    // Emitted whenever status() changes; refused and unavailable are reported here and
    // never stop the application.
    void statusChanged(HotKeyStatus status);

protected:
    // Takes the combination from the desktop; returns the resulting status
    // (registered, refused or unavailable, or pending when the desktop answers later).
    virtual HotKeyStatus grab(quint16 keyCode, quint64 modifiers) = 0;
    // Gives back whatever grab() took. Called only after a grab().
    virtual void release() = 0;
    // Backends call this when the combination was pressed.
    void pressed();
    // Backends whose desktop answers later report the outcome of the current grab() here;
    // ignored while nothing is registered, so a late answer cannot revive an unregister().
    void grabAnswered(HotKeyStatus status);

private:
    void setStatus(HotKeyStatus status);

    Action m_action;
    HotKeyStatus m_status = HotKeyStatus::idle;
    bool m_grabbed = false;
};
