/*
 * A sound setting bound to three AppConfig member pointers: the on/off flag, the sound name, and
 * an optional repeat count. Each control writes its own field through AppState::editConfig.
 * refresh reads the fields back with signals blocked, so showing values never writes them. The
 * picker line and the repeat line are visible only while the flag is on, and updateLines decides
 * this from the config, not from the switch.
 */
#include "settings/SoundRow.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "model/SoundNames.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsRows.h"
#include "settings/SwitchButton.h"
#include "widgets/Fonts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The repeat count written as the interface language writes it ("3 次", "3×").
class RepeatSpinBox final : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Shows the count in the interface language's form, through L::alertSoundRepeatTimes.
    QString textFromValue(int value) const override { return L::alertSoundRepeatTimes(value); }
    // Reads the first run of digits, so "3×" and "3 次" both give 3. Text without digits gives 0,
    // but validate never accepts such text.
    int valueFromText(const QString& text) const override
    {
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        return digits.match(text).captured(0).toInt();
    }
    // Any text holding a digit is Acceptable. Other text is Intermediate, so the field can still
    // be edited.
    QValidator::State validate(QString& text, int&) const override
    {
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        return digits.match(text).hasMatch() ? QValidator::Acceptable : QValidator::Intermediate;
    }
};
} // namespace

SoundRow::SoundRow(AppState& state, const QString& symbol, NamedColor color, bool AppConfig::*isOn,
                   QString AppConfig::*sound, qint64 AppConfig::*repeatCount, QWidget* parent)
    : QWidget(parent), m_state(state), m_isOn(isOn), m_sound(sound), m_repeatCount(repeatCount),
      m_switchLine(SettingsRows::toggleRow(symbol, color)), m_soundLine(new QWidget(this)),
      m_picker(new QComboBox(m_soundLine)),
      m_preview(SettingsRows::symbolButton(QStringLiteral("play.circle.fill"), 16, NamedColor::green))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_switchLine);

    auto* soundLayout = new QHBoxLayout(m_soundLine);
    // The bottom gap of 6 goes on the last visible line: here when there is no repeat line,
    // otherwise on the repeat line.
    soundLayout->setContentsMargins(14, 0, 14, repeatCount ? 0 : 6);
    soundLayout->setSpacing(10);
    // Under the label column: the icon tile and the gap after it.
    soundLayout->addSpacing(24 + 10);
    // The picker's items are SoundNames::all() in order, so an item's index is its position in
    // that list; refresh relies on this.
    m_picker->addItems(SoundNames::all());
    m_picker->setObjectName(QStringLiteral("soundPicker"));
    soundLayout->addWidget(m_picker);
    m_preview->setObjectName(QStringLiteral("soundPreview"));
    // symbolButton makes the button without a parent; it now belongs to the sound line.
    m_preview->setParent(m_soundLine);
    soundLayout->addWidget(m_preview);
    soundLayout->addStretch(1);
    column->addWidget(m_soundLine);

    // Without a repeat count, m_repeatLine, m_repeatLabel and m_repeat stay null. refresh and
    // updateLines check for this.
    if (repeatCount) {
        m_repeatLine = new QWidget(this);
        auto* repeatLayout = new QHBoxLayout(m_repeatLine);
        repeatLayout->setContentsMargins(14, 0, 14, 6);
        repeatLayout->setSpacing(10);
        repeatLayout->addSpacing(24 + 10);
        m_repeatLabel = SettingsRows::secondaryLabel(Fonts::callout(), m_repeatLine);
        repeatLayout->addWidget(m_repeatLabel);
        repeatLayout->addStretch(1);
        m_repeat = new RepeatSpinBox(m_repeatLine);
        m_repeat->setObjectName(QStringLiteral("soundRepeat"));
        // The same 1 to 10 as the clamp in refresh.
        m_repeat->setRange(1, 10);
        m_repeat->setSingleStep(1);
        repeatLayout->addWidget(m_repeat);
        column->addWidget(m_repeatLine);
        // Fires on typing and on each step, and every value is written to the config at once.
        connect(m_repeat, &QSpinBox::valueChanged, this, [this](int value) {
            m_state.editConfig([this, value](AppConfig& config) { config.*m_repeatCount = value; });
        });
    }

    // The lines show or hide as soon as the flag is written.
    connect(m_switchLine->switchButton(), &SwitchButton::toggled, this, [this](bool on) {
        m_state.editConfig([this, on](AppConfig& config) { config.*m_isOn = on; });
        updateLines();
    });
    // activated fires only on a user's choice, never from setCurrentIndex, so refresh does not
    // write the name back.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QString name = m_picker->itemText(index);
        m_state.editConfig([this, name](AppConfig& config) { config.*m_sound = name; });
    });
    connect(m_preview, &QToolButton::clicked, this, &SoundRow::preview);
}

void SoundRow::refresh(const QString& label)
{
    const AppConfig& config = m_state.config();
    m_switchLine->setText(label);
    {
        // Blocked, so setChecked does not emit toggled and write the config.
        const QSignalBlocker blocker(m_switchLine->switchButton());
        m_switchLine->switchButton()->setChecked(config.*m_isOn);
    }
    {
        const QSignalBlocker blocker(m_picker);
        // A name that is none of the offered sounds shows no selection and stays stored.
        m_picker->setCurrentIndex(SoundNames::all().indexOf(config.*m_sound));
    }
    m_picker->setAccessibleName(label);
    m_preview->setAccessibleName(L::pick(QStringLiteral("试听"), QStringLiteral("Play")));
    m_preview->setToolTip(m_preview->accessibleName());
    if (m_repeat) {
        m_repeatLabel->setText(L::pick(QStringLiteral("连续播放"), QStringLiteral("Repeat")));
        m_repeat->setAccessibleName(m_repeatLabel->text());
        const QSignalBlocker blocker(m_repeat);
        // The clamp applies only to what is shown: a stored 0 shows as 1, and a stored 25 as 10.
        // Signals are blocked, so the stored value stays as it is.
        m_repeat->setValue(static_cast<int>(qBound(qint64(1), config.*m_repeatCount, qint64(10))));
        // The language may have changed: redraw the value's text.
        m_repeat->setSuffix(QString());
    }
    updateLines();
}

void SoundRow::updateLines()
{
    const bool on = m_state.config().*m_isOn;
    m_soundLine->setVisible(on);
    if (m_repeatLine)
        m_repeatLine->setVisible(on);
}

// Plays the stored sound, repeated by the stored count when the row has one. That count is not
// clamped here.
void SoundRow::preview()
{
    const AppConfig& config = m_state.config();
    // Previews sound even while the master sound switch is off.
    if (m_repeatCount)
        m_state.playSoundBurst(config.*m_sound, config.*m_repeatCount, false);
    else
        m_state.playSoundOnce(config.*m_sound);
}
