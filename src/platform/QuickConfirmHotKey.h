#pragma once

#include "platform/HotKeyStatus.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One system-wide hot key that runs an action given by the caller, also while another
// application is in front. The key code and modifier bits are the stored shortcut values:
// a macOS virtual key code and the modifier bits shift 0x20000, control 0x40000,
// option 0x80000 and command 0x100000 (other bits are ignored). Backends translate them.
//
// A press never runs the action inside the event that reported it: the action is queued
// on the main thread and read again when it runs, so a press followed by unregister()
// runs nothing.
//
// Some desktops bind a shortcut slowly, or only through a window of their own. prepare()
// tells the desktop ahead of time which combination registerHotKey() will ask for, so that
// it is bound away from any break and registering it later is answered at once; readiness()
// is the desktop's answer, which the settings show.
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

    // Makes the combination known to the desktop. Repeating the prepared one asks nothing
    // more of the desktop, unless a question it never answered, or one it could not answer,
    // is to be asked again.
    void prepare(quint16 keyCode, quint64 modifiers);
    // Gives the prepared combination back to the desktop.
    void withdraw();

    HotKeyStatus status() const { return m_status; }
    // With a registered status: the key whose presses run the action when it is not the
    // combination registered, as the desktop writes it ("Meta+Return"). A desktop that
    // refuses the combination may keep a key of its own for the shortcut in force instead;
    // empty when the combination registered is the key.
    QString keptKeyInForce() const { return m_keptKeyInForce; }
    // What the desktop answered for the prepared combination (idle while none is): pending,
    // registered (ready to register), refused or unavailable. A registration of the
    // prepared combination that the desktop refuses is reported here too.
    HotKeyStatus readiness() const { return m_readiness; }
    // With a refused readiness: the key the desktop keeps for the shortcut in place of the
    // prepared one, as the desktop writes it ("Meta+Return"); empty when it keeps none.
    QString keptKey() const { return m_keptKey; }
    // With a refused readiness: what holds the prepared key instead, as the desktop names it
    // (a program, or a part of the desktop such as "KWin"); empty when the desktop does not say.
    QString takenBy() const { return m_takenBy; }
    // With a refused readiness: the desktop could not say whether anything holds the prepared
    // key, so it was not asked to take it; the next prepare() asks again.
    bool holderUnknown() const { return m_holderUnknown; }
    bool hasAction() const { return static_cast<bool>(m_action); }

Q_SIGNALS:
    // Emitted whenever status() or keptKeyInForce() changes; refused and unavailable are
    // reported here and never stop the application.
    void statusChanged(HotKeyStatus status);
    // Emitted whenever readiness(), keptKey(), takenBy() or holderUnknown() changes.
    void readinessChanged(HotKeyStatus readiness);

protected:
    // Takes the combination from the desktop; returns the resulting status
    // (registered, refused or unavailable, or pending when the desktop answers later).
    virtual HotKeyStatus grab(quint16 keyCode, quint64 modifiers) = 0;
    // Gives back whatever grab() took. Called only after a grab().
    virtual void release() = 0;
    // Makes the combination known to the desktop ahead of a grab(); returns the readiness
    // (or pending, answered later through offerAnswered()).
    virtual HotKeyStatus offer(quint16 keyCode, quint64 modifiers) = 0;
    // Gives back what offer() set up. Called only after an offer().
    virtual void withdrawOffer() {}
    // The prepared combination was prepared again before the desktop answered: a backend
    // whose question went unanswered asks again. Returns the readiness, as offer() does.
    virtual HotKeyStatus retryOffer() { return HotKeyStatus::pending; }
    // A desktop that keeps a key of its own for a refused combination names it here; read
    // whenever a refused readiness is reported, and whenever a registered status is: a
    // registration that the kept key serves is reported registered, naming it here.
    virtual QString keyKeptInstead() const { return {}; }
    // A desktop that knows what holds a refused combination's key names it here; read
    // whenever a refused readiness is reported.
    virtual QString keyTakenBy() const { return {}; }
    // A desktop that refused a combination as it could not say whether anything holds its
    // key says so here; read whenever a refused readiness is reported.
    virtual bool keyHolderUnknown() const { return false; }
    // Backends call this when the combination was pressed.
    void pressed();
    // Backends whose desktop answers later report the outcome of the current grab() here;
    // ignored while nothing is registered, so a late answer cannot revive an unregister().
    void grabAnswered(HotKeyStatus status);
    // The same for offer(); ignored while nothing is prepared.
    void offerAnswered(HotKeyStatus readiness);

private:
    struct Combination {
        quint16 keyCode = 0;
        quint64 modifiers = 0;
        bool operator==(const Combination&) const = default;
    };

    void setStatus(HotKeyStatus status);
    void setReadiness(HotKeyStatus readiness);

    Action m_action;
    HotKeyStatus m_status = HotKeyStatus::idle;
    QString m_keptKeyInForce;
    HotKeyStatus m_readiness = HotKeyStatus::idle;
    QString m_keptKey;
    QString m_takenBy;
    bool m_holderUnknown = false;
    bool m_grabbed = false;
    Combination m_grabbedCombination;
    std::optional<Combination> m_prepared;
};
