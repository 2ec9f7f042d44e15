/*
 * Records the quick-confirm shortcut, showing the stored one as a tinted key label with a hint
 * beside it; a click toggles recording. While recording, the control is an event filter on the
 * whole application: it claims every ShortcutOverride and takes key presses sent to widgets.
 * takeKey turns the key into a code through MacKeyCodes, checks the held modifiers, and writes
 * both through AppState::editConfig before stopping. startRecording and stopRecording are the only
 * places that add and remove the filter, and each does nothing when already in that state, so the
 * destructor and hideEvent can call stopRecording freely. refresh rebuilds every text and colour
 * from the config and palette after each change of state.
 */
#include "settings/ShortcutRecorder.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "platform/MacKeyCodes.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
// Keys that only change other keys, lock keys included. They are passed over, so recording waits
// for the key pressed with them.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}
} // namespace

ShortcutRecorder::ShortcutRecorder(AppState& state, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_keys(new QLabel(this)), m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("shortcutRecorder"));
    // Lets the control be reached with Tab; paintEvent then draws the focus frame.
    setFocusPolicy(Qt::StrongFocus);
    HandCursor::apply(this);
    m_keys->setObjectName(QStringLiteral("shortcutKeys"));
    // Plain text, so the shortcut display is never read as rich text.
    m_keys->setTextFormat(Qt::PlainText);
    m_keys->setFont(Fonts::system(12, QFont::Medium));
    m_keys->setContentsMargins(8, 3, 8, 3);
    m_hint->setObjectName(QStringLiteral("shortcutHint"));
    m_hint->setTextFormat(Qt::PlainText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    row->addWidget(m_keys);
    row->addWidget(m_hint);
    // While recording, key presses never reach this button, because the filter takes them, so only
    // a mouse click stops recording this way.
    connect(this, &QAbstractButton::clicked, this, &ShortcutRecorder::toggleRecording);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // No filter may outlive the control.
    stopRecording();
}

void ShortcutRecorder::startRecording()
{
    if (m_recording)
        return;
    m_recording = true;
    m_needsModifier = false;
    // Installed on qApp, so a key pressed in any window of the program passes through eventFilter
    // first.
    qApp->installEventFilter(this);
    refresh();
    Q_EMIT recordingChanged();
}

void ShortcutRecorder::stopRecording()
{
    if (!m_recording)
        return;
    qApp->removeEventFilter(this);
    m_recording = false;
    m_needsModifier = false;
    refresh();
    Q_EMIT recordingChanged();
}

void ShortcutRecorder::toggleRecording()
{
    if (m_recording)
        stopRecording();
    else
        startRecording();
}

void ShortcutRecorder::refresh()
{
    const Palette palette = Palette::current();
    const AppConfig& config = m_state.config();
    // While recording, only the hint shows, as the prompt; the key label comes back when recording
    // stops.
    m_keys->setVisible(!m_recording);
    m_keys->setText(config.shortcutDisplay());
    // The key label's background is the primary colour at 10% opacity, and its text is the full
    // primary colour.
    m_keys->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 5px; color: %2; }")
                              .arg(Palette::withOpacity(palette.primary(), 0.1).name(QColor::HexArgb),
                                   palette.primary().name(QColor::HexArgb)));
    if (m_recording) {
        // The second prompt appears after a key came without a required modifier; %1 is filled
        // from commandModifierName().
        m_hint->setText(m_needsModifier
                            ? L::pick(QStringLiteral("请同时按住 Ctrl、Alt 或 %1…"),
                                      QStringLiteral("Hold Ctrl, Alt or %1 with the key…"))
                                  .arg(commandModifierName())
                            : L::pick(QStringLiteral("请按下按键…"), QStringLiteral("Press a key…")));
        m_hint->setFont(Fonts::system(11));
        m_hint->setStyleSheet(
            QStringLiteral("color: %1;").arg(palette.color(NamedColor::orange).name(QColor::HexArgb)));
    } else {
        m_hint->setText(L::pick(QStringLiteral("点击修改"), QStringLiteral("Click to edit")));
        m_hint->setFont(Fonts::system(10));
        m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(palette.primary(0.45).name(QColor::HexArgb)));
    }
    setAccessibleName(L::pick(QStringLiteral("快捷键"), QStringLiteral("Shortcut")));
    // The description follows whichever label is visible.
    setAccessibleDescription(m_recording ? m_hint->text() : m_keys->text());
    // The label texts change the size this control asks for.
    updateGeometry();
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so no shortcut of any window fires while a key is being recorded.
        event->accept();
        return true;
    case QEvent::KeyPress:
        // A key press reaches the window first, which hands it to its widget: take it
        // there, once.
        if (!watched->isWidgetType())
            return false;
        takeKey(*static_cast<QKeyEvent*>(event));
        // Returning true keeps the key from the focused widget as well, so nothing typed while
        // recording reaches any field.
        return true;
    default:
        // Every other event goes on as usual.
        return QAbstractButton::eventFilter(watched, event);
    }
}

void ShortcutRecorder::takeKey(const QKeyEvent& event)
{
    const int key = event.key();
    // Escape stops recording without storing anything.
    if (key == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    // A bare modifier press is ignored; the combination arrives with the next real key.
    if (isModifierKey(key))
        return;
    // The keypad flag picks the keypad's code for keys that exist both on and off the keypad.
    std::optional<quint16> code = MacKeyCodes::fromQtKey(key, event.modifiers().testFlag(Qt::KeypadModifier));
    // A shifted digit or symbol names another key ("!" for 1): take the key's place.
    if (!code)
        code = MacKeyCodes::fromScanCode(event.nativeScanCode());
    // A key with no code in either mapping is ignored, and recording goes on.
    if (!code)
        return;
    // Only the modifier bits inside AppConfig::modifierMask are kept and stored.
    const quint64 modifiers = MacKeyCodes::fromQtModifiers(event.modifiers()) & AppConfig::modifierMask;
    // For example, a plain "A" sets the flag and changes the prompt, and recording goes on.
    if (!AppConfig::isGlobalShortcutModifier(modifiers)) {
        m_needsModifier = true;
        refresh();
        return;
    }
    m_state.editConfig([&](AppConfig& config) {
        config.shortcutKeyCode = *code;
        config.shortcutModifiers = modifiers;
    });
    // Stopping runs refresh, so the key label shows the newly stored shortcut.
    stopRecording();
}

void ShortcutRecorder::paintEvent(QPaintEvent*)
{
    // The labels are child widgets and draw themselves, so this paints only the focus frame.
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ShortcutRecorder::hideEvent(QHideEvent* event)
{
    // Hiding the control, as on a tab switch, ends recording, so the application filter does not
    // keep taking keys.
    stopRecording();
    QAbstractButton::hideEvent(event);
}
