/*
 * Translates stored macOS key codes to X keysyms and Qt keys and back, and Qt modifiers to stored
 * modifier bits. One table ties each stored code to its keysym, its Qt key and a keypad flag. A
 * second table maps the xkb key codes of the digit and punctuation keys to stored codes. Every
 * lookup is a linear scan that returns the first matching row, or no value when no row matches.
 */
#include "platform/MacKeyCodes.h"

#include <X11/keysym.h>

namespace {
// One row of the key table. Number-pad rows repeat the Qt keys of the main keyboard: stored 29 and
// 82 both give Qt::Key_0.
struct Key {
    quint16 macKeyCode;
    quint32 keysym;
    int qtKey;
    // Tells those twins apart in fromQtKey(), and adds the keypad modifier in qtKey().
    bool keypad;
};

// macOS ANSI key codes; letters carry the lower-case keysym, which is what the keyboard
// map lists for the unshifted key.
const Key kKeys[] = {
    {0, XK_a, Qt::Key_A, false},
    {1, XK_s, Qt::Key_S, false},
    {2, XK_d, Qt::Key_D, false},
    {3, XK_f, Qt::Key_F, false},
    {4, XK_h, Qt::Key_H, false},
    {5, XK_g, Qt::Key_G, false},
    {6, XK_z, Qt::Key_Z, false},
    {7, XK_x, Qt::Key_X, false},
    {8, XK_c, Qt::Key_C, false},
    {9, XK_v, Qt::Key_V, false},
    {11, XK_b, Qt::Key_B, false},
    {12, XK_q, Qt::Key_Q, false},
    {13, XK_w, Qt::Key_W, false},
    {14, XK_e, Qt::Key_E, false},
    {15, XK_r, Qt::Key_R, false},
    {16, XK_y, Qt::Key_Y, false},
    {17, XK_t, Qt::Key_T, false},
    {18, XK_1, Qt::Key_1, false},
    {19, XK_2, Qt::Key_2, false},
    {20, XK_3, Qt::Key_3, false},
    {21, XK_4, Qt::Key_4, false},
    {22, XK_6, Qt::Key_6, false},
    {23, XK_5, Qt::Key_5, false},
    {24, XK_equal, Qt::Key_Equal, false},
    {25, XK_9, Qt::Key_9, false},
    {26, XK_7, Qt::Key_7, false},
    {27, XK_minus, Qt::Key_Minus, false},
    {28, XK_8, Qt::Key_8, false},
    {29, XK_0, Qt::Key_0, false},
    {30, XK_bracketright, Qt::Key_BracketRight, false},
    {31, XK_o, Qt::Key_O, false},
    {32, XK_u, Qt::Key_U, false},
    {33, XK_bracketleft, Qt::Key_BracketLeft, false},
    {34, XK_i, Qt::Key_I, false},
    {35, XK_p, Qt::Key_P, false},
    {36, XK_Return, Qt::Key_Return, false},
    {37, XK_l, Qt::Key_L, false},
    {38, XK_j, Qt::Key_J, false},
    {39, XK_apostrophe, Qt::Key_Apostrophe, false},
    {40, XK_k, Qt::Key_K, false},
    {41, XK_semicolon, Qt::Key_Semicolon, false},
    {42, XK_backslash, Qt::Key_Backslash, false},
    {43, XK_comma, Qt::Key_Comma, false},
    {44, XK_slash, Qt::Key_Slash, false},
    {45, XK_n, Qt::Key_N, false},
    {46, XK_m, Qt::Key_M, false},
    {47, XK_period, Qt::Key_Period, false},
    {48, XK_Tab, Qt::Key_Tab, false},
    {49, XK_space, Qt::Key_Space, false},
    {50, XK_grave, Qt::Key_QuoteLeft, false},
    {51, XK_BackSpace, Qt::Key_Backspace, false},
    {53, XK_Escape, Qt::Key_Escape, false},
    {65, XK_KP_Decimal, Qt::Key_Period, true},
    {67, XK_KP_Multiply, Qt::Key_Asterisk, true},
    {69, XK_KP_Add, Qt::Key_Plus, true},
    {75, XK_KP_Divide, Qt::Key_Slash, true},
    {76, XK_KP_Enter, Qt::Key_Enter, true},
    {78, XK_KP_Subtract, Qt::Key_Minus, true},
    {81, XK_KP_Equal, Qt::Key_Equal, true},
    {82, XK_KP_0, Qt::Key_0, true},
    {83, XK_KP_1, Qt::Key_1, true},
    {84, XK_KP_2, Qt::Key_2, true},
    {85, XK_KP_3, Qt::Key_3, true},
    {86, XK_KP_4, Qt::Key_4, true},
    {87, XK_KP_5, Qt::Key_5, true},
    {88, XK_KP_6, Qt::Key_6, true},
    {89, XK_KP_7, Qt::Key_7, true},
    {91, XK_KP_8, Qt::Key_8, true},
    {92, XK_KP_9, Qt::Key_9, true},
    {96, XK_F5, Qt::Key_F5, false},
    {97, XK_F6, Qt::Key_F6, false},
    {98, XK_F7, Qt::Key_F7, false},
    {99, XK_F3, Qt::Key_F3, false},
    {100, XK_F8, Qt::Key_F8, false},
    {101, XK_F9, Qt::Key_F9, false},
    {103, XK_F11, Qt::Key_F11, false},
    {105, XK_F13, Qt::Key_F13, false},
    {107, XK_F14, Qt::Key_F14, false},
    {109, XK_F10, Qt::Key_F10, false},
    {111, XK_F12, Qt::Key_F12, false},
    {113, XK_F15, Qt::Key_F15, false},
    {114, XK_Insert, Qt::Key_Insert, false},
    {115, XK_Home, Qt::Key_Home, false},
    {116, XK_Prior, Qt::Key_PageUp, false},
    {117, XK_Delete, Qt::Key_Delete, false},
    {118, XK_F4, Qt::Key_F4, false},
    {119, XK_End, Qt::Key_End, false},
    {120, XK_F2, Qt::Key_F2, false},
    {121, XK_Next, Qt::Key_PageDown, false},
    {122, XK_F1, Qt::Key_F1, false},
    {123, XK_Left, Qt::Key_Left, false},
    {124, XK_Right, Qt::Key_Right, false},
    {125, XK_Down, Qt::Key_Down, false},
    {126, XK_Up, Qt::Key_Up, false},
};

// xkb key codes of the main keyboard's digit and punctuation keys, by position.
const std::pair<quint32, quint16> kScanCodes[] = {
    {10, 18}, {11, 19}, {12, 20}, {13, 21}, {14, 23}, {15, 22}, {16, 26},
    {17, 28}, {18, 25}, {19, 29}, {20, 27}, {21, 24}, {34, 33}, {35, 30},
    {47, 41}, {48, 39}, {49, 50}, {51, 42}, {59, 43}, {60, 47}, {61, 44},
};
} // namespace

namespace MacKeyCodes {

// Stored codes that have no row, such as 10 or 52, give no value.
std::optional<quint32> keysym(quint16 macKeyCode)
{
    for (const Key& key : kKeys) {
        if (key.macKeyCode == macKeyCode)
            return key.keysym;
    }
    return std::nullopt;
}

std::optional<QKeyCombination> qtKey(quint16 macKeyCode)
{
    for (const Key& key : kKeys) {
        // Stored 76 gives Qt::Key_Enter with the keypad modifier, while stored 36 gives a plain
        // Qt::Key_Return.
        if (key.macKeyCode == macKeyCode)
            return QKeyCombination(key.keypad ? Qt::KeypadModifier : Qt::NoModifier, Qt::Key(key.qtKey));
    }
    return std::nullopt;
}

std::optional<quint16> fromQtKey(int qtKey, bool keypad)
{
    for (const Key& key : kKeys) {
        // The Qt key and the keypad flag must both match. Qt::Key_Minus gives 27 without the flag
        // and 78 with it. Qt::Key_Enter without the flag gives no value, because the table lists
        // it only on the keypad.
        if (key.qtKey == qtKey && key.keypad == keypad)
            return key.macKeyCode;
    }
    return std::nullopt;
}

// Native scan code 10 gives stored 18, which kKeys lists as the 1 key, even when Shift made the Qt
// key another symbol. Letter, function and navigation keys have no row in kScanCodes and give no
// value.
std::optional<quint16> fromScanCode(quint32 nativeScanCode)
{
    for (const auto& [scanCode, macKeyCode] : kScanCodes) {
        if (scanCode == nativeScanCode)
            return macKeyCode;
    }
    return std::nullopt;
}

// Each Qt modifier sets its own bit, so Shift+Control gives 0x20000 | 0x40000 = 0x60000. Other
// modifiers, such as the keypad flag, set no bit, and no modifiers gives 0.
quint64 fromQtModifiers(Qt::KeyboardModifiers modifiers)
{
    quint64 bits = 0;
    if (modifiers & Qt::ShiftModifier)
        bits |= 0x20000;
    if (modifiers & Qt::ControlModifier)
        bits |= 0x40000;
    if (modifiers & Qt::AltModifier)
        bits |= 0x80000;
    if (modifiers & Qt::MetaModifier)
        bits |= 0x100000;
    return bits;
}

} // namespace MacKeyCodes
