/*
 * The Break settings page lays out one card: the break position with a Preview button, the screen
 * target with a picker for one specific screen, the confirmation switch, and the
 * activity-detection sound with a caption about missing idle time. Each picker handler writes the
 * choice through m_state.editConfig and then calls refresh(). refresh() rebuilds every row's text,
 * options and selection from the current config, filling pickers under QSignalBlocker so the
 * rebuild sends no picker signals. The screen list comes from m_screens, which is connectedScreens
 * unless setScreenSource replaces it. storeFirstScreenIfNeeded gives the "specific" target a
 * concrete screen identifier when none is stored.
 */
#include "settings/BreakTab.h"

#include "breakui/ScreenIdentity.h"
#include "engine/AppState.h"
#include "model/L.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsServices.h"
#include "settings/SoundRow.h"
#include "settings/SwitchButton.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

BreakTab::ScreenOptions BreakTab::buildScreenOptions(const QList<Screen>& screens,
                                                     const std::optional<QString>& storedId)
{
    // Options keep the order of `screens`. `connected` records whether the stored identifier
    // matches one of them. An empty uuid never matches, so a screen whose identifier can't be read
    // is listed but is never taken as the stored one.
    ScreenOptions result;
    bool connected = false;
    for (const Screen& screen : screens) {
        result.options.append({screenDisplayName(screen.name), screen.uuid});
        connected = connected || (storedId && !screen.uuid.isEmpty() && screen.uuid == *storedId);
    }
    // A remembered screen stays listed, and selected, while it is unplugged.
    if (storedId && !connected)
        result.options.append({L::displayTargetDisconnected(storedId->left(8)), *storedId});
    // The stored identifier is chosen even while its screen is unplugged, so it matches the extra
    // option appended above. Example: screens "a" and "b" with "z" stored give options a, b and a
    // disconnected entry built from the first eight characters of "z", with selection "z". With
    // nothing stored, the first screen's uuid is chosen, which may be empty. With neither, the
    // selection stays empty.
    if (storedId)
        result.selection = *storedId;
    else if (!screens.isEmpty())
        result.selection = screens.first().uuid;
    return result;
}

QString BreakTab::screenDisplayName(const QString& reportedName)
{
    // Trimming first means a name made only of spaces counts as no name and gets the fallback
    // text.
    const QString name = reportedName.trimmed();
    return name.isEmpty() ? L::pick(QStringLiteral("未知显示器"), QStringLiteral("Unknown display")) : name;
}

// Each screen is named by manufacturer and model, falling back to the platform's screen name. Its
// identifier comes from ScreenIdentity::stableUUID.
QList<BreakTab::Screen> BreakTab::connectedScreens()
{
    QList<Screen> screens;
    QList<QScreen*> all = QGuiApplication::screens();
    // The primary screen first, as the desktop's main display.
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // Removing and then prepending puts the primary screen at the front exactly once.
        // storeFirstScreenIfNeeded later takes the first entry.
        all.removeAll(primary);
        all.prepend(primary);
    }
    for (const QScreen* screen : std::as_const(all)) {
        // The trim drops the joining space when either part is empty. An empty manufacturer with
        // model "X" gives "X"; both empty give an empty string, so the platform name is used
        // instead.
        const QString model = (screen->manufacturer() + QLatin1Char(' ') + screen->model()).trimmed();
        screens.append({model.isEmpty() ? screen->name() : model, ScreenIdentity::stableUUID(screen)});
    }
    return screens;
}

// m_state binds to *services.state, so that pointer must be set. m_idleTimeMissing may be an empty
// function; refresh checks it before calling.
BreakTab::BreakTab(SettingsServices& services, QWidget* parent)
    : SettingsPage(parent), m_state(*services.state), m_idleTimeMissing(services.idleTimeMissing)
{
    QVBoxLayout* page = SettingsRows::scrollingPage(this);
    m_header = SettingsRows::sectionHeader();
    auto* card = new SettingsCard;
    page->addWidget(SettingsRows::section(m_header, card, true));
    // The stretch after the section keeps the card at the top of the scrolling page.
    page->addStretch(1);

    // Where the break shows, with its preview.
    m_positionPicker = new QComboBox;
    m_positionPicker->setObjectName(QStringLiteral("breakPosition"));
    m_position = SettingsRows::pickerRow(QStringLiteral("rectangle.inset.filled"), NamedColor::orange,
                                         m_positionPicker);
    m_preview = SettingsRows::linkButton(m_position);
    m_preview->setObjectName(QStringLiteral("breakPreview"));
    m_position->addTrailing(m_preview);
    card->addRow(m_position);
    // Item data holds the position's raw value string. A value fromRawValue can't parse is ignored
    // rather than written. The refresh afterwards shows or hides the target row for the new
    // position.
    connect(m_positionPicker, &QComboBox::activated, this, [this](int index) {
        const auto position = BreakPositions::fromRawValue(m_positionPicker->itemData(index).toString());
        if (!position)
            return;
        m_state.editConfig([position](AppConfig& config) { config.breakPosition = *position; });
        refresh();
    });
    // The preview uses the stored position, which the picker handler has already written.
    connect(m_preview, &QToolButton::clicked, this,
            [this] { m_state.preview(m_state.config().breakPosition); });
    // The preview replaces whatever break surface shows, so it is offered only while
    // working or paused.
    connect(&m_state, &AppState::phaseChanged, this, &BreakTab::refresh);
    // An off-work summary also disables Preview, so its changes refresh the page too.
    connect(&m_state, &AppState::offWorkSummaryChanged, this, &BreakTab::refresh);

    // Which screens.
    m_targetRow = new QWidget;
    // The target block stacks two lines: the target picker and, under it, the specific-screen
    // picker. refresh() shows the second line only for the "specific" target.
    auto* target = new QVBoxLayout(m_targetRow);
    target->setContentsMargins(0, 0, 0, 0);
    target->setSpacing(0);
    m_targetPicker = new QComboBox;
    m_targetPicker->setObjectName(QStringLiteral("displayTarget"));
    m_targetLine = SettingsRows::pickerRow(QStringLiteral("display.2"), NamedColor::blue, m_targetPicker);
    m_targetLine->rowLayout()->setContentsMargins(14, 6, 14, 6);
    target->addWidget(m_targetLine);
    m_screenLine = new QWidget(m_targetRow);
    auto* screenLine = new QHBoxLayout(m_screenLine);
    screenLine->setContentsMargins(14, 0, 14, 6);
    screenLine->setSpacing(10);
    screenLine->addStretch(1);
    m_screenPicker = new QComboBox(m_screenLine);
    m_screenPicker->setObjectName(QStringLiteral("specificDisplay"));
    screenLine->addWidget(m_screenPicker);
    target->addWidget(m_screenLine);
    card->addRow(m_targetRow);
    // The order matters. storeFirstScreenIfNeeded reads the target just written, and fills in the
    // first screen only when it is "specific" and no identifier is stored yet.
    connect(m_targetPicker, &QComboBox::activated, this, [this](int index) {
        const auto chosen = BreakDisplayTargets::fromRawValue(m_targetPicker->itemData(index).toString());
        if (!chosen)
            return;
        m_state.editConfig([chosen](AppConfig& config) { config.breakDisplayTarget = *chosen; });
        storeFirstScreenIfNeeded();
        refresh();
    });
    connect(m_screenPicker, &QComboBox::activated, this, [this](int index) {
        // An empty tag comes from a screen whose identifier can't be read. It clears the stored
        // identifier instead of storing an empty string.
        const QString tag = m_screenPicker->itemData(index).toString();
        m_state.editConfig([tag](AppConfig& config) {
            if (tag.isEmpty())
                config.breakDisplaySpecificUUID.reset();
            else
                config.breakDisplaySpecificUUID = tag;
        });
        refresh();
    });

    m_confirm = SettingsRows::toggleRow(QStringLiteral("hand.raised.fill"), NamedColor::green);
    m_confirm->setObjectName(QStringLiteral("breakConfirmRow"));
    // The opacity effect belongs to the row. refresh() casts graphicsEffect() back to
    // QGraphicsOpacityEffect, so this effect must not be replaced by another type.
    m_confirm->setGraphicsEffect(new QGraphicsOpacityEffect(m_confirm));
    card->addRow(m_confirm);
    // The switch writes only breakConfirm. Its own checked state already shows the change, so no
    // refresh follows.
    connect(m_confirm->switchButton(), &SwitchButton::toggled, this,
            [this](bool on) { m_state.editConfig([on](AppConfig& config) { config.breakConfirm = on; }); });

    // SoundRow gets pointers to the two config members it reads and writes.
    m_detectSound = new SoundRow(m_state, QStringLiteral("ear.fill"), NamedColor::teal,
                                 &AppConfig::breakDetectSound, &AppConfig::breakDetectSoundName);
    card->addRow(m_detectSound);
    m_idleMissing = SettingsRows::caption();
    m_idleMissing->setObjectName(QStringLiteral("idleTimeMissing"));
    m_idleMissing->setContentsMargins(48, 0, 14, 6);
    // The idle-time caption is added after the sound row; refresh() decides its visibility and
    // text.
    card->addToRow(m_idleMissing);

    // The constructor leaves all texts and picker options empty; this first refresh fills them.
    refresh();
}

// Replacing the source refreshes at once, so the screen picker lists the new screens.
void BreakTab::setScreenSource(std::function<QList<Screen>()> source)
{
    m_screens = std::move(source);
    refresh();
}

// This does nothing unless the target is "specific" and no identifier is stored. It then stores
// the first screen's uuid, which is the primary screen with the default source. An empty list or
// an empty first uuid leaves the identifier unset.
void BreakTab::storeFirstScreenIfNeeded()
{
    const AppConfig& config = m_state.config();
    if (config.breakDisplayTarget != BreakDisplayTarget::specific || config.breakDisplaySpecificUUID)
        return;
    const QList<Screen> screens = m_screens();
    if (screens.isEmpty() || screens.first().uuid.isEmpty())
        return;
    const QString first = screens.first().uuid;
    m_state.editConfig([first](AppConfig& config) { config.breakDisplaySpecificUUID = first; });
}

// A full rebuild from the config that is safe to repeat. Constructor, picker handlers, phase and
// summary changes and setScreenSource all call it.
void BreakTab::refresh()
{
    const AppConfig& config = m_state.config();
    m_header->setText(L::pick(QStringLiteral("休息窗口"), QStringLiteral("Break Window")));

    m_position->setText(m_header->text());
    m_positionPicker->setAccessibleName(m_header->text());
    {
        const QSignalBlocker blocker(m_positionPicker);
        SettingsRows::setOptions(m_positionPicker, SettingsRows::breakPositionOptions());
        SettingsRows::select(m_positionPicker, BreakPositions::rawValue(config.breakPosition));
    }
    m_preview->setText(L::pick(QStringLiteral("预览"), QStringLiteral("Preview")));
    // Preview is enabled only while the phase is working or paused and no off-work summary is
    // showing.
    m_preview->setEnabled((m_state.phase() == AppPhase::working || m_state.phase() == AppPhase::paused) &&
                          !m_state.offWorkSummary());

    // With the menuWindow position the target row is hidden, since screen choice does not apply
    // there.
    const bool showTarget = config.breakPosition != BreakPosition::menuWindow;
    m_targetRow->setVisible(showTarget);
    // m_targetRowShown remembers the previous visibility, so the store runs only on the change
    // from hidden to shown. Example: moving away from menuWindow while the target is "specific"
    // with nothing stored stores the first screen.
    if (showTarget && !m_targetRowShown) {
        m_targetRowShown = true;
        storeFirstScreenIfNeeded();
    }
    m_targetRowShown = showTarget;
    m_targetLine->setText(L::pick(QStringLiteral("提醒所在屏幕"), QStringLiteral("Reminder Screen")));
    m_targetPicker->setAccessibleName(m_targetLine->text());
    {
        const QSignalBlocker blocker(m_targetPicker);
        SettingsRows::setOptions(m_targetPicker, SettingsRows::displayTargetOptions());
        SettingsRows::select(m_targetPicker, BreakDisplayTargets::rawValue(config.breakDisplayTarget));
    }
    // The screen picker is rebuilt only while visible. The list is read again from m_screens on
    // each refresh, so a plugged or unplugged screen appears on the next refresh.
    const bool specific = config.breakDisplayTarget == BreakDisplayTarget::specific;
    m_screenLine->setVisible(specific);
    if (specific) {
        const ScreenOptions screens =
            buildScreenOptions(m_screens(), m_state.config().breakDisplaySpecificUUID);
        const QSignalBlocker blocker(m_screenPicker);
        QList<SettingsRows::Option> options;
        // Each screen option becomes a SettingsRows option pair of shown text and stored tag.
        for (const ScreenOption& option : screens.options)
            options.append({option.text, option.tag});
        SettingsRows::setOptions(m_screenPicker, options);
        SettingsRows::select(m_screenPicker, screens.selection);
        m_screenPicker->setAccessibleName(L::pick(QStringLiteral("显示器"), QStringLiteral("Display")));
    }

    m_confirm->setText(L::pick(QStringLiteral("休息前确认"), QStringLiteral("Confirm Before Break")));
    {
        // Blocking the switch keeps setChecked from firing toggled and writing the value back into
        // the config.
        const QSignalBlocker blocker(m_confirm->switchButton());
        m_confirm->switchButton()->setChecked(config.breakConfirm);
    }
    // Eye care decides confirmation itself while it is on.
    static_cast<QGraphicsOpacityEffect*>(m_confirm->graphicsEffect())
        ->setOpacity(config.eyeCareMode ? 0.5 : 1.0);
    // While eye care is on, the row is both dimmed to half opacity and disabled.
    m_confirm->setEnabled(!config.eyeCareMode);

    m_detectSound->refresh(
        L::pick(QStringLiteral("操作检测提示音"), QStringLiteral("Activity Detection Sound")));
    // The caption shows only when a callback was supplied and it reports idle time missing.
    m_idleMissing->setVisible(m_idleTimeMissing && m_idleTimeMissing());
    m_idleMissing->setText(L::pick(
        QStringLiteral(
            "这个桌面不提供空闲时间（没有 GNOME 空闲监视器，也没有 freedesktop 屏幕保护程序的空闲时间）："
            "休息倒计时看不到你仍在操作，不会暂停，这个提示音也不会响。"),
        QStringLiteral(
            "This desktop does not tell idle time (no GNOME idle monitor, no freedesktop screen saver "
            "idle time): the break countdown cannot see that you are still working, so it never "
            "pauses and this sound never plays.")));
}
