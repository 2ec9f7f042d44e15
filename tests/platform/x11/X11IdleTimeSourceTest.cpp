#include "platform/linux/X11IdleTimeSource.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Input is synthesised with XTest on a connection of the test's own, as a user at the
// keyboard would produce it.
class X11IdleTimeSourceTest : public QObject {
    Q_OBJECT

private:
    Display* m_input = nullptr;
    std::unique_ptr<X11IdleTimeSource> m_source;
    int m_x = 100;

    void movePointer()
    {
        m_x = m_x == 100 ? 200 : 100;
        XTestFakeMotionEvent(m_input, -1, m_x, 150, CurrentTime);
        XSync(m_input, False);
    }

    void pressKey(KeySym keysym)
    {
        const KeyCode code = XKeysymToKeycode(m_input, keysym);
        XTestFakeKeyEvent(m_input, code, True, CurrentTime);
        XTestFakeKeyEvent(m_input, code, False, CurrentTime);
        XSync(m_input, False);
    }

    // Waits until neither kind of input happened for a while.
    void waitIdle(double seconds)
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_source->secondsSinceLastMouseMove().value_or(0) >= seconds &&
                                     m_source->secondsSinceLastKeyPress().value_or(0) >= seconds,
                                 5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_input = XOpenDisplay(nullptr);
        QVERIFY(m_input);
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        QVERIFY(XTestQueryExtension(m_input, &event, &error, &major, &minor));
        m_source = X11IdleTimeSource::open();
        QVERIFY(m_source);
        QVERIFY(m_source->tellsInputKindsApart());
        m_source->startWatching();
    }

    void cleanupTestCase()
    {
        m_source.reset();
        XCloseDisplay(m_input);
    }

    void idleTimeGrowsWithoutInput()
    {
        movePointer();
        pressKey(XK_Shift_L);
        QTRY_VERIFY(m_source->secondsSinceLastMouseMove().value_or(99) < 0.5);
        const double before = *m_source->secondsSinceLastKeyPress();
        QTest::qWait(700);
        const double after = *m_source->secondsSinceLastKeyPress();
        QVERIFY2(after >= before + 0.6, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QVERIFY(*m_source->secondsSinceLastMouseMove() >= 0.6);
    }

    void aPointerMoveResetsOnlyTheMouse()
    {
        waitIdle(1.0);
        movePointer();
        QTRY_VERIFY(m_source->secondsSinceLastMouseMove().value_or(99) < 0.5);
        QVERIFY(m_source->secondsSinceLastKeyPress().value_or(0) >= 1.0);
    }

    void aKeyPressResetsOnlyTheKeyboard()
    {
        waitIdle(1.0);
        pressKey(XK_Shift_L);
        QTRY_VERIFY(m_source->secondsSinceLastKeyPress().value_or(99) < 0.5);
        QVERIFY(m_source->secondsSinceLastMouseMove().value_or(0) >= 1.0);
    }

    void clicksAndScrollingAreNoMove_data()
    {
        QTest::addColumn<unsigned int>("button");
        QTest::newRow("left click") << 1u;
        QTest::newRow("wheel") << 4u;
    }

    void clicksAndScrollingAreNoMove()
    {
        QFETCH(unsigned int, button);
        waitIdle(1.0);
        XTestFakeButtonEvent(m_input, button, True, CurrentTime);
        XTestFakeButtonEvent(m_input, button, False, CurrentTime);
        XSync(m_input, False);
        // A key press after the click: once it shows, the click has been read too.
        pressKey(XK_Shift_L);
        QTRY_VERIFY(m_source->secondsSinceLastKeyPress().value_or(99) < 0.5);
        QVERIFY(m_source->secondsSinceLastMouseMove().value_or(0) >= 1.0);
    }

    // Outside a break no raw input reaches us: only the screen saver's figure for any
    // input is left, so a key press reads as a pointer move too.
    void withoutWatchingOnlyAnyInputIsKnown()
    {
        waitIdle(1.0);
        m_source->stopWatching();
        QVERIFY(!m_source->isWatching());
        pressKey(XK_Shift_L);
        QTRY_VERIFY(m_source->secondsSinceLastMouseMove().value_or(99) < 0.5);
        m_source->startWatching();
        QVERIFY(m_source->isWatching());
        QVERIFY(m_source->secondsSinceLastMouseMove().value_or(99) < 1.0);
    }
};

QTEST_GUILESS_MAIN(X11IdleTimeSourceTest)
#include "X11IdleTimeSourceTest.moc"
