/*
 * Tests that X11QuickConfirmHotKey grabs a key code and modifier set on the X server and calls
 * back only for that exact combination, whatever the Caps Lock and Num Lock state. It must report
 * a combination another client already holds as refused, and give the grab back on unregister. A
 * second Xlib connection, m_other, types the keys through XTest and also plays the other program
 * by grabbing keys itself. Its X errors go to a temporary handler, so a failed grab can be read
 * back as an error code.
 */
#include "platform/linux/X11QuickConfirmHotKey.h"

#include <QSignalSpy>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>

namespace {
// Key codes and modifier flags in the form registerHotKey takes; the data rows pair each with the
// X keysyms that should produce it, so the two sides must agree.
constexpr quint16 kReturn = 36;
constexpr quint16 kK = 40;
constexpr quint16 kJ = 38;
constexpr quint16 kSpace = 49;
constexpr quint64 kCommand = 0x100000;
constexpr quint64 kControl = 0x40000;
constexpr quint64 kShift = 0x20000;
constexpr quint64 kOption = 0x80000;

// Written by recordError and read by otherGrabs; it lives at file scope because an Xlib error
// handler is a plain function with no user data.
int s_lastError = 0;
// Put in place of Xlib's default handler, which would end the process on the error a refused grab
// raises; it only records the code.
int recordError(Display*, XErrorEvent* event)
{
    s_lastError = event->error_code;
    return 0;
}
} // namespace

// Key presses come from XTest on the test's own connection, like a user's; another
// program holding a combination is that same connection grabbing it first.
class X11QuickConfirmHotKeyTest : public QObject {
    Q_OBJECT

private:
    Display* m_other = nullptr;

    // Modifiers go down in order, then the key is pressed and released, then the modifiers come up
    // in the same order. The closing XSync makes sure the server has every event before the test
    // starts waiting for the callback.
    void type(std::initializer_list<KeySym> modifiers, KeySym key)
    {
        for (KeySym modifier : modifiers)
            XTestFakeKeyEvent(m_other, XKeysymToKeycode(m_other, modifier), True, CurrentTime);
        XTestFakeKeyEvent(m_other, XKeysymToKeycode(m_other, key), True, CurrentTime);
        XTestFakeKeyEvent(m_other, XKeysymToKeycode(m_other, key), False, CurrentTime);
        for (KeySym modifier : modifiers)
            XTestFakeKeyEvent(m_other, XKeysymToKeycode(m_other, modifier), False, CurrentTime);
        XSync(m_other, False);
    }

    // One press and release with nothing held flips the lock, so calling it twice puts the lock
    // back as it was.
    void toggle(KeySym lockKey) { type({}, lockKey); }

    // Grabs a combination on the other connection; the X error code (0: it worked).
    int otherGrabs(KeySym key, unsigned int modifiers)
    {
        // Cleared first, so a code left over from an earlier call cannot be read as this grab
        // failing.
        s_lastError = 0;
        XErrorHandler previous = XSetErrorHandler(recordError);
        XGrabKey(m_other, XKeysymToKeycode(m_other, key), modifiers, DefaultRootWindow(m_other), True,
                 GrabModeAsync, GrabModeAsync);
        // Grab errors come back asynchronously; XSync waits for the server's reply, so any error
        // has passed through recordError before the previous handler is restored.
        XSync(m_other, False);
        XSetErrorHandler(previous);
        return s_lastError;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_other = XOpenDisplay(nullptr);
        QVERIFY(m_other);
    }

    void cleanupTestCase() { XCloseDisplay(m_other); }

    void theCombinationFires_data()
    {
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<quint64>("modifiers");
        QTest::addColumn<QList<quint64>>("pressed"); // X keysyms: modifiers first, the key last
        QTest::newRow("command Return (the default)")
            << int(kReturn) << kCommand << QList<quint64>{XK_Super_L, XK_Return};
        QTest::newRow("control shift K")
            << int(kK) << (kControl | kShift) << QList<quint64>{XK_Control_L, XK_Shift_L, XK_k};
        QTest::newRow("option J") << int(kJ) << kOption << QList<quint64>{XK_Alt_L, XK_j};
        QTest::newRow("bare Space") << int(kSpace) << quint64(0) << QList<quint64>{XK_space};
    }

    void theCombinationFires()
    {
        QFETCH(int, keyCode);
        QFETCH(quint64, modifiers);
        QFETCH(QList<quint64>, pressed);
        auto hotKey = X11QuickConfirmHotKey::create();
        QVERIFY(hotKey);
        int fired = 0;
        hotKey->registerHotKey(static_cast<quint16>(keyCode), modifiers, [&] { ++fired; });
        QCOMPARE(hotKey->status(), HotKeyStatus::registered);

        // Modifiers from the data row are held by hand around the key, because pressed holds
        // keysyms as quint64 and cannot be handed to type as an initializer_list.
        std::initializer_list<KeySym> none{};
        const KeySym key = pressed.takeLast();
        // With no modifier, as for bare Space, the key is typed alone. Otherwise every modifier is
        // held down before the key and released after it.
        if (pressed.isEmpty()) {
            type(none, key);
        } else {
            for (quint64 modifier : pressed)
                XTestFakeKeyEvent(m_other, XKeysymToKeycode(m_other, modifier), True, CurrentTime);
            type(none, key);
            for (quint64 modifier : pressed)
                XTestFakeKeyEvent(m_other, XKeysymToKeycode(m_other, modifier), False, CurrentTime);
            // type has already synced, but the modifier releases sent after it still have to reach
            // the server.
            XSync(m_other, False);
        }
        // Polled with the event loop running, because the callback is not expected to have fired
        // by the time the keys are sent.
        QTRY_COMPARE(fired, 1);
    }

    void otherKeysDoNotFire()
    {
        auto hotKey = X11QuickConfirmHotKey::create();
        int fired = 0;
        hotKey->registerHotKey(kK, kControl, [&] { ++fired; });
        type({}, XK_k);                         // the key alone
        type({XK_Control_L}, XK_j);             // another key
        type({XK_Control_L, XK_Shift_L}, XK_k); // one modifier too many
        type({XK_Alt_L}, XK_k);                 // the wrong modifier
        type({XK_Control_L}, XK_k);             // the combination: seen only after all the above
        // All five presses share one connection. fired reaching exactly 1 therefore shows that
        // none of the four earlier presses counted.
        QTRY_COMPARE(fired, 1);
        // One more pass of the event loop catches an extra call that arrives just after
        // QTRY_COMPARE stopped waiting.
        QCoreApplication::processEvents();
        QCOMPARE(fired, 1);
    }

    void locksDoNotGetInTheWay_data()
    {
        QTest::addColumn<quint64>("lockKey");
        QTest::newRow("Caps Lock") << quint64(XK_Caps_Lock);
        QTest::newRow("Num Lock") << quint64(XK_Num_Lock);
    }

    void locksDoNotGetInTheWay()
    {
        QFETCH(quint64, lockKey);
        auto hotKey = X11QuickConfirmHotKey::create();
        int fired = 0;
        hotKey->registerHotKey(kK, kControl, [&] { ++fired; });
        // The combination is typed while the lock is on, which adds a lock modifier to the key
        // event; the second toggle switches it off so later tests start without it.
        toggle(lockKey);
        type({XK_Control_L}, XK_k);
        toggle(lockKey);
        QTRY_COMPARE(fired, 1);
    }

    void aCombinationHeldByAnotherProgramIsReported()
    {
        // The other connection takes Control+K on the root window first; that grab must succeed
        // for the refusal below to mean anything.
        QCOMPARE(otherGrabs(XK_k, ControlMask), 0);
        auto hotKey = X11QuickConfirmHotKey::create();
        QSignalSpy statuses(hotKey.get(), &QuickConfirmHotKey::statusChanged);
        hotKey->registerHotKey(kK, kControl, [] {});
        QCOMPARE(hotKey->status(), HotKeyStatus::refused);
        QCOMPARE(statuses.count(), 1);

        // The program goes on; once the other lets go, registering again works.
        XUngrabKey(m_other, XKeysymToKeycode(m_other, XK_k), ControlMask, DefaultRootWindow(m_other));
        // Synced, so the release has reached the server before this program grabs again.
        XSync(m_other, False);
        int fired = 0;
        // The same object registers again with a new callback, after its earlier attempt was
        // refused.
        hotKey->registerHotKey(kK, kControl, [&] { ++fired; });
        QCOMPARE(hotKey->status(), HotKeyStatus::registered);
        type({XK_Control_L}, XK_k);
        QTRY_COMPARE(fired, 1);
    }

    void unregisterGivesTheCombinationBack()
    {
        auto hotKey = X11QuickConfirmHotKey::create();
        hotKey->registerHotKey(kK, kControl, [] {});
        // While our grab is held, another client's grab of the same combination fails, which is
        // how the test sees our grab from outside.
        QVERIFY(otherGrabs(XK_k, ControlMask) != 0); // held by us
        hotKey->unregister();
        // Zero after unregister means the server has released the combination.
        QCOMPARE(otherGrabs(XK_k, ControlMask), 0);
        // The other connection lets go in turn, so later tests can grab Control+K.
        XUngrabKey(m_other, XKeysymToKeycode(m_other, XK_k), ControlMask, DefaultRootWindow(m_other));
        XSync(m_other, False);
    }

    void aKeyCodeWithoutAKeyIsRefused()
    {
        auto hotKey = X11QuickConfirmHotKey::create();
        hotKey->registerHotKey(10, kCommand, [] {}); // the ISO section key: not in the table
        QCOMPARE(hotKey->status(), HotKeyStatus::refused);
    }
};

QTEST_MAIN(X11QuickConfirmHotKeyTest)
#include "X11QuickConfirmHotKeyTest.moc"
