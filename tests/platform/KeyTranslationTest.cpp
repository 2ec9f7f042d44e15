/*
 * Checks the translations a recorded shortcut goes through: stored key codes to X keysyms, Qt keys
 * to stored key codes and back, and Qt modifiers to stored bits and then to an X modifier mask.
 * Each check is table-driven, with a `_data` slot listing named rows and a matching slot fetching
 * each row and calling the `MacKeyCodes` or `X11QuickConfirmHotKey` function under test. A key
 * with no translation is shown by -1 in a row and must come back as an empty optional. One case
 * also checks that the shortcut text for every code from 0 to 127 matches Qt's own native key
 * names.
 */
#include "model/AppConfig.h"
#include "platform/MacKeyCodes.h"
#include "platform/linux/X11QuickConfirmHotKey.h"

#include <QKeySequence>
#include <QTest>

#include <X11/X.h>
#include <X11/keysym.h>

class KeyTranslationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedKeyCodesBecomeKeysyms_data()
    {
        QTest::addColumn<int>("macKeyCode");
        QTest::addColumn<qint64>("keysym"); // -1: the code is not in the table
        QTest::newRow("Return (the default)") << 36 << qint64(XK_Return);
        QTest::newRow("A is 0") << 0 << qint64(XK_a);
        QTest::newRow("K") << 40 << qint64(XK_k);
        QTest::newRow("5 sits before 6") << 23 << qint64(XK_5);
        QTest::newRow("keypad Enter") << 76 << qint64(XK_KP_Enter);
        QTest::newRow("keypad 8 skips 90") << 91 << qint64(XK_KP_8);
        QTest::newRow("F1") << 122 << qint64(XK_F1);
        QTest::newRow("F4") << 118 << qint64(XK_F4);
        QTest::newRow("up arrow") << 126 << qint64(XK_Up);
        QTest::newRow("escape") << 53 << qint64(XK_Escape);
        QTest::newRow("section key (ISO only)") << 10 << qint64(-1);
        QTest::newRow("Fn") << 63 << qint64(-1);
        QTest::newRow("beyond the keyboard") << 300 << qint64(-1);
    }

    void storedKeyCodesBecomeKeysyms()
    {
        QFETCH(int, macKeyCode);
        QFETCH(qint64, keysym);
        // The cast to quint16 keeps 300 as 300, so that row tests a code beyond the table, not a
        // wrapped one.
        const std::optional<quint32> result = MacKeyCodes::keysym(static_cast<quint16>(macKeyCode));
        // With a negative expected keysym, any translation at all is a failure.
        if (keysym < 0)
            QVERIFY(!result);
        else
            QCOMPARE(result.value_or(0), quint32(keysym));
    }

    void qtKeysBecomeStoredKeyCodes_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("macKeyCode"); // -1: none
        QTest::newRow("Return") << int(Qt::Key_Return) << false << 36;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << 76;
        QTest::newRow("K") << int(Qt::Key_K) << false << 40;
        QTest::newRow("5 on the main keys") << int(Qt::Key_5) << false << 23;
        // The same Qt key gives 23 without the keypad flag and 87 with it, so the flag alone picks
        // the keypad code.
        QTest::newRow("5 on the keypad") << int(Qt::Key_5) << true << 87;
        QTest::newRow("F12") << int(Qt::Key_F12) << false << 111;
        QTest::newRow("media key") << int(Qt::Key_MediaPlay) << false << -1;
    }

    void qtKeysBecomeStoredKeyCodes()
    {
        QFETCH(int, qtKey);
        QFETCH(bool, keypad);
        QFETCH(int, macKeyCode);
        const std::optional<quint16> result = MacKeyCodes::fromQtKey(qtKey, keypad);
        // In the other branch, 9999 matches no expected code, so an empty result shows up as a
        // mismatch.
        if (macKeyCode < 0)
            QVERIFY(!result);
        else
            QCOMPARE(int(result.value_or(9999)), macKeyCode);
    }

    // Each row is checked both ways: the Qt modifiers must give the stored bits, and the stored
    // bits must give the X mask. For example, "all four" stores 0x1E0000, which is 0x100000 |
    // 0x80000 | 0x60000, the OR of the command, option and control-and-shift rows.
    void modifierBits_data()
    {
        QTest::addColumn<quint64>("stored");
        QTest::addColumn<int>("qtModifiers");
        QTest::addColumn<int>("xMask");
        QTest::newRow("none: the bare key") << quint64(0) << int(Qt::NoModifier) << 0;
        QTest::newRow("command") << quint64(0x100000) << int(Qt::MetaModifier) << int(Mod4Mask);
        QTest::newRow("option") << quint64(0x80000) << int(Qt::AltModifier) << int(Mod1Mask);
        QTest::newRow("control and shift") << quint64(0x60000) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                           << int(ControlMask | ShiftMask);
        QTest::newRow("all four") << quint64(0x1E0000)
                                  << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                         Qt::MetaModifier)
                                  << int(ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
    }

    void modifierBits()
    {
        QFETCH(quint64, stored);
        QFETCH(int, qtModifiers);
        QFETCH(int, xMask);
        QCOMPARE(MacKeyCodes::fromQtModifiers(Qt::KeyboardModifiers(qtModifiers)), stored);
        QCOMPARE(int(X11QuickConfirmHotKey::modifierMask(stored)), xMask);
    }

    // The shortcut text names every key a shortcut can be recorded with, in the words the
    // toolkit itself uses for that key on this desktop.
    void everyKnownKeyIsNamedAsTheToolkitNamesIt()
    {
        int named = 0;
        // Every code from 0 to 127 is tried. A code with no Qt key must read "?"; every other code
        // must round-trip and match Qt's name for it.
        for (int code = 0; code <= 127; ++code) {
            const auto key = MacKeyCodes::qtKey(quint16(code));
            if (!key) {
                QCOMPARE(keyCodeToString(quint16(code)), QStringLiteral("?"));
                continue;
            }
            // Round trip: the keypad flag is taken from the Qt key's own modifiers, so a keypad
            // key must map back to its keypad code and not to the main-key one.
            QCOMPARE(MacKeyCodes::fromQtKey(key->key(), key->keyboardModifiers() & Qt::KeypadModifier),
                     std::optional<quint16>(quint16(code)));
            // NativeText is Qt's platform-specific spelling of the key, which is what the shortcut
            // text must equal.
            const QString native = QKeySequence(*key).toString(QKeySequence::NativeText);
            QVERIFY2(keyCodeToString(quint16(code)) == native,
                     qPrintable(QStringLiteral("%1: %2, toolkit %3")
                                    .arg(code)
                                    .arg(keyCodeToString(quint16(code)), native)));
            ++named;
        }
        // Without this floor, a `qtKey` that returned nothing for every code would pass the loop
        // with only "?" comparisons.
        QVERIFY(named > 90);
    }

    void otherStoredBitsAreIgnored()
    {
        // Caps Lock (0x10000), numeric pad (0x200000) and Fn (0x800000) never take part.
        QCOMPARE(int(X11QuickConfirmHotKey::modifierMask(0x10000 | 0x200000 | 0x800000)), 0);
        // The Caps Lock bit next to command is dropped, leaving only the command key's Mod4Mask.
        QCOMPARE(int(X11QuickConfirmHotKey::modifierMask(0x100000 | 0x10000)), int(Mod4Mask));
        // Keypad and group-switch are Qt modifiers with no stored bit, so together they store
        // nothing.
        QCOMPARE(MacKeyCodes::fromQtModifiers(Qt::KeypadModifier | Qt::GroupSwitchModifier), quint64(0));
    }
};

QTEST_GUILESS_MAIN(KeyTranslationTest)
#include "KeyTranslationTest.moc"
