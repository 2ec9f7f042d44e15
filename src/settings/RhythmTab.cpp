/*
 * Builds the timer rhythm page: sliders for work length, break length and daily goal, a switch to
 * stop at the goal, the long-break block and the eye-care switch. Every user change writes
 * AppConfig through m_state.editConfig and then calls refresh(), which rewrites every text from
 * the config and sets each control under a QSignalBlocker, so filling the controls never comes
 * back as an edit. Sliders hold step positions, not values; Steps maps stored values to positions
 * and back. The "Duration Changed" prompt follows AppState's showRestartPrompt flag and is only
 * raised while this page is visible, with showEvent trying again.
 */
#include "settings/RhythmTab.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "settings/SettingIcon.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsServices.h"
#include "settings/SwitchButton.h"
#include "widgets/AlertAsk.h"
#include "widgets/Dialogs.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// Fixed width and right alignment keep the slider above from resizing as the value text grows or
// shrinks.
QLabel* valueLabel(int width, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = Fonts::callout();
    font.setWeight(QFont::Bold);
    label->setFont(font);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// StrongFocus lets the slider take keyboard focus both by Tab and by click.
QSlider* slider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setFocusPolicy(Qt::StrongFocus);
    return slider;
}

// Draws `role` of `widget` in the named colour of the appearance in force.
void tint(QWidget* widget, QPalette::ColorRole role, NamedColor color)
{
    QPalette colours = widget->palette();
    colours.setColor(role, Palette::current().color(color));
    widget->setPalette(colours);
}

// A caption pushed right by `leading` pixels; every caller here passes 24, the same indent as the
// long-break detail lines.
QLabel* hint(QWidget* parent, int leading)
{
    auto* label = SettingsRows::caption(parent);
    label->setContentsMargins(leading, 0, 0, 0);
    return label;
}

// Reuses the widget's opacity effect if it already has one, otherwise creates one owned by the
// widget; a widget carrying another kind of effect has it replaced. Undimming leaves the effect in
// place at full opacity. Disabling also stops the dimmed row from taking input.
void dim(QWidget* widget, bool dimmed)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(dimmed ? 0.5 : 1.0);
    widget->setEnabled(!dimmed);
}

QString minutesText(qint64 minutes)
{
    // For example 25 gives "25 min" in English.
    return QString::number(minutes) + L::pick(QStringLiteral(" 分钟"), QStringLiteral(" min"));
}

// "Restart Timer" is the first button; "Later" the second, also what closing it means.
Dialogs::Alert restartAlert()
{
    Dialogs::Alert alert;
    alert.message = L::pick(QStringLiteral("时长已变更"), QStringLiteral("Duration Changed"));
    alert.informativeText = L::pick(QStringLiteral("工作或休息时长已修改，是否按新设置重新开始计时？"),
                                    QStringLiteral("Work or break duration has been changed. Restart the "
                                                   "timer with new settings?"));
    // The order matters: the answer handler restarts the timer only for button 0.
    alert.buttons = {L::pick(QStringLiteral("重新计时"), QStringLiteral("Restart Timer")),
                     L::pick(QStringLiteral("稍后再说"), QStringLiteral("Later"))};
    return alert;
}
} // namespace

// Values at or below `lowest` give position 0; others count whole steps above `lowest`, rounding
// down and clamped to the last position. With lowest 5 and step 5, a stored 27 gives (27 - 5) / 5
// = 4, and a value far past the top gives positions().
int RhythmTab::Steps::positionOf(qint64 value) const
{
    if (value <= lowest)
        return 0;
    return static_cast<int>(qMin<qint64>((value - lowest) / step, positions()));
}

// m_dialogs may be null; the restart prompt is then never shown.
RhythmTab::RhythmTab(SettingsServices& services, QWidget* parent)
    : SettingsPage(parent), m_state(*services.state), m_dialogs(services.dialogs)
{
    QVBoxLayout* page = SettingsRows::scrollingPage(this);
    m_header = SettingsRows::sectionHeader();
    auto* card = new SettingsCard(nullptr, 14);
    card->cardLayout()->setContentsMargins(14, 14, 14, 14);
    card->cardLayout()->setSpacing(16);
    page->addWidget(SettingsRows::section(m_header, card, true));
    page->addStretch(1);

    m_work = sliderRow(QStringLiteral("deskclock.fill"), NamedColor::green, kWorkMinutes, 70,
                       &AppConfig::workMinutes);
    m_work.widget->setObjectName(QStringLiteral("workDurationRow"));
    m_break = sliderRow(QStringLiteral("cup.and.saucer.fill"), NamedColor::orange, kBreakSeconds, 90,
                        &AppConfig::breakSeconds);
    m_break.widget->setObjectName(QStringLiteral("breakDurationRow"));
    m_goal = sliderRow(QStringLiteral("target"), NamedColor::blue, kDailyGoal, 70, &AppConfig::dailyGoal);
    m_goal.widget->setObjectName(QStringLiteral("dailyGoalRow"));
    card->addToRow(m_work.widget);
    card->addToRow(m_break.widget);
    card->addToRow(m_goal.widget);

    m_autoStop = SettingsRows::toggleRow(QStringLiteral("flag.checkered"), NamedColor::blue);
    m_autoStop->rowLayout()->setContentsMargins(0, 0, 0, 0);
    m_autoStop->setObjectName(QStringLiteral("autoStopRow"));
    card->addToRow(m_autoStop);
    // Only this switch reads autoPauseOnGoal, so no refresh is needed after the write.
    connect(m_autoStop->switchButton(), &SwitchButton::toggled, this, [this](bool on) {
        m_state.editConfig([on](AppConfig& config) { config.autoPauseOnGoal = on; });
    });
    card->addDivider(0, 4);

    // Long breaks.
    auto* longBlock = new QWidget(card);
    auto* longLayout = new QVBoxLayout(longBlock);
    longLayout->setContentsMargins(0, 0, 0, 0);
    longLayout->setSpacing(4);
    m_longBreak = SettingsRows::toggleRow(QStringLiteral("cup.and.saucer.fill"), NamedColor::purple);
    m_longBreak->setObjectName(QStringLiteral("longBreakRow"));
    m_longBreak->rowLayout()->setContentsMargins(0, 0, 0, 0);
    m_longBreak->switchButton()->setTint(NamedColor::purple);
    longLayout->addWidget(m_longBreak);
    m_longBreakHint = hint(longBlock, 24);
    longLayout->addWidget(m_longBreakHint);
    // Holds the interval picker, the long-break slider and the eye-care hint; refresh shows it
    // only while long breaks are on.
    m_longBreakDetails = new QWidget(longBlock);
    auto* details = new QVBoxLayout(m_longBreakDetails);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(4);
    auto* cyclesLine = new QHBoxLayout;
    cyclesLine->setContentsMargins(24, 4, 0, 0);
    cyclesLine->setSpacing(6);
    m_every = SettingsRows::secondaryLabel(Fonts::callout(), m_longBreakDetails);
    m_cycles = new QComboBox(m_longBreakDetails);
    m_cycles->setObjectName(QStringLiteral("longBreakCycles"));
    // Each item carries its cycle count as data, which the activated handler reads instead of the
    // text.
    for (int cycles = 2; cycles <= 8; ++cycles)
        m_cycles->addItem(QString::number(cycles), cycles);
    m_cyclesUnit = SettingsRows::secondaryLabel(Fonts::callout(), m_longBreakDetails);
    m_longBreakValue = valueLabel(90, m_longBreakDetails);
    cyclesLine->addWidget(m_every);
    cyclesLine->addWidget(m_cycles);
    cyclesLine->addWidget(m_cyclesUnit);
    cyclesLine->addStretch(1);
    cyclesLine->addWidget(m_longBreakValue);
    details->addLayout(cyclesLine);
    m_longBreakSlider = slider(m_longBreakDetails);
    m_longBreakSlider->setObjectName(QStringLiteral("longBreakSlider"));
    m_longBreakSlider->setRange(0, kLongBreakSeconds.positions());
    auto* sliderLine = new QHBoxLayout;
    sliderLine->setContentsMargins(24, 0, 0, 0);
    sliderLine->addWidget(m_longBreakSlider);
    details->addLayout(sliderLine);
    m_eyeCareLongBreakHint = hint(m_longBreakDetails, 24);
    m_eyeCareLongBreakHint->setForegroundRole(QPalette::WindowText);
    details->addWidget(m_eyeCareLongBreakHint);
    longLayout->addWidget(m_longBreakDetails);
    card->addToRow(longBlock);
    connect(m_longBreak->switchButton(), &SwitchButton::toggled, this, [this](bool on) {
        m_state.editConfig([on](AppConfig& config) { config.longBreakEnabled = on; });
        // Refreshed at once so the detail block appears or disappears with the switch.
        refresh();
    });
    // activated fires only for a user's choice, not for the programmatic select in refresh.
    connect(m_cycles, &QComboBox::activated, this, [this](int index) {
        const qint64 cycles = m_cycles->itemData(index).toInt();
        m_state.editConfig([cycles](AppConfig& config) { config.longBreakInterval = cycles; });
        refresh();
    });
    // Same pattern as sliderRow, but this slider sits in the detail block with a fixed purple
    // tint.
    connect(m_longBreakSlider, &QSlider::valueChanged, this, [this](int position) {
        const qint64 seconds = kLongBreakSeconds.valueAt(position);
        m_state.editConfig([seconds](AppConfig& config) { config.longBreakSeconds = seconds; });
        refresh();
    });
    card->addDivider(0, 4);

    // Eye care.
    auto* eyeBlock = new QWidget(card);
    auto* eyeLayout = new QVBoxLayout(eyeBlock);
    eyeLayout->setContentsMargins(0, 0, 0, 0);
    eyeLayout->setSpacing(4);
    m_eyeCare = SettingsRows::toggleRow(QStringLiteral("eye"), NamedColor::cyan);
    m_eyeCare->setObjectName(QStringLiteral("eyeCareRow"));
    m_eyeCare->rowLayout()->setContentsMargins(0, 0, 0, 0);
    // The accent colour of the desktop, not the green of the other switches.
    m_eyeCare->switchButton()->setTint(NamedColor::blue);
    eyeLayout->addWidget(m_eyeCare);
    m_eyeCareHint = hint(eyeBlock, 24);
    eyeLayout->addWidget(m_eyeCareHint);
    card->addToRow(eyeBlock);
    // Eye care changes several fields together, so it gets its own handler rather than a one-field
    // write.
    connect(m_eyeCare->switchButton(), &SwitchButton::toggled, this, &RhythmTab::setEyeCare);

    // The flag can change while this page is hidden; the handler then only withdraws or waits.
    connect(&m_state, &AppState::showRestartPromptChanged, this, &RhythmTab::showRestartPromptIfRaised);
    // Fills every text and control before the page is first shown.
    refresh();
}

// `field` is a pointer to the AppConfig member this row edits; the handler captures it and `steps`
// by value, so the row needs nothing else kept for it.
RhythmTab::SliderRow RhythmTab::sliderRow(const QString& symbol, NamedColor color, Steps steps,
                                          int valueWidth, qint64 AppConfig::*field)
{
    SliderRow row;
    row.color = color;
    // Parentless until the caller hands it to the card with addToRow.
    row.widget = new QWidget;
    auto* column = new QVBoxLayout(row.widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->addWidget(new SettingIcon(symbol, color, row.widget));
    row.label = new QLabel(row.widget);
    row.label->setTextFormat(Qt::PlainText);
    row.label->setFont(Fonts::callout());
    line->addWidget(row.label);
    line->addStretch(1);
    row.value = valueLabel(valueWidth, row.widget);
    line->addWidget(row.value);
    column->addLayout(line);
    row.slider = slider(row.widget);
    row.slider->setRange(0, steps.positions());
    column->addWidget(row.slider);
    // Programmatic sets run blocked, so this hears only the user: an off-step stored
    // value is written only once the knob really moves.
    connect(row.slider, &QSlider::valueChanged, this, [this, steps, field](int position) {
        const qint64 value = steps.valueAt(position);
        m_state.editConfig([field, value](AppConfig& config) { config.*field = value; });
        refresh();
    });
    return row;
}

// Called from refresh only; the label text must already be set, because it becomes the slider's
// accessible name. The tints are reapplied on each call so the colours follow the appearance in
// force.
void RhythmTab::showSlider(const SliderRow& row, Steps steps, qint64 value, const QString& text)
{
    const QSignalBlocker blocker(row.slider);
    row.slider->setValue(steps.positionOf(value));
    row.slider->setAccessibleName(row.label->text());
    row.value->setText(text);
    tint(row.value, QPalette::WindowText, row.color);
    tint(row.slider, QPalette::Highlight, row.color);
}

void RhythmTab::refresh()
{
    // Every text comes from L::pick on each call, so calling this again brings the page in line
    // with the current language and colours.
    const AppConfig& config = m_state.config();
    m_header->setText(L::pick(QStringLiteral("计时节奏"), QStringLiteral("Timer Rhythm")));

    m_work.label->setText(L::pick(QStringLiteral("工作时长"), QStringLiteral("Work Duration")));
    showSlider(m_work, kWorkMinutes, config.workMinutes, minutesText(config.workMinutes));
    m_break.label->setText(L::pick(QStringLiteral("休息时长"), QStringLiteral("Break Duration")));
    showSlider(m_break, kBreakSeconds, config.breakSeconds,
               L::formatBreakDuration(static_cast<int>(config.breakSeconds)));
    m_goal.label->setText(L::pick(QStringLiteral("每日目标"), QStringLiteral("Daily Goal")));
    showSlider(m_goal, kDailyGoal, config.dailyGoal,
               QString::number(config.dailyGoal) + L::pick(QStringLiteral(" 次"), QStringLiteral(" times")));
    // Eye care fixes work and break lengths at 20, so those two rows are dimmed and locked while
    // it is on.
    dim(m_work.widget, config.eyeCareMode);
    dim(m_break.widget, config.eyeCareMode);

    m_autoStop->setText(
        L::pick(QStringLiteral("完成目标后自动停止"), QStringLiteral("Auto-stop When Goal Met")));
    {
        const QSignalBlocker blocker(m_autoStop->switchButton());
        m_autoStop->switchButton()->setChecked(config.autoPauseOnGoal);
    }

    m_longBreak->setText(L::pick(QStringLiteral("长休息"), QStringLiteral("Long Break")));
    {
        const QSignalBlocker blocker(m_longBreak->switchButton());
        m_longBreak->switchButton()->setChecked(config.longBreakEnabled);
    }
    m_longBreakHint->setText(
        config.eyeCareMode
            ? L::pick(
                  QStringLiteral("护眼期间每 20 分钟远眺 20 秒；每隔几轮，自动把一次远眺换成较长的身体休息"),
                  QStringLiteral("During eye care you look away 20s every 20 min; every few cycles, one "
                                 "becomes a longer body break"))
            : L::pick(QStringLiteral("连续工作多轮后，自动延长休息时间"),
                      QStringLiteral("Automatically extend break after consecutive cycles")));
    // Only the detail block hides; the switch and its hint always show.
    m_longBreakDetails->setVisible(config.longBreakEnabled);
    m_every->setText(L::pick(QStringLiteral("每"), QStringLiteral("Every")));
    m_cyclesUnit->setText(L::pick(QStringLiteral("轮"), QStringLiteral("cycles")));
    m_cycles->setAccessibleName(m_longBreak->text());
    {
        const QSignalBlocker blocker(m_cycles);
        // An interval outside the offered 2 to 8 shows no selection and stays stored.
        SettingsRows::select(m_cycles, static_cast<int>(config.longBreakInterval));
    }
    // Shared with the eye-care hint below so both show the same duration text.
    const QString longText = L::formatBreakDuration(static_cast<int>(config.longBreakSeconds));
    m_longBreakValue->setText(longText);
    tint(m_longBreakValue, QPalette::WindowText, NamedColor::purple);
    tint(m_longBreakSlider, QPalette::Highlight, NamedColor::purple);
    {
        const QSignalBlocker blocker(m_longBreakSlider);
        m_longBreakSlider->setValue(kLongBreakSeconds.positionOf(config.longBreakSeconds));
        m_longBreakSlider->setAccessibleName(m_longBreak->text());
    }
    // The eye-care work length is always 20 minutes, whatever the stored work length.
    m_eyeCareLongBreakHint->setText(
        L::eyeCareLongBreakHint(static_cast<int>(config.longBreakInterval * 20), longText));
    tint(m_eyeCareLongBreakHint, QPalette::WindowText, NamedColor::cyan);
    m_eyeCareLongBreakHint->setVisible(config.eyeCareMode);

    m_eyeCare->setText(L::pick(QStringLiteral("20-20-20 护眼模式"), QStringLiteral("20-20-20 Eye Care")));
    {
        const QSignalBlocker blocker(m_eyeCare->switchButton());
        m_eyeCare->switchButton()->setChecked(config.eyeCareMode);
    }
    m_eyeCareHint->setText(L::pick(QStringLiteral("每 20 分钟远眺 20 秒，保护视力"),
                                   QStringLiteral("Look 20 feet away for 20s every 20 min")));

    // An open prompt gets its texts again, so it follows a language change too.
    if (m_prompt)
        m_prompt->setAlert(restartAlert());
}

void RhythmTab::setEyeCare(bool on)
{
    // Already in that mode: just resync the switch, with no prompt suppression and no restart.
    if (m_state.config().eyeCareMode == on) {
        refresh();
        return;
    }
    // The lengths change by the user's own choice: no "Duration Changed" prompt for it.
    m_state.setSuppressNextRestartPrompt(true);
    if (on) {
        // The current lengths and break confirmation are saved before being overwritten, so
        // turning eye care off can put them back; the saved copies must be taken before the lines
        // that set 20 and 20.
        m_state.editConfig([](AppConfig& config) {
            config.savedWorkMinutes = config.workMinutes;
            config.savedBreakSeconds = config.breakSeconds;
            config.savedBreakConfirm = config.breakConfirm;
            config.eyeCareMode = true;
            config.workMinutes = 20;
            config.breakSeconds = 20;
            config.breakConfirm = false;
        });
    } else {
        // Restores whatever was saved when eye care was turned on.
        m_state.editConfig([](AppConfig& config) {
            config.eyeCareMode = false;
            config.workMinutes = config.savedWorkMinutes;
            config.breakSeconds = config.savedBreakSeconds;
            config.breakConfirm = config.savedBreakConfirm;
        });
    }
    // Restarting the running phase makes the new lengths apply at once rather than at the next
    // phase.
    m_state.restartCurrentPhase();
    refresh();
}

// A prompt raised while the page was hidden shows as soon as the page comes on screen.
void RhythmTab::showEvent(QShowEvent* event)
{
    SettingsPage::showEvent(event);
    showRestartPromptIfRaised();
}

void RhythmTab::showRestartPromptIfRaised()
{
    // The flag was cleared elsewhere: an open prompt is withdrawn and forgotten.
    if (!m_state.showRestartPrompt()) {
        if (m_prompt)
            m_prompt->withdraw();
        m_prompt = nullptr;
        return;
    }
    // Raised while the window was closed or another page was shown: it waits for this page.
    if (m_prompt || !isVisible() || !m_dialogs)
        return;
    // The prompt is kept in m_prompt so a second raise does not open it twice and refresh can
    // retext it.
    m_prompt = m_dialogs->ask(this, restartAlert());
    connect(m_prompt, &AlertAsk::answered, this, [this](const Dialogs::AlertAnswer& answer) {
        // Answered: a prompt raised again from here on is a new one.
        m_prompt = nullptr;
        // Clearing the flag ends the request whichever button was chosen; "Later" or closing
        // leaves the timer running as it is.
        m_state.setShowRestartPrompt(false);
        if (answer.button == 0)
            m_state.restartCurrentPhase();
    });
}
