#pragma once

#include <Qt>
#include <QtGlobal>

#include <optional>
#include <utility>

// The stored shortcut uses macOS virtual key codes and modifier bits; this is the one
// table that ties them to the keys of this desktop: the X keysym a backend grabs, and the
// Qt key a shortcut recorder sees.
namespace MacKeyCodes {

// The keysym (X11/xkb) of a stored key code; no value for codes the table does not know.
std::optional<quint32> keysym(quint16 macKeyCode);

// The stored key code for a key pressed in a Qt window. `keypad` tells the number-pad
// keys from their main-keyboard twins. No value for keys the table does not know.
std::optional<quint16> fromQtKey(int qtKey, bool keypad);

// The Qt key of a stored key code, with the keypad modifier for number-pad keys; no value
// for codes the table does not know.
std::optional<QKeyCombination> qtKey(quint16 macKeyCode);

// The stored key code of a digit or punctuation key found by its place on the keyboard:
// the xkb key code (evdev scan code + 8) that X11 and Wayland report as the native scan
// code. A shifted digit or symbol names another Qt key (Shift+1 is "!"), but the key is
// the same. No value for keys outside the digit and punctuation rows.
std::optional<quint16> fromScanCode(quint32 nativeScanCode);

// The stored modifier bits (shift 0x20000, control 0x40000, option 0x80000,
// command 0x100000) for Qt's modifiers: Alt is option and Meta (the Super key) is command.
quint64 fromQtModifiers(Qt::KeyboardModifiers modifiers);

} // namespace MacKeyCodes
