/*
 * Tests that ShortcutRecorder, once started by a click or by startRecording, takes the key presses
 * sent to another focused widget and stores a combination in the AppState config only when Ctrl,
 * Alt or Super is held. RecorderWorld builds a shown window with a focused line edit beside the
 * recorder, and press sends events straight to that field, so the recorder has to catch them
 * without having focus. The tests check which presses are stored, which cancel and which keep it
 * waiting. They also check that configChanged fires once per stored combination, that window
 * shortcuts stay silent while recording, and that deleting or hiding the recorder lets keys reach
 * the field again.
 */
#include "settings/ShortcutRecorder.h"
#include "../engine/support/EngineWorld.h"
#include "model/L.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A window with a text field beside the recorder, on a running program.
struct RecorderWorld {
    // launch gives the running program's state, which the recorder reads and writes.
    RecorderWorld()
    {
        state = &world.launch();
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        recorder = new ShortcutRecorder(*state, &window);
        layout->addWidget(field);
        layout->addWidget(recorder);
        window.show();
        // Focus stays on the field, so any press the recorder stores must have been intercepted on
        // its way there.
        field->setFocus();
    }

    // A key pressed in the text field, as the desktop reports it.
    void press(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0, const QString& text = {})
    {
        // The scan code carries the key's place on the keyboard; passing text lets a test see
        // whether the field received the press.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text);
        QApplication::sendEvent(field, &event);
    }

    // Both helpers require child labels with exactly these object names; a renamed label makes
    // findChild return null.
    QString hint() const { return recorder->findChild<QLabel*>(QStringLiteral("shortcutHint"))->text(); }
    QString keys() const { return recorder->findChild<QLabel*>(QStringLiteral("shortcutKeys"))->text(); }

    // Declared before window, so the window and its recorder are destroyed before the world that
    // launched the state.
    EngineWorld world;
    AppState* state = nullptr;
    QWidget window;
    QLineEdit* field = nullptr;
    ShortcutRecorder* recorder = nullptr;
};
} // namespace

class ShortcutRecorderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test so the hint texts compared below are the English ones.
    void init() { L::lang = AppLanguage::en; }

    // stored says whether a combination is committed, keyCode and storedModifiers are what the
    // config must hold afterwards, and recording says whether the recorder is still waiting.
    void keysPressedWhileRecording_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<quint16>("keyCode");
        QTest::addColumn<quint64>("storedModifiers");
        QTest::addColumn<bool>("recording");

        const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Super+K") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::MetaModifier) << 45u << true
                                 << quint16(40) << quint64(0x100000) << false;
        QTest::newRow("Ctrl+Alt+Shift+Super+F5")
            << int(Qt::Key_F5)
            << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier |
                                     Qt::MetaModifier)
            << 71u << true << quint16(96) << quint64(0x1E0000) << false;
        // Qt reports the shifted symbol here, yet a key code is expected, so the stored value
        // cannot come from the symbol alone.
        QTest::newRow("Ctrl+Shift+1 by the key's place")
            << int(Qt::Key_Exclam) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << 10u
            << true << quint16(18) << quint64(0x60000) << false;
        QTest::newRow("Alt+Shift+/ by the key's place")
            << int(Qt::Key_Question) << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier) << 61u
            << true << quint16(44) << quint64(0xA0000) << false;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier) << 104u
            << true << quint16(76) << quint64(0x40000) << false;
        // Rows that store nothing expect 36 and 0x100000, the values the launched program already
        // holds, as secondClickStopsWithoutStoring also shows.
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << 9u << false
                                        << quint16(36) << quint64(0x100000) << false;
        QTest::newRow("Ctrl+Escape cancels too")
            << int(Qt::Key_Escape) << ctrl << 9u << false << quint16(36) << quint64(0x100000) << false;
        // No Ctrl, Alt or Super, a lone modifier, or a key with no stored code: the config stays
        // put and recording continues.
        QTest::newRow("bare key keeps recording") << int(Qt::Key_K) << Qt::KeyboardModifiers() << 45u << false
                                                  << quint16(36) << quint64(0x100000) << true;
        QTest::newRow("Shift alone keeps recording")
            << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 45u << false << quint16(36)
            << quint64(0x100000) << true;
        QTest::newRow("Caps Lock keeps recording") << int(Qt::Key_CapsLock) << Qt::KeyboardModifiers() << 66u
                                                   << false << quint16(36) << quint64(0x100000) << true;
        QTest::newRow("Ctrl held alone keeps recording")
            << int(Qt::Key_Control) << ctrl << 37u << false << quint16(36) << quint64(0x100000) << true;
        QTest::newRow("unknown key keeps recording")
            << int(Qt::Key_Print) << ctrl << 107u << false << quint16(36) << quint64(0x100000) << true;
    }

    void keysPressedWhileRecording()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(quint32, scanCode);
        QFETCH(bool, stored);
        QFETCH(quint16, keyCode);
        QFETCH(quint64, storedModifiers);
        QFETCH(bool, recording);
        RecorderWorld r;
        QSignalSpy configChanges(r.state, &AppState::configChanged);

        // A left click on the control starts recording and shows the prompt hint.
        QTest::mouseClick(r.recorder, Qt::LeftButton);
        QVERIFY(r.recorder->isRecording());
        QCOMPARE(r.hint(), QStringLiteral("Press a key…"));
        r.press(key, modifiers, scanCode, QStringLiteral("k"));

        QCOMPARE(r.recorder->isRecording(), recording);
        QCOMPARE(r.state->config().shortcutKeyCode, keyCode);
        QCOMPARE(r.state->config().shortcutModifiers, storedModifiers);
        // configChanged is emitted exactly once for a stored combination and never for a cancel or
        // an ignored press.
        QCOMPARE(configChanges.size(), stored ? 1 : 0);
        // The press is taken: it never reaches the focused field.
        QVERIFY(r.field->text().isEmpty());
        // Once recording has ended, by storing or by Escape, the hint goes back to the idle text.
        if (!recording)
            QCOMPARE(r.hint(), QStringLiteral("Click to edit"));
    }

    void aKeyWithoutCtrlAltOrSuperSaysWhatIsMissing_data()
    {
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<QString>("hint");
        QTest::newRow("GNOME") << QByteArray("GNOME")
                               << QStringLiteral("Hold Ctrl, Alt or Super with the key…");
        QTest::newRow("KDE") << QByteArray("KDE") << QStringLiteral("Hold Ctrl, Alt or Meta with the key…");
    }

    void aKeyWithoutCtrlAltOrSuperSaysWhatIsMissing()
    {
        QFETCH(QByteArray, desktop);
        QFETCH(QString, hint);
        // The desktop name picks Super or Meta in the hint.
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        RecorderWorld r;
        r.recorder->startRecording();
        r.press(Qt::Key_K, Qt::ShiftModifier, 45, QStringLiteral("K"));
        const QString shown = r.hint();
        // Unset before comparing, because a failed QCOMPARE returns and would leave the variable
        // set for later tests.
        qunsetenv("XDG_CURRENT_DESKTOP");
        QCOMPARE(shown, hint);
        // Adding Ctrl to the same key is then accepted, showing the hint did not end recording.
        r.press(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, 45);
        QCOMPARE(r.state->config().shortcutModifiers, quint64(0x60000));
        QCOMPARE(r.keys(), QStringLiteral("Ctrl+Shift+K"));
    }

    void secondClickStopsWithoutStoring()
    {
        RecorderWorld r;
        QTest::mouseClick(r.recorder, Qt::LeftButton);
        // The second click toggles recording off, so the later Ctrl+K is not stored.
        QTest::mouseClick(r.recorder, Qt::LeftButton);
        QVERIFY(!r.recorder->isRecording());
        r.press(Qt::Key_K, Qt::ControlModifier, 45, QStringLiteral("k"));
        QCOMPARE(r.state->config().shortcutKeyCode, quint16(36));
    }

    void noShortcutOfTheWindowFiresWhileRecording()
    {
        RecorderWorld r;
        int fired = 0;
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), &r.window);
        connect(shortcut, &QShortcut::activated, this, [&] { ++fired; });
        // A window shortcut fires only in an active window; the first click proves it fires
        // normally, so an unchanged count later is the recorder's doing.
        QVERIFY(QTest::qWaitForWindowActive(&r.window));
        QTest::keyClick(r.field, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired, 1);

        r.recorder->startRecording();
        QTest::keyClick(r.field, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired, 1);
        // The recorder stored the press instead of letting the shortcut take it.
        QCOMPARE(r.state->config().shortcutKeyCode, quint16(40));
        QCOMPARE(r.state->config().shortcutModifiers, quint64(0x40000));
    }

    void noFilterOutlivesTheControl()
    {
        RecorderWorld r;
        r.recorder->startRecording();
        // Deleting while recording must remove whatever intercepts the field's keys: afterwards
        // nothing is stored and typed text arrives.
        delete r.recorder;
        r.press(Qt::Key_K, Qt::ControlModifier, 45);
        QCOMPARE(r.state->config().shortcutKeyCode, quint16(36));
        r.press(Qt::Key_K, Qt::NoModifier, 45, QStringLiteral("k"));
        QCOMPARE(r.field->text(), QStringLiteral("k"));
    }

    void hidingTheControlStopsRecording()
    {
        RecorderWorld r;
        r.recorder->startRecording();
        // Hiding ends recording and hands keys back to the field.
        r.recorder->hide();
        QVERIFY(!r.recorder->isRecording());
        r.press(Qt::Key_K, Qt::NoModifier, 45, QStringLiteral("k"));
        QCOMPARE(r.field->text(), QStringLiteral("k"));
    }
};

// QTEST_MAIN builds the QApplication the widgets and key events require.
QTEST_MAIN(ShortcutRecorderTest)
#include "ShortcutRecorderTest.moc"
