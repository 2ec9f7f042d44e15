/*
 * Builds and keeps in step the Work Schedule settings page: one card with three groups for work
 * days with optional national-holiday sync, work hours with an off-work reminder, and quiet-hour
 * periods. The constructor only builds widgets and wires their signals. Each handler writes
 * through AppState::editConfig and most then call refresh(), which reads the config back and sets
 * every text, check state, colour and visibility, so what is shown follows the stored config.
 * Holiday sync runs through the services' holidaySync source and reports back through finishSync,
 * while page-local state (m_syncing, m_syncError, the success timer) shapes what refresh shows.
 * Quiet periods each get a QuietHourRow, which refreshQuietRows reuses, creates or drops to match
 * the configured list.
 */
#include "settings/ScheduleTab.h"

#include "calendar/WorkDayCalendar.h"
#include "engine/AppState.h"
#include "model/L.h"
#include "settings/ButtonSpinner.h"
#include "settings/HelpButton.h"
#include "settings/MarkSwap.h"
#include "settings/QuietHourRow.h"
#include "settings/SettingIcon.h"
#include "settings/SettingsCard.h"
#include "settings/SettingsRow.h"
#include "settings/SettingsRows.h"
#include "settings/SettingsServices.h"
#include "settings/SwitchButton.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Lines inside a group start at the label column.
constexpr int kCardLeading = 48;
// Right inset for the same lines, matching the 14-point margins of the title lines.
constexpr int kCardTrailing = 14;

// Returns a bare column widget and hands its layout back through `layout`, so the caller can fill
// the group before adding it to the card; `verticalPadding` goes above and below, e.g. 10 for work
// days and 4 for work hours.
QWidget* group(int verticalPadding, QVBoxLayout** layout)
{
    auto* widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, verticalPadding, 0, verticalPadding);
    (*layout)->setSpacing(8);
    return widget;
}

// Builds the icon-and-title line of a group and returns its empty title label through `title`; the
// text is set in refresh(), so a language change only needs another refresh. The returned layout
// has no parent until the caller adds it to a group's column.
QHBoxLayout* titleLine(const QString& symbol, NamedColor color, QLabel** title, QWidget* parent)
{
    auto* line = new QHBoxLayout;
    line->setContentsMargins(14, 0, 14, 0);
    line->setSpacing(10);
    line->addWidget(new SettingIcon(symbol, color, parent));
    *title = new QLabel(parent);
    (*title)->setTextFormat(Qt::PlainText);
    (*title)->setFont(Fonts::callout());
    line->addWidget(*title);
    return line;
}

// Sets the label's text colour through its palette and returns the same label; refresh() calls it
// on every pass so the green and red follow Palette::current().
QLabel* coloured(QLabel* label, const QColor& color)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// Time pickers for work start and end, shown as HH:mm; with keyboard tracking off, typing does not
// report each keystroke as a change, so partial entries are not written to the config.
QTimeEdit* timeEdit(QWidget* parent)
{
    auto* edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setFixedWidth(80);
    edit->setKeyboardTracking(false);
    return edit;
}
} // namespace

ScheduleTab::ScheduleTab(SettingsServices& services, QWidget* parent)
    : SettingsPage(parent), m_services(services), m_state(*services.state), m_clock(services.clock)
{
    // One header and one card holding the three groups, with a stretch below so the card stays at
    // the top of the scrolling page.
    QVBoxLayout* page = SettingsRows::scrollingPage(this);
    m_header = SettingsRows::sectionHeader();
    auto* card = new SettingsCard(nullptr, 0);
    page->addWidget(SettingsRows::section(m_header, card, true));
    page->addStretch(1);

    // Work days.
    QVBoxLayout* days = nullptr;
    // Work days group: title, the holiday-sync switch, the sync details shown only while sync is
    // on, then the weekday buttons.
    QWidget* daysGroup = group(10, &days);
    QHBoxLayout* daysTitle =
        titleLine(QStringLiteral("calendar"), NamedColor::green, &m_workDaysTitle, daysGroup);
    daysTitle->addStretch(1);
    days->addLayout(daysTitle);
    m_syncRow = SettingsRows::toggleRow(QStringLiteral("flag.fill"), NamedColor::red);
    m_syncRow->setObjectName(QStringLiteral("holidaySyncRow"));
    m_syncRow->rowLayout()->setContentsMargins(14, 0, 14, 0);
    days->addWidget(m_syncRow);
    // Turning sync on with no stored calendar starts a download at once; turning it off keeps any
    // stored calendar. refresh() then shows or hides the details.
    connect(m_syncRow->switchButton(), &SwitchButton::toggled, this, [this](bool on) {
        m_state.editConfig([on](AppConfig& config) { config.holidaySyncEnabled = on; });
        if (on && m_state.config().holidayCalendar.isEmpty())
            syncNationalHolidays();
        refresh();
    });

    m_syncDetails = new QWidget(daysGroup);
    auto* details = new QVBoxLayout(m_syncDetails);
    details->setContentsMargins(kCardLeading, 0, kCardTrailing, 0);
    details->setSpacing(8);
    m_syncDescription = SettingsRows::caption(m_syncDetails);
    details->addWidget(m_syncDescription);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(8);
    // Sync Now is shown only when a holidaySync source exists (see refresh), and its clicks pass
    // the same guard against a second running sync.
    m_syncNow = new QPushButton(m_syncDetails);
    m_syncNow->setObjectName(QStringLiteral("syncNow"));
    HandCursor::apply(m_syncNow);
    connect(m_syncNow, &QPushButton::clicked, this, &ScheduleTab::syncNationalHolidays);
    controls->addWidget(m_syncNow);
    // The spinner sits on the Sync Now button and turns while m_syncing is set.
    m_syncProgress = new ButtonSpinner(m_syncNow);
    m_calendarButton = new QPushButton(m_syncDetails);
    m_calendarButton->setObjectName(QStringLiteral("viewHolidayCalendar"));
    HandCursor::apply(m_calendarButton);
    // The callback is optional: without it refresh() hides this button, and this check keeps a
    // click from calling an empty function.
    connect(m_calendarButton, &QPushButton::clicked, this, [this] {
        if (m_services.openHolidayCalendar)
            m_services.openHolidayCalendar(this);
    });
    controls->addWidget(m_calendarButton);
    // Success mark: a green check with "Synced". MarkSwap holds it together with the status
    // caption; finishSync marks it after a successful sync and unmarks it after kSyncSuccessShown.
    auto* syncSuccess = new QWidget(m_syncDetails);
    syncSuccess->setObjectName(QStringLiteral("syncSuccess"));
    auto* success = new QHBoxLayout(syncSuccess);
    success->setContentsMargins(0, 0, 0, 0);
    success->setSpacing(4);
    m_syncSuccessCheck = new QLabel(syncSuccess);
    success->addWidget(m_syncSuccessCheck);
    m_syncSuccessText = SettingsRows::caption(syncSuccess);
    m_syncSuccessText->setWordWrap(false);
    success->addWidget(m_syncSuccessText);
    m_syncStatus = SettingsRows::caption(m_syncDetails);
    m_syncStatus->setObjectName(QStringLiteral("syncStatus"));
    m_syncStatus->setWordWrap(false);
    m_syncOutcome = new MarkSwap(m_syncStatus, syncSuccess, Qt::AlignLeft | Qt::AlignVCenter, m_syncDetails);
    controls->addWidget(m_syncOutcome);
    controls->addStretch(1);
    details->addLayout(controls);
    m_syncErrorLabel = SettingsRows::caption(m_syncDetails);
    m_syncErrorLabel->setObjectName(QStringLiteral("syncError"));
    details->addWidget(m_syncErrorLabel);
    m_defaultDaysCaption = SettingsRows::caption(m_syncDetails);
    details->addWidget(m_defaultDaysCaption);
    days->addWidget(m_syncDetails);

    // One checkable button per weekday, in QuietHourRow::dayOrder(); workDayButton() relies on
    // m_workDayButtons keeping that same order to find a button by index.
    m_workDayLine = new QWidget(daysGroup);
    auto* dayButtons = new QHBoxLayout(m_workDayLine);
    dayButtons->setContentsMargins(kCardLeading, 0, kCardTrailing, 0);
    dayButtons->setSpacing(6);
    for (int day : QuietHourRow::dayOrder()) {
        auto* button = new QToolButton(m_workDayLine);
        button->setObjectName(QStringLiteral("workDay%1").arg(day));
        button->setFixedSize(36, 28);
        button->setFont(Fonts::system(12, QFont::Medium));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        // No minimum: the last work day can be removed too.
        connect(button, &QToolButton::clicked, this, [this, day] {
            // The click flips the day's membership in config.workDays; refresh() then resets the
            // checked state and colours from the config. setChecked does not emit clicked, so that
            // reset cannot loop back here.
            m_state.editConfig([day](AppConfig& config) {
                if (config.workDays.contains(day))
                    config.workDays.remove(day);
                else
                    config.workDays.insert(day);
            });
            refresh();
        });
        dayButtons->addWidget(button);
        m_workDayButtons.append(button);
    }
    dayButtons->addStretch(1);
    // The opacity effect is installed once here; refresh() casts graphicsEffect() back to
    // QGraphicsOpacityEffect, so the line must keep this effect type.
    m_workDayLine->setGraphicsEffect(new QGraphicsOpacityEffect(m_workDayLine));
    days->addWidget(m_workDayLine);
    card->addRow(daysGroup);

    // Work hours.
    QVBoxLayout* hours = nullptr;
    // Work hours group: the title line also carries help and the on/off switch, with the times and
    // the off-work reminder below, shown only while work hours are on.
    QWidget* hoursGroup = group(4, &hours);
    QHBoxLayout* hoursTitle =
        titleLine(QStringLiteral("clock.fill"), NamedColor::teal, &m_workHoursTitle, hoursGroup);
    hoursTitle->setContentsMargins(14, 6, 14, 6);
    m_workHoursHelp = new HelpButton(hoursGroup);
    hoursTitle->addWidget(m_workHoursHelp);
    hoursTitle->addStretch(1);
    m_workHoursSwitch = new SwitchButton(hoursGroup);
    m_workHoursSwitch->setObjectName(QStringLiteral("workHoursSwitch"));
    hoursTitle->addWidget(m_workHoursSwitch);
    hours->addLayout(hoursTitle);
    // refresh() follows so the detail block appears or disappears with the new value.
    connect(m_workHoursSwitch, &SwitchButton::toggled, this, [this](bool on) {
        m_state.editConfig([on](AppConfig& config) { config.workHoursEnabled = on; });
        refresh();
    });
    m_workHoursDetails = new QWidget(hoursGroup);
    auto* hoursDetails = new QVBoxLayout(m_workHoursDetails);
    hoursDetails->setContentsMargins(kCardLeading, 0, kCardTrailing, 0);
    hoursDetails->setSpacing(8);
    auto* times = new QHBoxLayout;
    times->setSpacing(8);
    m_workStart = timeEdit(m_workHoursDetails);
    m_workStart->setObjectName(QStringLiteral("workStart"));
    m_workEnd = timeEdit(m_workHoursDetails);
    m_workEnd->setObjectName(QStringLiteral("workEnd"));
    times->addWidget(m_workStart);
    auto* dash = SettingsRows::secondaryLabel(Fonts::callout(), m_workHoursDetails);
    dash->setText(QStringLiteral("—"));
    times->addWidget(dash);
    times->addWidget(m_workEnd);
    times->addStretch(1);
    hoursDetails->addLayout(times);
    // The picked time is joined to today's local date only to reuse the shared formatter; just the
    // "HH:mm" text is stored. No refresh follows, since nothing else on the page reads the times.
    connect(m_workStart, &QTimeEdit::timeChanged, this, [this](QTime time) {
        const QString text = SettingsRows::hhmmFromDate(QDateTime(m_clock.now().toLocalTime().date(), time));
        m_state.editConfig([text](AppConfig& config) { config.workStartTime = text; });
    });
    connect(m_workEnd, &QTimeEdit::timeChanged, this, [this](QTime time) {
        const QString text = SettingsRows::hhmmFromDate(QDateTime(m_clock.now().toLocalTime().date(), time));
        m_state.editConfig([text](AppConfig& config) { config.workEndTime = text; });
    });
    auto* offWork = new QHBoxLayout;
    offWork->setSpacing(6);
    m_offWorkLabel = SettingsRows::secondaryLabel(Fonts::system(11), m_workHoursDetails);
    offWork->addWidget(m_offWorkLabel);
    m_offWorkHelp = new HelpButton(m_workHoursDetails);
    offWork->addWidget(m_offWorkHelp);
    offWork->addStretch(1);
    m_offWorkSwitch = new SwitchButton(m_workHoursDetails);
    m_offWorkSwitch->setObjectName(QStringLiteral("offWorkSwitch"));
    offWork->addWidget(m_offWorkSwitch);
    hoursDetails->addLayout(offWork);
    // No refresh here: the switch already shows the new value, and refresh() reads
    // offWorkSummaryEnabled only to set this switch.
    connect(m_offWorkSwitch, &SwitchButton::toggled, this, [this](bool on) {
        m_state.editConfig([on](AppConfig& config) { config.offWorkSummaryEnabled = on; });
    });
    hours->addWidget(m_workHoursDetails);
    card->addRow(hoursGroup);

    // Quiet hours.
    QVBoxLayout* quiet = nullptr;
    // Quiet hours group: a title with help and an add button, then m_quietList, into which
    // refreshQuietRows() puts one row per configured period.
    QWidget* quietGroup = group(10, &quiet);
    QHBoxLayout* quietTitle =
        titleLine(QStringLiteral("moon.fill"), NamedColor::purple, &m_quietTitle, quietGroup);
    m_quietHelp = new HelpButton(quietGroup);
    quietTitle->addWidget(m_quietHelp);
    quietTitle->addStretch(1);
    m_addQuiet =
        SettingsRows::symbolButton(QStringLiteral("plus.circle.fill"), 16, NamedColor::green, quietGroup);
    m_addQuiet->setObjectName(QStringLiteral("addQuietPeriod"));
    quietTitle->addWidget(m_addQuiet);
    connect(m_addQuiet, &QToolButton::clicked, this, &ScheduleTab::addQuietPeriod);
    quiet->addLayout(quietTitle);
    m_quietList = new QVBoxLayout;
    m_quietList->setContentsMargins(kCardLeading, 0, kCardTrailing, 0);
    m_quietList->setSpacing(8);
    quiet->addLayout(m_quietList);
    card->addRow(quietGroup);

    // Fills every text and state from the current config; until this runs the titles and captions
    // are empty.
    refresh();
}

// Finds a day's button by its place in dayOrder(); a weekday not in that order gives nullptr.
QToolButton* ScheduleTab::workDayButton(int weekday) const
{
    const qsizetype index = QuietHourRow::dayOrder().indexOf(weekday);
    return index < 0 ? nullptr : m_workDayButtons.at(index);
}

// Depends only on its argument: an absent or unparsable timestamp both give "Not synced yet",
// while a valid ISO 8601 one is shown in local time in the system locale's short format.
QString ScheduleTab::holidaySyncStatusText(const std::optional<QString>& syncedAt)
{
    if (syncedAt) {
        const QDateTime instant = QDateTime::fromString(*syncedAt, Qt::ISODate);
        if (instant.isValid())
            return L::pick(QStringLiteral("上次同步"), QStringLiteral("Last synced")) + QStringLiteral(": ") +
                   QLocale::system().toString(instant.toLocalTime(), QLocale::ShortFormat);
    }
    return L::pick(QStringLiteral("尚未同步"), QStringLiteral("Not synced yet"));
}

ScheduleTab::~ScheduleTab()
{
    // The success timer's callback uses this page, so it is cancelled before the page goes.
    m_clock.cancel(m_successTimer);
}

void ScheduleTab::syncNationalHolidays()
{
    // A sync already running, or no sync source, makes this a no-op, so repeated clicks or toggles
    // start at most one request at a time.
    if (m_syncing || !m_services.holidaySync)
        return;
    // Page state is reset before asking: the old error and any pending success mark go, and
    // refresh() shows "Syncing…", disables the button and starts the spinner.
    m_syncing = true;
    m_syncError.reset();
    m_clock.cancel(m_successTimer);
    m_successTimer = 0;
    m_syncOutcome->setMarkedNow(false);
    refresh();
    // The answer may come after this page is gone (another tab, the window closed): the
    // calendar is stored all the same, and only a living page is told.
    AppState* state = &m_state;
    Clock* clock = &m_clock;
    // The callback holds plain pointers to state and clock instead of this, and the QPointer turns
    // null once the page is destroyed, so finishSync is called only on a living page.
    QPointer<ScheduleTab> page(this);
    m_services.holidaySync->syncNationalHolidays([state, clock, page](HolidaySyncSource::Outcome outcome) {
        // On success the downloaded days and names replace the stored calendar and the sync time
        // is recorded; on failure the config is left as it was.
        if (outcome) {
            const HolidaySyncSource::Result& result = outcome.value();
            // Written as the program's own refresh writes it: the same clock, in UTC.
            const QString syncedAt = WorkDayCalendar::iso8601(clock->now());
            state->editConfig([&result, &syncedAt](AppConfig& config) {
                config.holidayCalendar = result.days;
                config.holidayCalendarNames = result.names;
                config.holidayCalendarSyncedAt = syncedAt;
            });
        }
        if (page)
            page->finishSync(std::move(outcome));
    });
}

void ScheduleTab::finishSync(HolidaySyncSource::Outcome outcome)
{
    // Success shows the mark and schedules its removal after kSyncSuccessShown, keeping the timer
    // id so syncNationalHolidays and the destructor can cancel it. Failure keeps the error, which
    // refresh() shows in red until the next attempt clears it.
    m_syncing = false;
    if (outcome) {
        m_syncOutcome->setMarked(true, Motion::markIn);
        m_successTimer = m_clock.scheduleOnce(kSyncSuccessShown, [this] {
            m_successTimer = 0;
            m_syncOutcome->setMarked(false, Motion::markOut);
        });
    } else {
        m_syncError = outcome.error();
    }
    refresh();
}

void ScheduleTab::addQuietPeriod()
{
    // A new period always starts as 12:00 to 13:00; refresh() then adds its row through
    // refreshQuietRows().
    QuietHourPeriod period;
    period.start = QStringLiteral("12:00");
    period.end = QStringLiteral("13:00");
    m_state.editConfig([&period](AppConfig& config) { config.quietHours.append(period); });
    refresh();
}

void ScheduleTab::toggleExpand(const QUuid& id)
{
    // At most one period is expanded: choosing the open one closes it, choosing another moves the
    // expansion there. Only the quiet rows are redrawn, since nothing else on the page reads this.
    if (m_expandedQuietId == id)
        m_expandedQuietId.reset();
    else
        m_expandedQuietId = id;
    refreshQuietRows();
}

void ScheduleTab::deleteQuietPeriod(const QUuid& id)
{
    // The expansion is cleared first so it cannot point at a removed period; removeIf drops every
    // period with this id.
    if (m_expandedQuietId == id)
        m_expandedQuietId.reset();
    m_state.editConfig([&id](AppConfig& config) {
        config.quietHours.removeIf([&id](const QuietHourPeriod& period) { return period.id == id; });
    });
    refresh();
}

void ScheduleTab::refreshQuietRows()
{
    const QList<QuietHourPeriod>& periods = m_state.config().quietHours;
    // Fast path: when rows already match periods id for id and in order, only their contents are
    // refreshed. Example: rows [A, B] with periods [A, B] keep their widgets; periods [B, A] or
    // [A] force a rebuild.
    bool sameRows = periods.size() == m_quietRows.size();
    for (qsizetype i = 0; sameRows && i < periods.size(); ++i)
        sameRows = m_quietRows.at(i)->periodId() == periods.at(i).id;
    if (!sameRows) {
        // Keep the rows whose period is still there (an edit in progress survives),
        // drop the others, and lay them out in list order.
        QList<QuietHourRow*> rows;
        // Each period reuses an existing row with its id not yet taken; the rows.contains check
        // gives periods sharing an id separate rows. Example: old rows [A, B, C] and periods [A,
        // C] give rows [A, C], and B is deleted.
        for (const QuietHourPeriod& period : periods) {
            QuietHourRow* row = nullptr;
            for (QuietHourRow* existing : std::as_const(m_quietRows)) {
                if (existing->periodId() == period.id && !rows.contains(existing))
                    row = existing;
            }
            // A new row has no parent until it is added to m_quietList below; its expand and
            // delete requests come back to this page.
            if (!row) {
                row = new QuietHourRow(m_state, m_clock, period.id);
                connect(row, &QuietHourRow::toggleExpandRequested, this, &ScheduleTab::toggleExpand);
                connect(row, &QuietHourRow::deleteRequested, this, &ScheduleTab::deleteQuietPeriod);
            }
            rows.append(row);
        }
        // Dropped rows are deleted later, not at once: a delete starts from the row's own
        // deleteRequested signal, which is still being emitted when this runs.
        for (QuietHourRow* old : std::as_const(m_quietRows)) {
            if (!rows.contains(old))
                old->deleteLater();
        }
        // Taking every kept row out and adding all again puts them in list order; show() is needed
        // because a widget given a new parent stays hidden until shown.
        for (QuietHourRow* row : std::as_const(rows))
            m_quietList->removeWidget(row);
        for (QuietHourRow* row : std::as_const(rows)) {
            m_quietList->addWidget(row);
            row->show();
        }
        m_quietRows = rows;
        // If the expanded period no longer exists, the expansion is forgotten.
        if (m_expandedQuietId &&
            !std::any_of(periods.begin(), periods.end(),
                         [this](const QuietHourPeriod& p) { return p.id == *m_expandedQuietId; }))
            m_expandedQuietId.reset();
    }
    // m_quietRows now matches periods by index, so each row gets its period and whether it is the
    // expanded one.
    for (qsizetype i = 0; i < periods.size(); ++i)
        m_quietRows.at(i)->refresh(periods.at(i), m_expandedQuietId == periods.at(i).id);
}

void ScheduleTab::refresh()
{
    // Every text is set again from L::pick on each call, so switching language only needs another
    // refresh.
    const AppConfig& config = m_state.config();
    const Palette palette = Palette::current();
    m_header->setText(L::pick(QStringLiteral("工作日程"), QStringLiteral("Work Schedule")));

    m_workDaysTitle->setText(L::pick(QStringLiteral("工作日"), QStringLiteral("Work Days")));
    m_syncRow->setText(L::pick(QStringLiteral("同步国家节假日"), QStringLiteral("Sync National Holidays")));
    {
        // Switches are set from the config with signals blocked; otherwise toggled would run the
        // handler, write the config again and re-enter refresh().
        const QSignalBlocker blocker(m_syncRow->switchButton());
        m_syncRow->switchButton()->setChecked(config.holidaySyncEnabled);
    }
    m_syncDetails->setVisible(config.holidaySyncEnabled);
    m_syncDescription->setText(
        L::pick(QStringLiteral("开启后按国务院公布的放假与调休安排判断工作日；未在节假日表中的日期仍按下方星"
                               "期设置。需联网同步数据。"),
                QStringLiteral(
                    "When enabled, work days follow China's official holiday and make-up workday schedule. "
                    "Dates not in the synced calendar still use the weekday selection below. Requires "
                    "network to sync.")));
    // Sync Now depends on the sync source, the calendar button on the callback being set and, to
    // be enabled, on a non-empty stored calendar.
    m_syncNow->setVisible(m_services.holidaySync != nullptr);
    m_syncNow->setEnabled(!m_syncing);
    m_syncNow->setText(m_syncing ? L::pick(QStringLiteral("同步中…"), QStringLiteral("Syncing…"))
                                 : L::pick(QStringLiteral("立即同步"), QStringLiteral("Sync Now")));
    m_syncProgress->setSpinning(m_syncing);
    m_calendarButton->setVisible(static_cast<bool>(m_services.openHolidayCalendar));
    m_calendarButton->setEnabled(!config.holidayCalendar.isEmpty());
    m_calendarButton->setText(
        L::pick(QStringLiteral("查看节假日日历"), QStringLiteral("View Holiday Calendar")));
    const QColor green = palette.color(NamedColor::green);
    m_syncSuccessCheck->setPixmap(
        Symbol::pixmap(QStringLiteral("checkmark.circle.fill"), 12, green, devicePixelRatioF()));
    coloured(m_syncSuccessText, green);
    m_syncSuccessText->setText(L::pick(QStringLiteral("同步成功"), QStringLiteral("Synced")));
    m_syncStatus->setText(holidaySyncStatusText(config.holidayCalendarSyncedAt));
    coloured(m_syncErrorLabel, palette.color(NamedColor::red));
    // The error line shows only while m_syncError holds the last sync's failure, its text chosen
    // by language from the error's zh and en fields.
    m_syncErrorLabel->setVisible(m_syncError.has_value());
    if (m_syncError)
        m_syncErrorLabel->setText(L::pick(m_syncError->zh, m_syncError->en));
    m_defaultDaysCaption->setText(
        L::pick(QStringLiteral("默认工作日（节假日表未覆盖的日期）"),
                QStringLiteral("Default workdays (dates not in holiday calendar)")));
    // The weekday buttons are dimmed to 0.85 while sync is on, as they then apply only to dates
    // the holiday calendar does not cover.
    static_cast<QGraphicsOpacityEffect*>(m_workDayLine->graphicsEffect())
        ->setOpacity(config.holidaySyncEnabled ? 0.85 : 1.0);
    // Each button is styled from the config: green with white text for a work day, gray at 15%
    // opacity with primary text otherwise, plus a blue focus border. workDayButton cannot return
    // nullptr here, as it walks the same dayOrder.
    for (int day : QuietHourRow::dayOrder()) {
        QToolButton* button = workDayButton(day);
        const bool on = config.workDays.contains(day);
        button->setText(L::weekdayName(day));
        button->setAccessibleName(L::weekdayName(day));
        button->setChecked(on);
        const QColor background = on ? palette.color(NamedColor::green)
                                     : Palette::withOpacity(palette.color(NamedColor::gray), 0.15);
        const QColor text = on ? QColor(Qt::white) : palette.primary();
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: none; padding: 0px; border-radius: 6px; background: %1; "
                           "color: %2; } QToolButton:focus { border: 2px solid %3; }")
                .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb),
                     palette.color(NamedColor::blue).name()));
    }

    m_workHoursTitle->setText(L::pick(QStringLiteral("工作时间"), QStringLiteral("Work Hours")));
    m_workHoursSwitch->setAccessibleName(m_workHoursTitle->text());
    m_workHoursHelp->setHelpText(L::pick(
        QStringLiteral(
            "开启后，仅在设定的工作时间内运行计时器。下班后自动暂停，可点击「继续工作」进入加班模式。"),
        QStringLiteral("When enabled, the timer only runs during set work hours. It auto-pauses after hours. "
                       "Tap \"Continue Working\" for overtime.")));
    {
        const QSignalBlocker blocker(m_workHoursSwitch);
        m_workHoursSwitch->setChecked(config.workHoursEnabled);
    }
    m_workHoursDetails->setVisible(config.workHoursEnabled);
    {
        // A stored time that is no "HH:mm" shows the present time; it is replaced only
        // when a time is picked.
        const QDateTime now = m_clock.now().toLocalTime();
        // Both edits are set with signals blocked, so showing the stored times writes nothing back
        // to the config.
        const QSignalBlocker blockStart(m_workStart);
        m_workStart->setTime(SettingsRows::dateFromHHmm(config.workStartTime, now).time());
        const QSignalBlocker blockEnd(m_workEnd);
        m_workEnd->setTime(SettingsRows::dateFromHHmm(config.workEndTime, now).time());
    }
    m_workStart->setAccessibleName(L::pick(QStringLiteral("上班时间"), QStringLiteral("Work start")));
    m_workEnd->setAccessibleName(L::pick(QStringLiteral("下班时间"), QStringLiteral("Work end")));
    m_offWorkLabel->setText(L::pick(QStringLiteral("下班提醒"), QStringLiteral("Off-Work Reminder")));
    m_offWorkSwitch->setAccessibleName(m_offWorkLabel->text());
    m_offWorkHelp->setHelpText(L::pick(
        QStringLiteral("到达下班时间时，弹出今日工作汇总，提醒你收工。仅在开启「工作时间」时生效。"),
        QStringLiteral("When work hours end, show a summary of today's work to remind you to wrap up. Only "
                       "active when Work Hours is on.")));
    {
        const QSignalBlocker blocker(m_offWorkSwitch);
        m_offWorkSwitch->setChecked(config.offWorkSummaryEnabled);
    }

    m_quietTitle->setText(L::pick(QStringLiteral("休息时段"), QStringLiteral("Quiet Hours")));
    m_quietHelp->setHelpText(L::pick(
        QStringLiteral(
            "在休息时段内，计时器会自动暂停，不会弹出休息提醒。适合设置午休、会议等不需要提醒的时间段。可指定"
            "星期几生效，不选则每天生效。"),
        QStringLiteral(
            "During quiet hours, the timer pauses automatically and no break reminders will appear. "
            "Use this for lunch breaks, meetings, or other times you don't need reminders. You can "
            "specify which days of the week it applies to.")));
    m_addQuiet->setAccessibleName(
        L::pick(QStringLiteral("添加休息时段"), QStringLiteral("Add quiet period")));
    // The quiet rows are refreshed last, reading the same config.
    refreshQuietRows();
}
