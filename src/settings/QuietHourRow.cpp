/*
 * Shows one quiet period and writes each change the user makes back into the stored config,
 * finding the period by its id. Time edits and day toggles go through edit, which changes the
 * period inside AppState::editConfig and then calls refresh with the stored result, so the widgets
 * show what was actually stored. refresh sets the times with signals blocked, so showing a period
 * never triggers a write. The day buttons are built lazily on the first expansion, and the weekday
 * badge is a painted picture that refresh redraws each time.
 */
#include "settings/QuietHourRow.h"

#include "engine/AppState.h"
#include "model/Clock.h"
#include "model/L.h"
#include "settings/RevealBox.h"
#include "settings/SettingsRows.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Both ends use this editor: 24-hour HH:mm, and keyboard tracking off so timeChanged fires once
// typing is done rather than on each keystroke.
QTimeEdit* timeEdit(QWidget* parent)
{
    auto* edit = new QTimeEdit(parent);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setFixedWidth(80);
    edit->setKeyboardTracking(false);
    return edit;
}

// The badge's picture: calendar symbol, summary, chevron, on a tinted rounded pill.
QPixmap badgePicture(const QString& text, bool set, bool expanded, const QFont& font, qreal ratio)
{
    const Palette palette = Palette::current();
    const QColor foreground = set ? palette.color(NamedColor::purple) : palette.primary(0.55);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    // Width is left padding 8, the 10-wide symbol, a gap of 4, the text, a gap of 4, the 8-wide
    // chevron and right padding 8; e.g. text 60 wide gives 102. Height is 4 above and below the
    // taller of the text line and 12.
    const QSize size(8 + 10 + 4 + textWidth + 4 + 8 + 8, 4 + qMax(metrics.height(), 12) + 4);
    // Drawn at `ratio` times the logical size, and the device pixel ratio maps painting back to
    // logical units so the icon stays sharp.
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by a quarter pixel so the 0.5-wide border, centred on the edge, stays inside the
    // picture.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setBrush(set ? Palette::withOpacity(palette.color(NamedColor::purple), 0.1)
                         : Palette::withOpacity(palette.color(NamedColor::gray), 0.08));
    QPen border(set ? Palette::withOpacity(palette.color(NamedColor::purple), 0.3)
                    : Palette::withOpacity(palette.color(NamedColor::gray), 0.15));
    border.setWidthF(0.5);
    painter.setPen(border);
    painter.drawRoundedRect(frame, 5, 5);
    const qreal middle = size.height() / 2.0;
    // Each symbol is centred on the middle line: the 10-high calendar starts 5 above it, and the
    // 8-high chevron 4 above.
    painter.drawPixmap(QPointF(8, middle - 5),
                       Symbol::pixmap(QStringLiteral("calendar"), 10, foreground, ratio));
    painter.setPen(foreground);
    painter.setFont(font);
    // Text starts at 22 = 8 padding + 10 symbol + 4 gap, with one pixel of slack on its measured
    // width.
    painter.drawText(QRectF(22, 0, textWidth + 1, size.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.drawPixmap(
        QPointF(22 + textWidth + 4, middle - 4),
        Symbol::pixmap(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), 8,
                       foreground, ratio));
    painter.end();
    return picture;
}
} // namespace

QuietHourRow::QuietHourRow(AppState& state, Clock& clock, const QUuid& id, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_id(id), m_start(timeEdit(this)),
      m_end(timeEdit(this)), m_dash(SettingsRows::secondaryLabel(Fonts::callout(), this)),
      m_badge(new QToolButton(this)), m_delete(SettingsRows::deleteButton(this)), m_days(new QWidget(this)),
      m_daysBox(new RevealBox(m_days, Motion::rowExpand, RevealBox::Entrance::slideFromTop, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The day buttons bring their own gap above them, so it opens and closes with them.
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    m_start->setObjectName(QStringLiteral("quietStart"));
    m_end->setObjectName(QStringLiteral("quietEnd"));
    m_dash->setText(QStringLiteral("—"));
    line->addWidget(m_start);
    line->addWidget(m_dash);
    line->addWidget(m_end);
    m_badge->setObjectName(QStringLiteral("quietWeekdayBadge"));
    m_badge->setAutoRaise(true);
    m_badge->setFocusPolicy(Qt::StrongFocus);
    HandCursor::apply(m_badge);
    line->addWidget(m_badge);
    line->addStretch(1);
    m_delete->setObjectName(QStringLiteral("quietDelete"));
    line->addWidget(m_delete);
    column->addLayout(line);

    m_daysBox->setObjectName(QStringLiteral("quietDays"));
    column->addWidget(m_daysBox);
    // Collapsed at once, with no animation, until a refresh asks for expansion.
    m_daysBox->setRevealedNow(false);

    // The picked time is put on today's local date only because hhmmFromDate takes a full
    // date-time; the text it gives becomes the period's start.
    connect(m_start, &QTimeEdit::timeChanged, this, [this](QTime time) {
        const QString text = SettingsRows::hhmmFromDate(QDateTime(m_clock.now().toLocalTime().date(), time));
        edit([text](QuietHourPeriod& period) { period.start = text; });
    });
    connect(m_end, &QTimeEdit::timeChanged, this, [this](QTime time) {
        const QString text = SettingsRows::hhmmFromDate(QDateTime(m_clock.now().toLocalTime().date(), time));
        edit([text](QuietHourPeriod& period) { period.end = text; });
    });
    connect(m_badge, &QToolButton::clicked, this, [this] { Q_EMIT toggleExpandRequested(m_id); });
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_id); });
}

const QList<int>& QuietHourRow::dayOrder()
{
    // Day numbers with 1 placed last; dayButton relies on a button sitting at the same index in
    // m_dayButtons as its day here.
    static const QList<int> order{2, 3, 4, 5, 6, 7, 1};
    return order;
}

QString QuietHourRow::quietWeekdaysSummary(const QuietHourPeriod& period)
{
    // No set and an empty set both read as every day. toggledWeekdays never leaves an empty set,
    // but a stored empty one is treated the same way.
    if (!period.weekdays || period.weekdays->isEmpty())
        return L::pick(QStringLiteral("每天"), QStringLiteral("Every day"));
    QStringList names;
    // Names follow dayOrder rather than the set's own order, so a set {1, 2} lists day 2 before
    // day 1.
    for (int day : dayOrder()) {
        if (period.weekdays->contains(day))
            names.append(L::weekdayName(day));
    }
    return names.join(QLatin1Char(' '));
}

std::optional<QSet<int>> QuietHourRow::toggledWeekdays(const std::optional<QSet<int>>& weekdays, int day)
{
    // A missing set counts as empty: nullopt toggled with 3 gives {3}, and {3} toggled with 3
    // empties out and returns nullopt.
    QSet<int> days = weekdays.value_or(QSet<int>{});
    if (days.contains(day))
        days.remove(day);
    else
        days.insert(day);
    if (days.isEmpty())
        return std::nullopt;
    return days;
}

QToolButton* QuietHourRow::dayButton(int day) const
{
    // Null for a day outside dayOrder, and for any day before the buttons exist; otherwise the
    // index matches because buildDayButtons appends in dayOrder.
    const qsizetype index = dayOrder().indexOf(day);
    return index < 0 || m_dayButtons.isEmpty() ? nullptr : m_dayButtons.at(index);
}

void QuietHourRow::buildDayButtons()
{
    // Made when the row is first expanded: a long list mostly stays collapsed.
    auto* days = new QHBoxLayout(m_days);
    days->setContentsMargins(0, 6, 0, 0);
    days->setSpacing(4);
    for (int day : dayOrder()) {
        // Day buttons keep the arrow: they are a row of small toggles, not links.
        auto* button = new QToolButton(m_days);
        button->setObjectName(QStringLiteral("quietDay%1").arg(day));
        button->setFixedSize(28, 20);
        button->setFont(Fonts::system(10, QFont::Medium));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCheckable(true);
        // The click does not decide the checked state: edit stores the toggled set and refreshes,
        // and refresh sets each button's check from the stored set.
        connect(button, &QToolButton::clicked, this, [this, day] {
            edit([day](QuietHourPeriod& period) { period.weekdays = toggledWeekdays(period.weekdays, day); });
        });
        days->addWidget(button);
        // Buttons added to a parent that may already be visible must be shown explicitly, or they
        // stay hidden.
        button->show();
        m_dayButtons.append(button);
    }
    days->addStretch(1);
    // The keyboard reaches the days right after the badge that opened them, then Delete.
    QWidget* previous = m_badge;
    for (QToolButton* button : std::as_const(m_dayButtons)) {
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    QWidget::setTabOrder(previous, m_delete);
}

void QuietHourRow::edit(const std::function<void(QuietHourPeriod&)>& change)
{
    const QUuid id = m_id;
    bool found = false;
    // A period removed in the meantime leaves nothing to edit, and editConfig is not called at
    // all.
    for (const QuietHourPeriod& period : m_state.config().quietHours)
        found = found || period.id == id;
    if (!found)
        return;
    // Matched by id rather than index, so a reordered list still edits the right period; every
    // period carrying that id receives the change.
    m_state.editConfig([id, &change](AppConfig& config) {
        for (QuietHourPeriod& period : config.quietHours) {
            if (period.id == id)
                change(period);
        }
    });
    // Redrawn from the stored result, keeping the current expansion.
    for (const QuietHourPeriod& period : m_state.config().quietHours) {
        if (period.id == id)
            refresh(period, m_expanded);
    }
}

void QuietHourRow::refresh(const QuietHourPeriod& period, bool expanded)
{
    m_expanded = expanded;
    const QDateTime now = m_clock.now().toLocalTime();
    {
        // A stored time that is no "HH:mm" shows the present time and stays stored
        // until a time is picked.
        const QSignalBlocker blockStart(m_start);
        // Blocking keeps setTime from firing timeChanged. Otherwise edit would write the shown
        // time back, including the present time over a stored value that is not HH:mm.
        m_start->setTime(SettingsRows::dateFromHHmm(period.start, now).time());
        const QSignalBlocker blockEnd(m_end);
        m_end->setTime(SettingsRows::dateFromHHmm(period.end, now).time());
    }
    m_start->setAccessibleName(L::pick(QStringLiteral("开始时间"), QStringLiteral("Start time")));
    m_end->setAccessibleName(L::pick(QStringLiteral("结束时间"), QStringLiteral("End time")));
    m_delete->setAccessibleName(L::pick(QStringLiteral("删除"), QStringLiteral("Delete")));
    styleBadge(period);
    // Built only on the first expansion and kept after collapsing, so a collapsed row may still
    // own its buttons.
    if (expanded && m_dayButtons.isEmpty())
        buildDayButtons();
    // The box is told only when the expansion actually differs from what it shows.
    if (expanded != m_daysBox->isRevealed())
        m_daysBox->setRevealed(expanded);
    // A row that has never been expanded has no day buttons to style.
    if (m_dayButtons.isEmpty())
        return;
    const Palette palette = Palette::current();
    for (int day : dayOrder()) {
        QToolButton* button = dayButton(day);
        // With no set, no button is checked, even though that means every day.
        const bool on = period.weekdays && period.weekdays->contains(day);
        button->setText(L::weekdayName(day));
        button->setAccessibleName(L::weekdayName(day));
        button->setChecked(on);
        const QColor background = on ? Palette::withOpacity(palette.color(NamedColor::purple), 0.8)
                                     : Palette::withOpacity(palette.color(NamedColor::gray), 0.1);
        const QColor text = on ? QColor(Qt::white) : palette.primary(0.55);
        // The style sheet is rebuilt on each refresh so the colours follow the current palette;
        // HexArgb carries each colour's opacity.
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: none; padding: 0px; border-radius: 4px; background: %1; "
                           "color: %2; } QToolButton:focus { border: 1px solid %3; }")
                .arg(background.name(QColor::HexArgb), text.name(QColor::HexArgb),
                     palette.color(NamedColor::blue).name()));
    }
}

void QuietHourRow::styleBadge(const QuietHourPeriod& period)
{
    const bool set = period.weekdays.has_value();
    const QString summary = quietWeekdaysSummary(period);
    const QFont font = Fonts::system(11, set ? QFont::Medium : QFont::Normal);
    const QPixmap picture =
        badgePicture(summary, set, m_expanded, font, qMax<qreal>(2.0, devicePixelRatioF()));
    m_badge->setIcon(QIcon(picture));
    // The icon size is the picture's logical size, so the button shows it unscaled.
    m_badge->setIconSize(picture.deviceIndependentSize().toSize());
    m_badge->setToolTip(summary);
    m_badge->setAccessibleName(summary);
    m_badge->setProperty("summary", summary);
}
