/*
 * Builds the System tab from two cards. Application holds language, appearance, optional launch at
 * login, update checks, screen-lock reset and the quick-confirm shortcut. Data & Maintenance holds
 * an optional setup guide and four data actions. Controls write through AppState::editConfig.
 * refresh reads everything back with signals blocked, setting texts in the current language and
 * colours from the current palette, so it can run after any change without writing. Rows that need
 * loginItem, dataTransfer or the onboarding window are built only when those are present. The data
 * rows live in m_dataRows: updateDataRows follows the controller's running action, and showMark
 * swaps a row's button for a check mark for kMarkShown.
 */
#include "settings/SystemTab.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "platform/LoginItem.h"
#include "platform/QuickConfirmHotKey.h"
#include "settings/BusySpinner.h"
#include "settings/HelpButton.h"
#include "settings/MarkSwap.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsRows.h"
#include "settings/ShortcutRecorder.h"
#include "settings/SwitchButton.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Action = DataTransferController::Action;

namespace {
// A second line under a row, starting at the label column.
QLabel* rowCaption(QWidget* parent)
{
    // The left margin of 48 puts the caption under the row's label, past the icon.
    QLabel* label = SettingsRows::caption(parent);
    label->setContentsMargins(48, 0, 14, 6);
    return label;
}

// The object names of a maintenance row's widgets start with this.
QString actionName(Action action)
{
    switch (action) {
    case Action::resetSettings:
        return QStringLiteral("resetSettings");
    case Action::importData:
        return QStringLiteral("importData");
    case Action::exportData:
        return QStringLiteral("exportData");
    case Action::resetData:
        return QStringLiteral("resetData");
    }
    // Reached only for a value outside the four actions; the names are then just the suffixes.
    return {};
}

QComboBox* picker(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    // The box widens to its longest option, so it refits when a language change rewrites the
    // options.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    HandCursor::apply(box);
    return box;
}
} // namespace

SystemTab::SystemTab(SettingsServices& services, QWidget* parent) : SettingsPage(parent), m_services(services)
{
    setObjectName(QStringLiteral("systemTab"));
    QVBoxLayout* page = SettingsRows::scrollingPage(this);

    m_applicationHeader = SettingsRows::sectionHeader(this);
    auto* applicationCard = new SettingsCard(this);
    buildApplicationCard(applicationCard);
    page->addWidget(SettingsRows::section(m_applicationHeader, applicationCard, true, this));

    m_dataHeader = SettingsRows::sectionHeader(this);
    auto* dataCard = new SettingsCard(this);
    buildDataCard(dataCard);
    page->addWidget(SettingsRows::section(m_dataHeader, dataCard, false, this));
    page->addStretch(1);

    // Read once now, so the switch starts out showing the system's status.
    if (m_services.loginItem) {
        readLaunchStatus();
        // An approval or a removal made elsewhere shows when the user comes back.
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                readLaunchStatus();
        });
    }
    if (m_services.dataTransfer) {
        // Buttons are enabled or disabled as a transfer starts and ends.
        connect(m_services.dataTransfer, &DataTransferController::busyChanged, this,
                &SystemTab::updateDataRows);
        // The marks belong to this page: one shown elsewhere, or before, is not shown here.
        connect(m_services.dataTransfer, &DataTransferController::finished, this,
                [this](Action action, bool succeeded) {
                    // An unsuccessful run shows no mark.
                    if (succeeded)
                        showMark(action);
                });
    }
    // Fills every text and value once all rows exist.
    refresh();
}

SystemTab::~SystemTab()
{
    // Each pending mark timer is cancelled, so no callback that captured this page runs after it
    // is gone.
    for (DataRow& entry : m_dataRows)
        m_services.clock.cancel(entry.markTimer);
}

void SystemTab::buildApplicationCard(QWidget* cardWidget)
{
    // The constructor always passes a SettingsCard here.
    auto* card = static_cast<SettingsCard*>(cardWidget);
    AppState& state = *m_services.state;

    m_languagePicker = picker(this);
    m_languagePicker->setObjectName(QStringLiteral("languagePicker"));
    m_languageRow = SettingsRows::pickerRow(QStringLiteral("globe"), NamedColor::blue, m_languagePicker);
    card->addRow(m_languageRow);
    // The item data holds the language's raw value. A value fromRawValue does not know is ignored.
    connect(m_languagePicker, &QComboBox::activated, this, [this, &state](int index) {
        const auto language = AppLanguages::fromRawValue(m_languagePicker->itemData(index).toString());
        if (language)
            state.editConfig([&](AppConfig& config) { config.language = *language; });
    });

    m_appearancePicker = picker(this);
    m_appearancePicker->setObjectName(QStringLiteral("appearancePicker"));
    m_appearanceRow = SettingsRows::pickerRow(QStringLiteral("circle.lefthalf.filled"), NamedColor::indigo,
                                              m_appearancePicker);
    card->addRow(m_appearanceRow);
    connect(m_appearancePicker, &QComboBox::activated, this, [this, &state](int index) {
        const auto appearance = AppAppearances::fromRawValue(m_appearancePicker->itemData(index).toString());
        if (appearance)
            state.editConfig([&](AppConfig& config) { config.appearance = *appearance; });
    });

    // The row and its approval line exist only with a loginItem; refresh checks m_loginRow for the
    // same reason.
    if (m_services.loginItem) {
        m_loginRow = SettingsRows::toggleRow(QStringLiteral("power"), NamedColor::green);
        m_loginRow->switchButton()->setObjectName(QStringLiteral("launchAtLoginSwitch"));
        card->addRow(m_loginRow);
        // refresh sets this switch with signals blocked, so only a user's toggle registers or
        // unregisters.
        connect(m_loginRow->switchButton(), &QAbstractButton::toggled, this, &SystemTab::toggleLaunchAtLogin);
        m_approval = new QPushButton(this);
        m_approval->setObjectName(QStringLiteral("launchApproval"));
        m_approval->setFlat(true);
        m_approval->setFont(Fonts::system(11));
        HandCursor::apply(m_approval);
        auto* approvalLine = new QWidget(this);
        auto* approvalLayout = new QHBoxLayout(approvalLine);
        approvalLayout->setContentsMargins(44, 0, 14, 6);
        approvalLayout->addWidget(m_approval);
        approvalLayout->addStretch(1);
        // addToRow puts the approval line under the login row, in the same card entry.
        card->addToRow(approvalLine);
        // Nothing waits for approval on this desktop long: looking again is all there is to do.
        connect(m_approval, &QPushButton::clicked, this, &SystemTab::readLaunchStatus);
    }

    m_updatesRow = SettingsRows::toggleRow(QStringLiteral("arrow.triangle.2.circlepath"), NamedColor::teal);
    m_updatesRow->switchButton()->setObjectName(QStringLiteral("autoCheckUpdateSwitch"));
    card->addRow(m_updatesRow);
    connect(m_updatesRow->switchButton(), &QAbstractButton::toggled, this, [&state](bool on) {
        state.editConfig([on](AppConfig& config) { config.autoCheckUpdate = on; });
    });

    m_lockRow = SettingsRows::toggleRow(QStringLiteral("lock.display"), NamedColor::orange);
    m_lockRow->switchButton()->setObjectName(QStringLiteral("resetOnScreenLockSwitch"));
    card->addRow(m_lockRow);
    m_lockHint = rowCaption(this);
    card->addToRow(m_lockHint);
    connect(m_lockRow->switchButton(), &QAbstractButton::toggled, this, [&state](bool on) {
        state.editConfig([on](AppConfig& config) { config.resetOnScreenLock = on; });
    });

    m_shortcutRow = SettingsRows::toggleRow(QStringLiteral("keyboard.fill"), NamedColor::purple);
    // Taller vertical margins than the other rows, to make room for the recorder.
    m_shortcutRow->rowLayout()->setContentsMargins(14, 6, 14, 6);
    m_shortcutSwitch = m_shortcutRow->switchButton();
    m_shortcutSwitch->setObjectName(QStringLiteral("shortcutSwitch"));
    m_shortcutHelp = new HelpButton(m_shortcutRow);
    m_shortcutHelp->setObjectName(QStringLiteral("shortcutHelp"));
    // Right after the label: icon, label, help, then the flexible gap.
    m_shortcutRow->rowLayout()->insertWidget(2, m_shortcutHelp, 0, Qt::AlignVCenter);
    m_recorder = new ShortcutRecorder(state, m_shortcutRow);
    // Before the switch.
    m_shortcutRow->rowLayout()->insertWidget(m_shortcutRow->rowLayout()->indexOf(m_shortcutSwitch),
                                             m_recorder, 0, Qt::AlignVCenter);
    card->addRow(m_shortcutRow);
    m_shortcutStatus = rowCaption(this);
    m_shortcutStatus->setObjectName(QStringLiteral("shortcutStatus"));
    card->addToRow(m_shortcutStatus);
    // The caption follows the hot key's readiness as it changes, not only on refresh.
    connect(&state.quickConfirmHotKey(), &QuickConfirmHotKey::readinessChanged, this,
            &SystemTab::updateShortcutStatus);
    // Keyboard order as the row reads: help, recorder, switch.
    QWidget::setTabOrder(m_lockRow->switchButton(), m_shortcutHelp);
    QWidget::setTabOrder(m_shortcutHelp, m_recorder);
    QWidget::setTabOrder(m_recorder, m_shortcutSwitch);
    // The recorder is visible only while the shortcut is on; refresh applies the same rule from
    // the config.
    connect(m_shortcutSwitch, &QAbstractButton::toggled, this, [this, &state](bool on) {
        state.editConfig([on](AppConfig& config) { config.shortcutEnabled = on; });
        m_recorder->setVisible(on);
    });
}

// The text stays empty, and the caption is hidden, when the shortcut is off or the readiness is
// idle, pending or registered.
void SystemTab::updateShortcutStatus()
{
    const AppState& state = *m_services.state;
    QString text;
    if (state.config().shortcutEnabled) {
        switch (state.quickConfirmHotKey().readiness()) {
        case HotKeyStatus::unavailable:
            text = L::pick(QStringLiteral("此桌面不提供全局快捷键，快捷键在这里无法使用"),
                           QStringLiteral("This desktop does not offer global shortcuts, so the shortcut "
                                          "cannot work here"));
            break;
        case HotKeyStatus::waiting:
            text = L::pick(
                QStringLiteral("快捷键正在等待桌面的快捷键服务启动"),
                QStringLiteral("The shortcut is waiting for the desktop's shortcut service to start"));
            break;
        case HotKeyStatus::refused: {
            // KDE says what holds the key: another program, or the desktop itself (KWin);
            // the key it kept for us meanwhile (an earlier one) still works then. Where it
            // could not say, it was not asked to take the key, and is asked again at the
            // next start of work. It may instead keep a key of its own for us that it would
            // not change: no one else is to blame then, and only its settings can change it.
            const QString holder = state.quickConfirmHotKey().takenBy();
            const QString kept = state.quickConfirmHotKey().keptKey();
            const bool holderUnknown = state.quickConfirmHotKey().holderUnknown();
            // The cases are checked in order: an unknown holder first, then a named holder, then a
            // kept key, then the general refusal. For example, holder "X" with kept "Y" gives
            // "<shortcut> is used by X; Y still confirms a break".
            if (holderUnknown && !kept.isEmpty())
                text = L::pick(QStringLiteral("KDE 无法确认 %1 是否空闲，所以没有更改按键；%2 仍可确认休息"),
                               QStringLiteral("KDE could not say whether %1 is free, so the key was not "
                                              "changed; %2 still confirms a break"))
                           .arg(state.config().shortcutDisplay(), kept);
            else if (holderUnknown)
                text = L::pick(QStringLiteral("KDE 无法确认 %1 是否空闲，所以没有设置按键；"
                                              "下个工作时段开始时会再次询问"),
                               QStringLiteral("KDE could not say whether %1 is free, so the key was not "
                                              "set; it is asked again when the next work period starts"))
                           .arg(state.config().shortcutDisplay());
            else if (!holder.isEmpty() && !kept.isEmpty())
                text = L::pick(QStringLiteral("%1 已被 %2 占用；%3 仍可确认休息"),
                               QStringLiteral("%1 is used by %2; %3 still confirms a break"))
                           .arg(state.config().shortcutDisplay(), holder, kept);
            else if (!holder.isEmpty())
                text = L::pick(QStringLiteral(
                                   "这个按键已被 %1 占用，请换一个，或在「系统设置 → 快捷键」中释放它"),
                               QStringLiteral("%1 already uses this key; choose another, or free it in "
                                              "System Settings → Shortcuts"))
                           .arg(holder);
            else if (!kept.isEmpty())
                text = L::pick(QStringLiteral("KDE 仍将此快捷键保留为 %1，没有采用这里选择的按键；"
                                              "可在「系统设置 → 快捷键」中更改"),
                               QStringLiteral("KDE keeps this shortcut as %1 and did not take the key "
                                              "chosen here; change it in System Settings → Shortcuts"))
                           .arg(kept);
            else
                text = L::pick(QStringLiteral("桌面没有接受这个快捷键（可能已被其他程序占用），请换一个"),
                               QStringLiteral("The desktop did not accept this shortcut (another program "
                                              "may hold it); choose another"));
            break;
        }
        case HotKeyStatus::idle:
        case HotKeyStatus::pending:
        case HotKeyStatus::registered:
            break;
        }
    }
    // The caption takes no room when there is nothing to say.
    m_shortcutStatus->setText(text);
    m_shortcutStatus->setVisible(!text.isEmpty());
}

void SystemTab::buildDataCard(QWidget* cardWidget)
{
    auto* card = static_cast<SettingsCard*>(cardWidget);
    // hasWindow may be empty; the guide row exists only when it is set and reports the onboarding
    // window.
    if (m_services.hasWindow && m_services.hasWindow(QStringLiteral("onboarding"))) {
        m_guideRow = new SettingsRow(QStringLiteral("wand.and.stars"), NamedColor::pink);
        m_guideRow->rowLayout()->setContentsMargins(14, 6, 14, 6);
        m_guideButton = new QPushButton(m_guideRow);
        m_guideButton->setObjectName(QStringLiteral("setupGuideButton"));
        m_guideRow->addTrailing(m_guideButton);
        card->addRow(m_guideRow);
        connect(m_guideButton, &QPushButton::clicked, this, [this] {
            // The window opens only through the controller's openSetupGuide, which is handed this
            // opener to run.
            const auto open = [this] { m_services.openWindow(QStringLiteral("onboarding")); };
            if (m_services.dataTransfer)
                m_services.dataTransfer->openSetupGuide(open);
        });
    }
    // Without a controller, m_dataRows stays empty, so refresh, updateDataRows and showMark have
    // no rows to go over.
    if (!m_services.dataTransfer)
        return;
    addDataRow(card, QStringLiteral("arrow.counterclockwise"), NamedColor::orange, NamedColor::orange,
               Action::resetSettings, false);
    // Only import and export are built with a subtitle, and refresh writes subtitles only for
    // those two actions.
    addDataRow(card, QStringLiteral("square.and.arrow.down"), NamedColor::teal, NamedColor::teal,
               Action::importData, true);
    addDataRow(card, QStringLiteral("square.and.arrow.up"), NamedColor::blue, NamedColor::blue,
               Action::exportData, true);
    addDataRow(card, QStringLiteral("trash"), NamedColor::red, NamedColor::red, Action::resetData, false);
}

SystemTab::DataRow& SystemTab::addDataRow(QWidget* cardWidget, const QString& symbol, NamedColor iconColor,
                                          NamedColor buttonColor, Action action, bool withSubtitle)
{
    auto* card = static_cast<SettingsCard*>(cardWidget);
    DataRow entry;
    entry.action = action;
    entry.color = buttonColor;
    entry.row = new SettingsRow(symbol, iconColor);
    entry.row->rowLayout()->setContentsMargins(14, 6, 14, 6);
    if (withSubtitle) {
        // Title over subtitle in the label's place.
        auto* texts = new QWidget(entry.row);
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        // The label leaves the row layout and goes at the top of the column. The column then takes
        // index 1, the label's old place after the icon.
        entry.row->rowLayout()->removeWidget(entry.row->label());
        column->addWidget(entry.row->label());
        entry.subtitle = SettingsRows::secondaryLabel(Fonts::system(10), texts);
        column->addWidget(entry.subtitle);
        entry.row->rowLayout()->insertWidget(1, texts, 0, Qt::AlignVCenter);
    }
    entry.button = new QPushButton(entry.row);
    entry.mark = new QLabel(entry.row);
    // MarkSwap holds the button and the check mark in one right-aligned place; setMarked switches
    // which one shows.
    entry.swap = new MarkSwap(entry.button, entry.mark, Qt::AlignRight | Qt::AlignVCenter, entry.row);
    // Shown in place of the button and mark while this row's action runs.
    entry.spinner = new BusySpinner(16, entry.row);
    entry.row->addTrailing(entry.swap);
    entry.row->addTrailing(entry.spinner);
    card->addRow(entry.row);

    // For example "importDataButton" and "importDataDone".
    entry.button->setObjectName(actionName(action) + QStringLiteral("Button"));
    entry.mark->setObjectName(actionName(action) + QStringLiteral("Done"));
    // Captures the action, not the entry: the entry is a local copy about to go into the list.
    // window() gives each dialog the top-level window as parent.
    connect(entry.button, &QPushButton::clicked, this, [this, action] {
        DataTransferController& transfer = *m_services.dataTransfer;
        switch (action) {
        case Action::resetSettings:
            transfer.resetSettings(window());
            break;
        case Action::importData:
            transfer.importData(window());
            break;
        case Action::exportData:
            transfer.exportData(window());
            break;
        case Action::resetData:
            transfer.resetData(window());
            break;
        }
    });
    // The returned reference points into m_dataRows and holds only until the list changes again.
    m_dataRows.append(entry);
    return m_dataRows.last();
}

void SystemTab::styleActionButton(QPushButton* button, NamedColor color) const
{
    const QColor base = Palette::current().color(color);
    // The gradient runs from the colour lightened by 12% at the top to the colour itself at the
    // bottom.
    const QColor top = base.lighter(112);
    button->setFont(Fonts::system(11));
    HandCursor::apply(button);
    // On focus, a 2-pixel border appears and the padding drops from 4/10 to 2/8, so the button
    // keeps its size.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 10px; padding: 4px 10px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }"
                       "QPushButton:disabled { background: %3; }"
                       "QPushButton:focus { border: 2px solid %4; padding: 2px 8px; }")
            .arg(top.name(), base.name(), Palette::withOpacity(base, 0.4).name(QColor::HexArgb),
                 Palette::current().primary(0.6).name(QColor::HexArgb)));
}

void SystemTab::refresh()
{
    const AppConfig& config = m_services.state->config();
    m_applicationHeader->setText(L::pick(QStringLiteral("应用"), QStringLiteral("Application")));
    m_dataHeader->setText(L::pick(QStringLiteral("数据与维护"), QStringLiteral("Data & Maintenance")));

    m_languageRow->setText(L::pick(QStringLiteral("语言"), QStringLiteral("Language")));
    m_languagePicker->setAccessibleName(m_languageRow->text());
    {
        const QSignalBlocker blocker(m_languagePicker);
        // The options are rebuilt in the current language and the stored value is selected.
        // Signals are blocked, so the rebuild emits nothing.
        SettingsRows::setOptions(m_languagePicker, SettingsRows::languageOptions());
        SettingsRows::select(m_languagePicker, AppLanguages::rawValue(config.language));
    }
    m_appearanceRow->setText(L::pick(QStringLiteral("外观"), QStringLiteral("Appearance")));
    m_appearancePicker->setAccessibleName(m_appearanceRow->text());
    {
        const QSignalBlocker blocker(m_appearancePicker);
        SettingsRows::setOptions(m_appearancePicker, SettingsRows::appearanceOptions());
        SettingsRows::select(m_appearancePicker, AppAppearances::rawValue(config.appearance));
    }

    if (m_loginRow) {
        m_loginRow->setText(L::pick(QStringLiteral("开机自启动"), QStringLiteral("Launch at Login")));
        const QSignalBlocker blocker(m_loginRow->switchButton());
        // The switch shows the status last read from the system, not a config field.
        m_loginRow->switchButton()->setChecked(m_launchStatus == LoginItemStatus::enabled);
        m_approval->setText(L::pick(QStringLiteral("等待批准：点击前往「系统设置 → 登录项」允许"),
                                    QStringLiteral("Pending approval: click to allow in System Settings → "
                                                   "Login Items")));
        m_approval->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; }")
                                      .arg(Palette::current().color(NamedColor::orange).name()));
        // The approval line is shown only while the system reports requiresApproval.
        m_approval->parentWidget()->setVisible(m_launchStatus == LoginItemStatus::requiresApproval);
    }

    m_updatesRow->setText(L::pick(QStringLiteral("自动检查更新"), QStringLiteral("Auto Check for Updates")));
    {
        const QSignalBlocker blocker(m_updatesRow->switchButton());
        m_updatesRow->switchButton()->setChecked(config.autoCheckUpdate);
    }
    m_lockRow->setText(
        L::pick(QStringLiteral("锁屏后重置计时"), QStringLiteral("Reset Timer on Screen Lock")));
    m_lockHint->setText(L::pick(QStringLiteral("锁屏超过 10 秒后解锁，自动重新开始计时"),
                                QStringLiteral("Auto restart timer when unlocking after 10+ seconds")));
    {
        const QSignalBlocker blocker(m_lockRow->switchButton());
        m_lockRow->switchButton()->setChecked(config.resetOnScreenLock);
    }

    m_shortcutRow->setText(L::pick(QStringLiteral("快捷键"), QStringLiteral("Shortcut")));
    // The key is grabbed for the whole desktop, not only while our window is in front.
    m_shortcutHelp->setHelpText(
        L::pick(QStringLiteral("开启后，休息提醒弹出或休息结束时，可按快捷键快速确认，无需点击按钮。"
                               "在其他应用中也可使用；桌面不支持全局快捷键时无效。"),
                QStringLiteral(
                    "When enabled, press the shortcut to quickly confirm when the break reminder appears or "
                    "when break ends. Works while other apps are in front; unavailable where the desktop "
                    "offers no global shortcuts.")));
    {
        const QSignalBlocker blocker(m_shortcutSwitch);
        m_shortcutSwitch->setChecked(config.shortcutEnabled);
    }
    m_recorder->setVisible(config.shortcutEnabled);
    // The recorder's own texts and colours follow the language and appearance too.
    m_recorder->refresh();
    updateShortcutStatus();

    if (m_guideRow) {
        m_guideRow->setText(L::pick(QStringLiteral("设置引导"), QStringLiteral("Setup Guide")));
        m_guideButton->setText(L::pick(QStringLiteral("打开"), QStringLiteral("Open")));
        m_guideButton->setAccessibleName(m_guideRow->text());
        styleActionButton(m_guideButton, NamedColor::green);
    }
    for (DataRow& entry : m_dataRows) {
        switch (entry.action) {
        case Action::resetSettings:
            entry.row->setText(L::pick(QStringLiteral("重置设置"), QStringLiteral("Reset Settings")));
            entry.button->setText(L::pick(QStringLiteral("重置"), QStringLiteral("Reset")));
            break;
        case Action::importData:
            entry.row->setText(L::pick(QStringLiteral("导入数据"), QStringLiteral("Import Data")));
            entry.subtitle->setText(
                L::pick(QStringLiteral("从导出的文件恢复记录和设置"),
                        QStringLiteral("Restore records and settings from an exported file")));
            entry.button->setText(L::pick(QStringLiteral("导入"), QStringLiteral("Import")));
            break;
        case Action::exportData:
            entry.row->setText(L::pick(QStringLiteral("导出数据"), QStringLiteral("Export Data")));
            entry.subtitle->setText(L::pick(QStringLiteral("导出所有打卡记录和设置"),
                                            QStringLiteral("Export all records and settings")));
            entry.button->setText(L::pick(QStringLiteral("导出"), QStringLiteral("Export")));
            break;
        case Action::resetData:
            entry.row->setText(L::pick(QStringLiteral("重置数据"), QStringLiteral("Reset Data")));
            entry.button->setText(L::pick(QStringLiteral("重置"), QStringLiteral("Reset")));
            break;
        }
        entry.button->setAccessibleName(entry.row->text());
        styleActionButton(entry.button, entry.color);
        // Drawn at the widget's device pixel ratio so it stays sharp, and drawn again on each
        // refresh to pick up the palette.
        entry.mark->setPixmap(Symbol::pixmap(QStringLiteral("checkmark.circle.fill"), 18,
                                             Palette::current().color(NamedColor::green),
                                             devicePixelRatioF()));
        entry.mark->setAccessibleName(L::pick(QStringLiteral("完成"), QStringLiteral("Done")));
    }
    updateDataRows();
}

void SystemTab::updateDataRows()
{
    if (!m_services.dataTransfer)
        return;
    // Empty while nothing runs.
    const std::optional<Action> running = m_services.dataTransfer->runningAction();
    for (DataRow& entry : m_dataRows) {
        // An empty optional is equal to no action, so no spinner shows when nothing runs.
        const bool working = running == entry.action;
        entry.spinner->setVisible(working);
        entry.swap->setVisible(!working);
        // While any action runs, every action button and the guide button are disabled, not just
        // the running row's.
        entry.button->setEnabled(!running);
    }
    if (m_guideButton)
        m_guideButton->setEnabled(!running);
}

void SystemTab::showMark(Action action)
{
    for (DataRow& entry : m_dataRows) {
        if (entry.action != action)
            continue;
        entry.swap->setMarked(true, Motion::platformDefault());
        // A new success restarts the full kMarkShown period, so an earlier timer cannot hide the
        // new mark early.
        m_services.clock.cancel(entry.markTimer);
        // The callback finds the row again by its action instead of keeping a reference into
        // m_dataRows. It sets markTimer to 0 so the row holds no timer.
        entry.markTimer = m_services.clock.scheduleOnce(kMarkShown, [this, action] {
            for (DataRow& shown : m_dataRows) {
                if (shown.action == action) {
                    shown.markTimer = 0;
                    shown.swap->setMarked(false, Motion::platformDefault());
                }
            }
        });
    }
}

void SystemTab::readLaunchStatus()
{
    if (!m_services.loginItem)
        return;
    m_launchStatus = m_services.loginItem->status();
    // Redraws the whole page. It sets the login switch with signals blocked, so this does not
    // toggle it again.
    refresh();
}

void SystemTab::toggleLaunchAtLogin(bool on)
{
    LoginItem& item = *m_services.loginItem;
    const LoginItem::Result result = on ? item.registerItem() : item.unregister();
    // A failure is only logged; the status read below puts the switch back to what the system
    // reports.
    if (!result.ok)
        qWarning("Restbeacon: launch at login toggle failed: %s", qUtf8Printable(result.errorDescription));
    // The switch shows what the system reports, not what was asked for.
    readLaunchStatus();
}
