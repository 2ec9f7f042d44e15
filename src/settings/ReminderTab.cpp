/*
 * The reminder settings page: alert sound, the pre-break notification switch with its refusal
 * warning and two lead-time pickers, and the editable list of reminder messages. Every change is
 * written straight into AppState's config, and refresh redraws all texts and states from it.
 * refreshMessages makes the message rows match the stored list by position, adding rows at the end
 * or dropping them from the end, and each row slides in or out through a RevealBox. A
 * ReminderListEditor keeps the edited index and the draft, while each row holds its own line edit;
 * the page copies that edit's text into the editor before saving or deleting. Clicks and keys on
 * message texts reach the page through its event filter.
 */
#include "settings/ReminderTab.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "platform/PreBreakNotifier.h"
#include "settings/RevealBox.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsServices.h"
#include "settings/SoundRow.h"
#include "settings/SwitchButton.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// What a message row leaves for its text in a window 640 wide, with room to spare.
constexpr int kOneLineWidth = 440;

// Sets the text colour through the label's palette rather than a style sheet, and returns the
// label so the call can wrap its creation.
QLabel* coloured(QLabel* label, const QColor& color)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

QLabel* indented(QLabel* label)
{
    // The same 48/14/6 margins as the lead-time rows, so captions and pickers line up.
    label->setContentsMargins(48, 0, 14, 6);
    return label;
}

QPixmap dot()
{
    // One picture for every row, redrawn only when the appearance changed.
    static QPixmap cached;
    static bool cachedDark = false;
    // The appearance is judged by the dark flag alone: the first call, or a call after a switch
    // between dark and light, draws anew.
    if (!cached.isNull() && cachedDark == Palette::current().isDark())
        return cached;
    cachedDark = Palette::current().isDark();
    // A fixed ratio of 2, not the screen's: the 6×6 dot is drawn on 12×12 device pixels.
    const qreal ratio = 2.0;
    QPixmap picture(QSize(6, 6) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::withOpacity(Palette::current().color(NamedColor::green), 0.7));
    painter.drawEllipse(QRectF(0, 0, 6, 6));
    cached = picture;
    return picture;
}
} // namespace

const QList<int>& ReminderTab::leadTimeOptions()
{
    // Lead times in seconds, 15 up to 300. Each is stored as a picker item's data, so a picked
    // index maps back to its seconds.
    static const QList<int> options{15, 30, 60, 120, 180, 300};
    return options;
}

ReminderTab::ReminderTab(SettingsServices& services, QWidget* parent)
    : SettingsPage(parent), m_services(services), m_state(*services.state)
{
    QVBoxLayout* page = SettingsRows::scrollingPage(this, 24);

    // How the user is alerted.
    m_alertHeader = SettingsRows::sectionHeader();
    auto* alertCard = new SettingsCard;
    page->addWidget(SettingsRows::section(m_alertHeader, alertCard, true));
    // The sound row receives member pointers to its three config fields and edits them itself.
    m_sound =
        new SoundRow(m_state, QStringLiteral("speaker.wave.2.fill"), NamedColor::orange,
                     &AppConfig::soundEnabled, &AppConfig::alertSound, &AppConfig::alertSoundRepeatCount);
    alertCard->addRow(m_sound);
    m_notice = SettingsRows::toggleRow(QStringLiteral("bell.badge.fill"), NamedColor::orange);
    m_notice->setObjectName(QStringLiteral("preBreakNoticeRow"));
    alertCard->addRow(m_notice);
    // Switching on stores the setting first and then asks for notification permission. The answer
    // arrives later through the callback and only shows or hides the warning, so a refusal leaves
    // the switch on.
    connect(m_notice->switchButton(), &SwitchButton::toggled, this, [this](bool on) {
        m_state.editConfig([on](AppConfig& config) { config.preBreakNoticeEnabled = on; });
        // Off forgets any earlier refusal, which also hides the warning.
        if (!on) {
            setNotificationsDenied(false);
        } else if (m_services.notifier) {
            // The guarded pointer turns null if the page is destroyed before the answer arrives,
            // and the answer is then dropped.
            QPointer<ReminderTab> page(this);
            m_services.notifier->requestAuthorization([page](bool granted) {
                if (page)
                    page->setNotificationsDenied(!granted);
            });
        }
        // refresh shows or hides the lead-time rows for the new state.
        refresh();
    });
    m_noticeHint = indented(SettingsRows::caption());
    alertCard->addToRow(m_noticeHint);
    m_deniedWarning = indented(SettingsRows::caption());
    m_deniedWarning->setObjectName(QStringLiteral("notificationsDenied"));
    alertCard->addToRow(m_deniedWarning);
    // One builder serves both lead times: the field pointer picks what is edited, and isLong picks
    // the preview's notice kind and its object name.
    m_normalLead = leadTimeRow(&AppConfig::preBreakNoticeSeconds, false);
    m_normalLead.widget->setObjectName(QStringLiteral("normalLeadTime"));
    alertCard->addToRow(m_normalLead.widget);
    m_longLead = leadTimeRow(&AppConfig::preBreakNoticeLongSeconds, true);
    m_longLead.widget->setObjectName(QStringLiteral("longLeadTime"));
    alertCard->addToRow(m_longLead.widget);

    // The messages.
    m_messagesHeader = SettingsRows::sectionHeader();
    auto* messages = new QWidget;
    auto* messagesLayout = new QVBoxLayout(messages);
    messagesLayout->setContentsMargins(0, 0, 0, 0);
    messagesLayout->setSpacing(12);
    m_listHint = SettingsRows::secondaryLabel(Fonts::system(11));
    m_listHint->setContentsMargins(10, 0, 0, 0);
    messagesLayout->addWidget(m_listHint);
    m_messageCard = new SettingsCard(nullptr, 0);
    m_messageCard->setObjectName(QStringLiteral("messageCard"));
    m_messageLayout = m_messageCard->cardLayout();
    messagesLayout->addWidget(m_messageCard);

    auto* addCard = new SettingsCard(nullptr, 0);
    auto* addRow = new QWidget(addCard);
    auto* add = new QHBoxLayout(addRow);
    add->setContentsMargins(12, 8, 12, 8);
    add->setSpacing(8);
    m_plus = new QLabel(addRow);
    add->addWidget(m_plus);
    m_newReminder = new QLineEdit(addRow);
    m_newReminder->setObjectName(QStringLiteral("newReminder"));
    m_newReminder->setFrame(false);
    m_newReminder->setFont(Fonts::callout());
    m_newReminder->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A transparent base lets the frameless field blend into the card.
    QPalette clear = m_newReminder->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_newReminder->setPalette(clear);
    add->addWidget(m_newReminder, 1);
    m_addButton =
        SettingsRows::symbolButton(QStringLiteral("arrow.up.circle.fill"), 18, NamedColor::green, addRow);
    m_addButton->setObjectName(QStringLiteral("addReminder"));
    add->addWidget(m_addButton);
    addCard->addRow(addRow);
    messagesLayout->addWidget(addCard);
    // Return and the add button both add; addReminder ignores a blank field and keeps its text.
    connect(m_newReminder, &QLineEdit::returnPressed, this, &ReminderTab::addReminder);
    connect(m_addButton, &QToolButton::clicked, this, &ReminderTab::addReminder);
    // The button shows only while the trimmed text is non-empty, the same test add applies.
    connect(m_newReminder, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_addButton->setVisible(!ReminderListEditor::trimmed(text).isEmpty());
    });
    // Hidden from the start: the field begins empty, and textChanged has not fired yet.
    m_addButton->hide();

    page->addWidget(SettingsRows::section(m_messagesHeader, messages, false));
    page->addStretch(1);

    // refresh fills every text. checkPermission then asks for the refusal state, whose answer may
    // come after the constructor has returned.
    refresh();
    checkPermission();
}

ReminderTab::LeadTimeRow ReminderTab::leadTimeRow(qint64 AppConfig::*field, bool isLong)
{
    LeadTimeRow row;
    row.widget = new QWidget;
    auto* line = new QHBoxLayout(row.widget);
    line->setContentsMargins(48, 0, 14, 6);
    line->setSpacing(10);
    row.label = SettingsRows::secondaryLabel(Fonts::callout(), row.widget);
    line->addWidget(row.label);
    line->addStretch(1);
    row.picker = new QComboBox(row.widget);
    for (int seconds : leadTimeOptions())
        row.picker->addItem(QString(), seconds);
    line->addWidget(row.picker);
    row.preview = SettingsRows::linkButton(row.widget);
    row.preview->setObjectName(isLong ? QStringLiteral("longNoticePreview")
                                      : QStringLiteral("noticePreview"));
    line->addWidget(row.preview);
    QComboBox* picker = row.picker;
    // activated fires only on a user's choice, never on a programmatic selection, so the selection
    // made in showLeadTime writes nothing back.
    connect(picker, &QComboBox::activated, this, [this, picker, field](int index) {
        const qint64 seconds = picker->itemData(index).toInt();
        m_state.editConfig([field, seconds](AppConfig& config) { config.*field = seconds; });
    });
    connect(row.preview, &QToolButton::clicked, this, [this, field, isLong] {
        // Preview sends a real notice using the stored lead time and the sound setting; with no
        // notifier, the link is hidden and nothing is sent.
        if (m_services.notifier)
            m_services.notifier->send(m_state.config().*field, isLong, m_state.config().soundEnabled);
    });
    return row;
}

void ReminderTab::showLeadTime(const LeadTimeRow& row, qint64 seconds, const QString& label)
{
    row.label->setText(label);
    row.picker->setAccessibleName(label);
    row.preview->setText(L::pick(QStringLiteral("预览"), QStringLiteral("Preview")));
    row.preview->setVisible(m_services.notifier != nullptr);
    // Blocked while the item texts and the selection change, so currentIndexChanged stays quiet
    // too.
    const QSignalBlocker blocker(row.picker);
    for (int i = 0; i < row.picker->count(); ++i)
        row.picker->setItemText(i, L::formatBreakDuration(row.picker->itemData(i).toInt()));
    // A lead time that is none of the options stays stored until one is picked.
    SettingsRows::select(row.picker, static_cast<int>(seconds));
}

void ReminderTab::checkPermission()
{
    // Nothing to check while notices are off or there is no notifier; the known refusal state
    // stays as it was.
    if (!m_state.config().preBreakNoticeEnabled || !m_services.notifier)
        return;
    QPointer<ReminderTab> page(this);
    m_services.notifier->checkDenied([page](bool denied) {
        if (page)
            page->setNotificationsDenied(denied);
    });
}

void ReminderTab::setNotificationsDenied(bool denied)
{
    m_notifDenied = denied;
    // The warning needs both conditions: notices on and a refusal known.
    m_deniedWarning->setVisible(m_state.config().preBreakNoticeEnabled && m_notifDenied);
}

void ReminderTab::refresh()
{
    const AppConfig& config = m_state.config();
    const Palette palette = Palette::current();
    m_alertHeader->setText(L::pick(QStringLiteral("提醒方式"), QStringLiteral("Alert Style")));
    m_sound->refresh(L::pick(QStringLiteral("提醒声音"), QStringLiteral("Reminder Sound")));
    m_notice->setText(L::pick(QStringLiteral("休息前通知"), QStringLiteral("Pre-break Notification")));
    {
        const QSignalBlocker blocker(m_notice->switchButton());
        m_notice->switchButton()->setChecked(config.preBreakNoticeEnabled);
    }
    m_noticeHint->setText(
        L::pick(QStringLiteral("休息提醒弹出前，先发送系统通知，留出时间保存手头工作"),
                QStringLiteral("Sends a system notification before the break reminder, so you "
                               "have time to save your work")));
    // On this desktop a refusal means no notification service answers, or the desktop
    // turned our notices off.
    m_deniedWarning->setText(
        L::pick(QStringLiteral("通知不可用：桌面没有通知服务，或已在桌面设置中关闭 Restbeacon 的通知"),
                QStringLiteral("Notifications are unavailable — the desktop has no notification "
                               "service, or Restbeacon's notifications are off in its settings")));
    coloured(m_deniedWarning, palette.color(NamedColor::orange));
    m_deniedWarning->setVisible(config.preBreakNoticeEnabled && m_notifDenied);
    // Lead-time rows are shown only while notices are on.
    m_normalLead.widget->setVisible(config.preBreakNoticeEnabled);
    m_longLead.widget->setVisible(config.preBreakNoticeEnabled);
    showLeadTime(m_normalLead, config.preBreakNoticeSeconds,
                 L::pick(QStringLiteral("普通休息提前通知"), QStringLiteral("Notify before normal break")));
    showLeadTime(m_longLead, config.preBreakNoticeLongSeconds,
                 L::pick(QStringLiteral("长休息提前通知"), QStringLiteral("Notify before long break")));

    m_messagesHeader->setText(L::pick(QStringLiteral("提醒文案"), QStringLiteral("Reminder Messages")));
    m_listHint->setText(L::pick(QStringLiteral("休息时随机展示一条提醒"),
                                QStringLiteral("A random reminder is shown during breaks")));
    m_plus->setPixmap(Symbol::pixmap(QStringLiteral("plus"), 11, palette.primary(0.35), 2.0));
    m_newReminder->setPlaceholderText(
        L::pick(QStringLiteral("添加新的提醒内容..."), QStringLiteral("Add a new reminder...")));
    m_newReminder->setAccessibleName(m_newReminder->placeholderText());
    m_addButton->setAccessibleName(L::pick(QStringLiteral("添加"), QStringLiteral("Add")));
    refreshMessages();
}

// Appends a row to m_rows and animates it in: the box is concealed at once, then revealed with
// motion.
void ReminderTab::addMessageRow()
{
    MessageRow row;
    row.widget = new QWidget(m_messageCard);
    auto* column = new QVBoxLayout(row.widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Every row but the first starts with the line that parts it from the one above.
    row.divider = new QWidget(row.widget);
    auto* divider = new QHBoxLayout(row.divider);
    divider->setContentsMargins(14, 0, 0, 0);
    row.rule = new QWidget(row.divider);
    row.rule->setFixedHeight(1);
    row.rule->setAutoFillBackground(true);
    divider->addWidget(row.rule);
    column->addWidget(row.divider);
    auto* line = new QWidget(row.widget);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(10);
    row.bullet = new QLabel(line);
    layout->addWidget(row.bullet);
    row.text = new QLabel(line);
    row.text->setTextFormat(Qt::PlainText);
    row.text->setFont(Fonts::callout());
    // The label takes focus so the keyboard can start an edit with Return, Enter or Space through
    // the event filter.
    row.text->setFocusPolicy(Qt::StrongFocus);
    row.text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row.text->installEventFilter(this);
    HandCursor::apply(row.text);
    layout->addWidget(row.text, 1);
    row.edit = new QLineEdit(line);
    row.edit->setFont(Fonts::callout());
    row.edit->installEventFilter(this);
    // The line edit shares the line with the text label and takes its place only while this
    // message is being edited.
    row.edit->hide();
    layout->addWidget(row.edit, 1);
    connect(row.edit, &QLineEdit::returnPressed, this, &ReminderTab::saveEdit);
    // textEdited fires only on typing, not on setText, so filling the edit in refreshMessages
    // leaves the draft alone.
    connect(row.edit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_editor.setEditingText(text); });
    row.remove = SettingsRows::deleteButton(line);
    layout->addWidget(row.remove);
    column->addWidget(line);

    row.box = new RevealBox(row.widget, Motion::platformDefault(), RevealBox::Entrance::grow, m_messageCard);
    RevealBox* box = row.box;
    // The box is captured rather than an index because indexes shift as rows are deleted; the
    // row's current index is looked up on each click.
    connect(row.remove, &QToolButton::clicked, this, [this, box] {
        // A row on its way out is no longer in the list.
        if (const int index = rowIndex(box); index >= 0)
            deleteMessage(index);
    });
    m_messageLayout->addWidget(row.box);
    row.box->setRevealedNow(false);
    row.box->setRevealed(true);
    m_rows.append(row);
}

void ReminderTab::dropMessageRow(int index)
{
    // Removed from m_rows at once, so rowIndex no longer finds it, though its widgets live on
    // until the slide-out ends.
    const MessageRow row = m_rows.takeAt(index);
    // Its widgets keep no names a living row answers to.
    row.text->setObjectName(QString());
    row.edit->setObjectName(QString());
    row.remove->setObjectName(QString());
    // The box is deleted only after its conceal animation has finished.
    connect(row.box, &RevealBox::concealed, row.box, &QObject::deleteLater);
    row.box->setRevealed(false);
}

int ReminderTab::rowIndex(const RevealBox* box) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).box == box)
            return i;
    }
    return -1;
}

QLineEdit* ReminderTab::messageEdit(int index) const
{
    // No bounds check: `index` must name a row in m_rows.
    return m_rows.at(index).edit;
}

void ReminderTab::refreshMessages()
{
    // Rows are matched by position: surplus rows go from the end and missing ones are added at the
    // end. Then every row is rewritten from the stored text at its index.
    const QStringList& reminders = m_state.config().reminders;
    while (m_rows.size() > reminders.size())
        dropMessageRow(static_cast<int>(m_rows.size()) - 1);
    while (m_rows.size() < reminders.size())
        addMessageRow();
    const Palette palette = Palette::current();
    const QPixmap bullet = dot();
    // Delete buttons hide when a single message is left, matching the editor's refusal to remove
    // the last one.
    const bool deletable = reminders.size() >= 2;
    for (int i = 0; i < reminders.size(); ++i) {
        const MessageRow& row = m_rows.at(i);
        // Names are set again on each pass, so after a deletion they follow the new indexes.
        row.text->setObjectName(QStringLiteral("message%1").arg(i));
        row.edit->setObjectName(QStringLiteral("messageEdit%1").arg(i));
        row.remove->setObjectName(QStringLiteral("deleteMessage%1").arg(i));
        row.divider->setVisible(i > 0);
        QPalette colours = row.rule->palette();
        colours.setColor(QPalette::Window, palette.primary(0.12));
        row.rule->setPalette(colours);
        row.bullet->setPixmap(bullet);
        const bool editing = m_editor.editingIndex() == i;
        // Wrapping costs a text layout each time the page asks a size: only a message
        // that may not fit on one line wraps.
        row.text->setWordWrap(row.text->fontMetrics().horizontalAdvance(reminders.at(i)) > kOneLineWidth);
        row.text->setText(reminders.at(i));
        row.text->setAccessibleName(reminders.at(i));
        row.text->setVisible(!editing);
        // The edit is filled from the draft only when it first appears; an edit already showing
        // keeps what is being typed and is not refocused.
        if (editing && row.edit->isHidden()) {
            row.edit->setText(m_editor.editingText());
            row.edit->show();
            row.edit->setFocus();
        } else if (!editing) {
            row.edit->hide();
        }
        row.remove->setVisible(deletable);
        row.remove->setAccessibleName(L::pick(QStringLiteral("删除提醒"), QStringLiteral("Delete reminder")));
    }
    // An empty list hides the card entirely.
    m_messageCard->setVisible(!reminders.isEmpty());
}

void ReminderTab::beginEdit(int index)
{
    // Another message's unsaved edit is dropped.
    if (const std::optional<int> previous = m_editor.editingIndex(); previous && *previous < m_rows.size())
        m_rows.at(*previous).edit->hide();
    m_editor.beginEdit(m_state.config().reminders, index);
    refreshMessages();
}

void ReminderTab::saveEdit()
{
    // The visible line edit's text is taken as the draft, whatever editingText last held.
    if (const std::optional<int> index = m_editor.editingIndex(); index && *index < m_rows.size())
        m_editor.setEditingText(m_rows.at(*index).edit->text());
    QStringList reminders = m_state.config().reminders;
    // A copy is changed and stored only when saveEdit changed it; refreshMessages runs either way,
    // which closes the edit.
    if (m_editor.saveEdit(reminders))
        m_state.editConfig([&reminders](AppConfig& config) { config.reminders = reminders; });
    refreshMessages();
}

void ReminderTab::cancelEdit()
{
    m_editor.cancelEdit();
    refreshMessages();
}

void ReminderTab::deleteMessage(int index)
{
    // The draft is captured first because remove may move the edit to a new index, and the open
    // line edit's text has to travel with it.
    if (const std::optional<int> editing = m_editor.editingIndex(); editing && *editing < m_rows.size())
        m_editor.setEditingText(m_rows.at(*editing).edit->text());
    QStringList reminders = m_state.config().reminders;
    if (!m_editor.remove(reminders, index))
        return;
    // The row goes with its message; an open edit of another message stays on its row.
    dropMessageRow(index);
    // The row was dropped before the config changed, so refreshMessages finds the counts equal and
    // only renames and refills the rows that shifted up.
    m_state.editConfig([&reminders](AppConfig& config) { config.reminders = reminders; });
    refreshMessages();
}

void ReminderTab::addReminder()
{
    QStringList reminders = m_state.config().reminders;
    // An empty or blank field adds nothing and keeps what was typed.
    if (!ReminderListEditor::add(reminders, m_newReminder->text()))
        return;
    m_state.editConfig([&reminders](AppConfig& config) { config.reminders = reminders; });
    // Cleared only after a successful add; clearing fires textChanged, which hides the add button.
    m_newReminder->clear();
    refreshMessages();
}

bool ReminderTab::eventFilter(QObject* watched, QEvent* event)
{
    // Each row's text label and line edit are watched; the loop finds which row the watched object
    // belongs to.
    for (int i = 0; i < m_rows.size(); ++i) {
        const MessageRow& row = m_rows.at(i);
        if (watched == row.text) {
            const bool click = event->type() == QEvent::MouseButtonRelease;
            const bool key = event->type() == QEvent::KeyPress &&
                             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
            if (click || key) {
                beginEdit(i);
                // Consumed so the label does nothing more with the click or key.
                return true;
            }
        } else if (watched == row.edit && event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Escape cancels and drops the draft; every other key passes through to the line edit.
            cancelEdit();
            return true;
        }
    }
    return SettingsPage::eventFilter(watched, event);
}
