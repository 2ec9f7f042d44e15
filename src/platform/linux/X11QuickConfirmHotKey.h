#pragma once

#include "platform/QuickConfirmHotKey.h"

#include <QAbstractNativeEventFilter>
#include <QList>

#include <memory>

struct _XDisplay;
struct xcb_connection_t;

// The quick-confirm hot key on X11: a passive key grab on the root window through the
// application's own X connection, watched by a native event filter. The stored key code
// and modifier bits are translated only here (MacKeyCodes: key code → keysym → keycode;
// shift, control, option, command → Shift, Control, Mod1, Mod4), and the grab is repeated
// under Caps Lock and Num Lock so the key also works while they are on. A grab the server
// refuses (another client holds the combination) is reported as refused, never fatal.
class X11QuickConfirmHotKey final : public QuickConfirmHotKey, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Uses the running QGuiApplication's X11 connection; no hot key when there is none.
    static std::unique_ptr<X11QuickConfirmHotKey> create(QObject* parent = nullptr);
    ~X11QuickConfirmHotKey() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X modifier mask for stored modifier bits.
    static quint16 modifierMask(quint64 modifiers);

protected:
    HotKeyStatus grab(quint16 keyCode, quint64 modifiers) override;
    void release() override;
    // An X server grabs at once: the combination only needs a key on this keyboard.
    HotKeyStatus offer(quint16 keyCode, quint64 modifiers) override;

private:
    X11QuickConfirmHotKey(_XDisplay* display, xcb_connection_t* connection, QObject* parent);
    quint16 numLockMask() const;

    _XDisplay* m_display;
    xcb_connection_t* m_connection;
    quint32 m_root;
    quint8 m_keycode = 0;
    quint16 m_modifiers = 0;
    QList<quint16> m_grabbedMasks; // every modifier mask held, lock variants included
};
