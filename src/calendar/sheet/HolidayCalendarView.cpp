/*
 * A window-modal dialog showing one month of the holiday schedule. Its state is the year it opened
 * in, the displayed year and month, and the selected date. Every navigation, selection, config
 * change or look change calls rebuild, which builds a whole new content tree and hands it to
 * ContentSwap. Layout and styling rules come from HolidaySheetRules; this file only maps them to
 * colours and widgets. With an empty schedule, an empty-state notice stands where the month body
 * would be.
 */
#include "calendar/sheet/HolidayCalendarView.h"

#include "calendar/WorkDayCalendar.h"
#include "calendar/sheet/HolidayDayCell.h"
#include "engine/AppState.h"
#include "model/L.h"
#include "widgets/ContentSwap.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Labels.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The muted colour used for secondary text, blanks and the close icon.
QColor secondary(const Palette& palette)
{
    return palette.primary(0.55);
}

QColor kindColor(const Palette& palette, HolidayDayKind kind)
{
    // Orange for holidays, blue for make-up work days, translucent green for work days and a faint
    // secondary colour for days off.
    switch (kind) {
    case HolidayDayKind::holidayOff:
        return palette.color(NamedColor::orange);
    case HolidayDayKind::makeupWorkday:
        return palette.color(NamedColor::blue);
    case HolidayDayKind::workday:
        return Palette::withOpacity(palette.color(NamedColor::green), 0.75);
    case HolidayDayKind::dayOff:
        return Palette::withOpacity(secondary(palette), 0.35);
    }
    // Reached only for a value outside the enum; it gives an invalid colour.
    return {};
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette colors = line->palette();
    // Reads the current palette at build time; rebuild makes new dividers whenever the look
    // changes.
    colors.setColor(QPalette::WindowText, Palette::current().primary(0.12));
    line->setPalette(colors);
    return line;
}

QToolButton* symbolButton(const QString& symbol, int size, const QColor& color, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Rendered at ratio 2.0 so the icon stays sharp on dense screens, while the icon size stays in
    // logical pixels.
    button->setIcon(QIcon(Symbol::pixmap(symbol, size, color, 2.0)));
    button->setIconSize(QSize(size, size));
    button->setFocusPolicy(Qt::NoFocus);
    HandCursor::apply(button);
    return button;
}

QLabel* swatch(const QColor& color, int size, int radius, QWidget* parent)
{
    // Drawn at double size and shown at ratio 2.0: size 12 and radius 3 become a 24×24 image with
    // radius 6, displayed as 12×12.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, size * 2, size * 2), radius * 2, radius * 2);
        painter.fillPath(path, color);
    }
    pixmap.setDevicePixelRatio(2.0);
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setFixedSize(size, size);
    return label;
}

} // namespace

// m_currentYear stays the opening year and is the fallback availableYears uses when the schedule
// is empty.
HolidayCalendarView::HolidayCalendarView(AppState& state, const QDate& initialDate, QWidget* parent)
    : QDialog(parent), m_state(state), m_currentYear(initialDate.year()), m_displayedYear(initialDate.year()),
      m_displayedMonth(initialDate.month()), m_selectedDate(initialDate)
{
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("holidayCalendar"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The dialog takes the size of each newly swapped content.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    // A synced or edited schedule redraws the open sheet.
    connect(&m_state, &AppState::configChanged, this, &HolidayCalendarView::rebuild);
    LookWatcher::follow(this, [this] { rebuild(); });
    rebuild();
}

HolidayCalendarView* HolidayCalendarView::present(AppState& state, const QDateTime& now, QWidget* parent)
{
    // Opens on today's Asia/Shanghai date, the zone the schedule's keys use.
    auto* view =
        new HolidayCalendarView(state, now.toTimeZone(WorkDayCalendar::chinaTimeZone()).date(), parent);
    // The dialog deletes itself on close, so the returned pointer must not be kept past that.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->show();
    return view;
}

void HolidayCalendarView::shiftMonth(int n)
{
    // Recomputed on each call because the config may have changed since the last build.
    const QList<int> years = HolidaySheetRules::availableYears(m_state.config(), m_currentYear);
    const HolidaySheetRules::YearMonth moved =
        HolidaySheetRules::shiftMonth({m_displayedYear, m_displayedMonth}, n, years);
    m_displayedYear = moved.year;
    m_displayedMonth = moved.month;
    rebuild();
}

void HolidayCalendarView::chooseYear(int year)
{
    const QList<int> years = HolidaySheetRules::availableYears(m_state.config(), m_currentYear);
    // The month is kept; only the year moves, clamped to the held years.
    m_displayedYear = HolidaySheetRules::clampMonthToYear(year, years);
    rebuild();
}

void HolidayCalendarView::selectDate(const QDate& date)
{
    m_selectedDate = date;
    rebuild();
}

void HolidayCalendarView::rebuild()
{
    // Set on every rebuild so a language change also reaches the title.
    setWindowTitle(L::pick(QStringLiteral("国家节假日安排"), QStringLiteral("National Holiday Calendar")));
    auto* content = new QWidget(this);
    content->setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider(content));
    // An empty schedule shows the sync notice instead of the month.
    column->addWidget(m_state.config().holidayCalendar.isEmpty() ? buildEmptyState() : buildBody());
    // A whole new tree is built each time, and activate applies the fixed-size constraint at once.
    ContentSwap::replace(*m_layout, m_content, content);
    m_layout->activate();
}

QWidget* HolidayCalendarView::buildHeader()
{
    const Palette palette = Palette::current();
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 16, 12);
    QLabel* title =
        Labels::text(L::pick(QStringLiteral("国家节假日安排"), QStringLiteral("National Holiday Calendar")),
                     13, QFont::DemiBold, palette.primary(), header);
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(title);
    row->addStretch();
    QToolButton* close = symbolButton(QStringLiteral("xmark.circle.fill"), 18, secondary(palette), header);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(L::pick(QStringLiteral("关闭"), QStringLiteral("Close")));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return header;
}

QWidget* HolidayCalendarView::buildEmptyState()
{
    const Palette palette = Palette::current();
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyState"));
    auto* stack = new QVBoxLayout(empty);
    stack->setContentsMargins(40, 40, 40, 40);
    stack->setSpacing(12);
    auto* icon = new QLabel(empty);
    icon->setPixmap(
        Symbol::pixmap(QStringLiteral("calendar.badge.exclamationmark"), 36, secondary(palette), 2.0));
    icon->setAlignment(Qt::AlignCenter);
    stack->addWidget(icon);
    QLabel* text =
        Labels::text(L::pick(QStringLiteral("请先同步节假日数据"), QStringLiteral("Sync holiday data first")),
                     12, QFont::Normal, secondary(palette), empty);
    text->setObjectName(QStringLiteral("emptyText"));
    stack->addWidget(text);
    return empty;
}

QWidget* HolidayCalendarView::buildBody()
{
    const QList<int> years = HolidaySheetRules::availableYears(m_state.config(), m_currentYear);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("calendarBody"));
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(16, 4, 16, 0);
    stack->setSpacing(12);
    stack->addWidget(buildNavigator(years));
    stack->addWidget(buildWeekdayHeader());
    stack->addWidget(buildGrid());
    stack->addWidget(buildLegend());
    // The detail shows only when a date is selected; the opening date starts selected.
    if (m_selectedDate)
        stack->addWidget(buildDetail(*m_selectedDate));
    return body;
}

QWidget* HolidayCalendarView::buildNavigator(const QList<int>& years)
{
    const Palette palette = Palette::current();
    auto* navigator = new QWidget;
    auto* row = new QHBoxLayout(navigator);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton* previous = symbolButton(QStringLiteral("chevron.left"), 14, palette.primary(0.8), navigator);
    previous->setObjectName(QStringLiteral("previousMonth"));
    connect(previous, &QToolButton::clicked, this, [this] { shiftMonth(-1); });
    row->addWidget(previous);
    QLabel* title = Labels::text(L::holidayMonthTitle(m_displayedYear, m_displayedMonth), 12, QFont::DemiBold,
                                 palette.primary(), navigator);
    title->setObjectName(QStringLiteral("monthTitle"));
    title->setMinimumWidth(120);
    row->addWidget(title);
    QToolButton* next = symbolButton(QStringLiteral("chevron.right"), 14, palette.primary(0.8), navigator);
    next->setObjectName(QStringLiteral("nextMonth"));
    connect(next, &QToolButton::clicked, this, [this] { shiftMonth(1); });
    row->addWidget(next);
    row->addStretch();

    auto* picker = new QComboBox(navigator);
    picker->setObjectName(QStringLiteral("yearPicker"));
    picker->setFixedWidth(88);
    // Each entry keeps its year as item data, which the activated handler reads back.
    for (const int year : years)
        picker->addItem(HolidaySheetRules::yearEntry(year), year);
    // A year the schedule does not hold shows no entry until the user picks one.
    picker->setCurrentIndex(static_cast<int>(years.indexOf(m_displayedYear)));
    // activated fires only on a user choice, not on setCurrentIndex, so building the picker does
    // not start another rebuild.
    connect(picker, &QComboBox::activated, this,
            [this, picker](int index) { chooseYear(picker->itemData(index).toInt()); });
    row->addWidget(picker);
    return navigator;
}

QWidget* HolidayCalendarView::buildWeekdayHeader()
{
    const Palette palette = Palette::current();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("weekdayRow"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const QString& weekday : HolidaySheetRules::weekdayHeader()) {
        QLabel* label = Labels::text(weekday, 11, QFont::Medium, secondary(palette), header);
        label->setObjectName(QStringLiteral("weekdayHeader"));
        // Equal shares of the width, like the grid's columns below.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(label, 1);
    }
    return header;
}

QWidget* HolidayCalendarView::buildGrid()
{
    const Palette palette = Palette::current();
    const AppConfig& config = m_state.config();
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("monthGrid"));
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(4);
    cells->setVerticalSpacing(4);
    for (int column = 0; column < 7; ++column) {
        // Equal stretch for all seven columns keeps them aligned with the weekday labels above.
        cells->setColumnStretch(column, 1);
        cells->setColumnMinimumWidth(column, 10);
    }

    const QColor accent = palette.color(NamedColor::blue);
    for (const HolidaySheetRules::MonthCell& cell :
         HolidaySheetRules::monthCells(m_displayedYear, m_displayedMonth)) {
        // Example: id 10 lands in row 1, column 3.
        const int row = cell.id / 7;
        const int column = cell.id % 7;
        if (!cell.date) {
            auto* blank = new QWidget(grid);
            // A blank keeps the same 36-pixel height in its grid slot.
            blank->setFixedHeight(36);
            cells->addWidget(blank, row, column);
            continue;
        }
        const HolidaySheetRules::DayStyle style =
            HolidaySheetRules::dayStyle(config, *cell.date, m_selectedDate);
        const QColor kind = kindColor(palette, style.kind);
        HolidayDayCell::Look look;
        look.number = QString::number(cell.date->day());
        look.bold = style.bold;
        look.text = style.secondaryText ? secondary(palette) : palette.primary();
        switch (style.fill) {
        case HolidaySheetRules::Fill::none:
            break;
        case HolidaySheetRules::Fill::kind:
            // Example: an unselected listed holiday gets orange at 0.22.
            look.fill = Palette::withOpacity(kind, style.fillOpacity);
            break;
        case HolidaySheetRules::Fill::secondary:
            look.fill = Palette::withOpacity(secondary(palette), style.fillOpacity);
            break;
        case HolidaySheetRules::Fill::green:
            look.fill = Palette::withOpacity(palette.color(NamedColor::green), style.fillOpacity);
            break;
        }
        // The dot uses the kind's colour; the ring marks the selection in the accent blue.
        if (style.dot)
            look.dot = kind;
        if (style.selected)
            look.ring = accent;
        auto* button = new HolidayDayCell(look, grid);
        // Example name: day-2025-10-01.
        button->setObjectName(QStringLiteral("day-") + WorkDayCalendar::dateKey(*cell.date));
        // Names come from the network: shown as typed, never as markup.
        button->setToolTip(Qt::convertFromPlainText(style.helpText, Qt::WhiteSpaceNormal));
        const QDate date = *cell.date;
        // The date is captured by value, so the handler keeps working after the loop variable is
        // gone.
        connect(button, &HolidayDayCell::clicked, this, [this, date] { selectDate(date); });
        cells->addWidget(button, row, column);
    }
    return grid;
}

QWidget* HolidayCalendarView::buildLegend()
{
    const Palette palette = Palette::current();
    auto* legend = new QWidget;
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setVerticalSpacing(6);
    // The legend follows this fixed order of kinds.
    const HolidayDayKind kinds[] = {HolidayDayKind::holidayOff, HolidayDayKind::makeupWorkday,
                                    HolidayDayKind::workday, HolidayDayKind::dayOff};
    for (int i = 0; i < 4; ++i) {
        auto* item = new QWidget(legend);
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        const QColor color = kindColor(palette, kinds[i]);
        // The day-off colour is already translucent and is used as it is; the other kinds are
        // drawn at 0.85.
        row->addWidget(swatch(kinds[i] == HolidayDayKind::dayOff ? color : Palette::withOpacity(color, 0.85),
                              12, 3, item));
        QLabel* label =
            Labels::text(HolidayDayKinds::label(kinds[i]), 10, QFont::Normal, secondary(palette), item);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->addWidget(label);
        row->addStretch();
        // A 2×2 layout: index 3 goes to row 1, column 1.
        grid->addWidget(item, i / 2, i % 2);
    }
    return legend;
}

QWidget* HolidayCalendarView::buildDetail(const QDate& date)
{
    const Palette palette = Palette::current();
    // Passing the selection makes style.selected true; only the label, kind, note, name and source
    // are used here.
    const HolidaySheetRules::DayStyle style =
        HolidaySheetRules::dayStyle(m_state.config(), date, m_selectedDate);
    auto* detail = new QWidget;
    detail->setObjectName(QStringLiteral("dayDetail"));
    auto* stack = new QVBoxLayout(detail);
    stack->setContentsMargins(0, 4, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(divider(detail));

    QLabel* when =
        Labels::text(HolidaySheetRules::fullDate(date), 12, QFont::DemiBold, palette.primary(), detail);
    when->setObjectName(QStringLiteral("detailDate"));
    when->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stack->addWidget(when);

    auto* kindRow = new QWidget(detail);
    auto* row = new QHBoxLayout(kindRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* badge = Labels::text(style.label, 11, QFont::Normal, palette.primary(), kindRow);
    badge->setObjectName(QStringLiteral("detailKind"));
    badge->setContentsMargins(8, 3, 8, 3);
    // The kind colour at 0.2 is written into the style sheet as rgba, with alpha given as an
    // integer from 0 to 255.
    const QColor capsule = Palette::withOpacity(kindColor(palette, style.kind), 0.2);
    badge->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, %4); border-radius: 9px; }")
                             .arg(capsule.red())
                             .arg(capsule.green())
                             .arg(capsule.blue())
                             .arg(capsule.alpha()));
    row->addWidget(badge);
    QLabel* note = Labels::text(style.workdayNote, 11, QFont::Normal, secondary(palette), kindRow);
    row->addWidget(note);
    row->addStretch();
    stack->addWidget(kindRow);

    // The name row appears only for days the schedule names.
    if (!style.name.isEmpty()) {
        QLabel* name = Labels::text(style.name, 12, QFont::Normal, palette.primary(), detail);
        name->setObjectName(QStringLiteral("detailName"));
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        stack->addWidget(name);
    }
    // The source line is drawn fainter than the other detail text.
    QLabel* source = Labels::text(style.source, 11, QFont::Normal, palette.primary(0.35), detail);
    source->setObjectName(QStringLiteral("detailSource"));
    source->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stack->addWidget(source);
    return detail;
}
