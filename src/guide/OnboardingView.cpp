/*
 * Runs the first-start setup window: a fixed-size column holding step capsules and a Skip button,
 * a set of sliding pages, and a footer with Back and Next or Get Started. The pages' controls
 * write straight into m_plan and then call refreshValues, which fills every value label from the
 * plan and the numbers derived from it. rebuild recreates the whole column, at construction and
 * whenever the look watcher fires, while m_step and m_plan persist, so the current page and all
 * choices survive. A step change only moves the capsules and pages and swaps the footer. The final
 * button copies the plan into the app configuration before finishOnboarding closes the window;
 * Skip finishes without copying it.
 */
#include "guide/OnboardingView.h"

#include "engine/AppState.h"
#include "guide/AppIconImage.h"
#include "guide/EvenDigitLabel.h"
#include "guide/SlidingPages.h"
#include "guide/StepCapsules.h"
#include "model/L.h"
#include "store/Database.h"
#include "widgets/ContentSwap.h"
#include "widgets/Fonts.h"
#include "widgets/HandCursor.h"
#include "widgets/Labels.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Formats a color as a style sheet rgba() value, with QColor's 0–255 alpha.
QString rgba(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The muted text color for the given palette, primary(0.55).
QColor secondary(const Palette& palette)
{
    return palette.primary(0.55);
}

// A single-line label aligned left and centred vertically, for use beside an icon in a row.
QLabel* leftText(const QString& text, int size, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    QLabel* label = Labels::text(text, size, weight, color, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The fixed size x size makes the layout reserve exactly the symbol's square.
QLabel* symbolLabel(const QString& symbol, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbol::pixmap(symbol, size, color, 2.0));
    label->setFixedSize(size, size);
    return label;
}

// The rule is scoped by the #card name, so only this frame gets the tinted, rounded background.
// The QLabels inside (QLabel is itself a QFrame) and the unnamed divider holders do not.
QFrame* card(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("card"));
    frame->setStyleSheet(QStringLiteral("QFrame#card { background: %1; border-radius: 10px; }")
                             .arg(rgba(Palette::current().primary(0.06))));
    return frame;
}

// The 44-pixel indent makes the rule start to the right of the rows' leading icons instead of
// running across the full card width.
QFrame* indentedDivider(QWidget* parent)
{
    auto* holder = new QFrame(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(44, 0, 0, 0);
    auto* line = new QFrame(holder);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(rgba(Palette::current().primary(0.1))));
    row->addWidget(line);
    return holder;
}

// A page: its content centred vertically between two stretches.
QVBoxLayout* pageLayout(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(32, 0, 32, 0);
    column->setSpacing(0);
    // This is the leading stretch. Each caller finishes with a matching addStretch, and the two
    // split the spare height to centre the content.
    column->addStretch();
    return column;
}

void addTitle(QVBoxLayout* column, QWidget* page, const QString& symbol, NamedColor color,
              const QString& title)
{
    const Palette palette = Palette::current();
    // A 32-pixel symbol is centred above the heading, with 10 pixels between them.
    QLabel* icon = symbolLabel(symbol, 32, palette.color(color), page);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    QLabel* heading = Labels::text(title, 20, QFont::Bold, palette.primary(), page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    column->addWidget(heading);
}

QWidget* timeRow(const QString& symbol, const QString& text, const QTime& time, const QString& name,
                 const std::function<void(const QTime&)>& changed, QWidget* parent)
{
    const Palette palette = Palette::current();
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->addWidget(symbolLabel(symbol, 14, secondary(palette), row));
    line->addWidget(leftText(text, 13, QFont::Normal, secondary(palette), row));
    line->addStretch();
    // The editor starts at the plan's current time, so after a rebuild it shows the user's choice
    // rather than the default.
    auto* editor = new QTimeEdit(time, row);
    editor->setObjectName(name);
    editor->setDisplayFormat(QStringLiteral("HH:mm"));
    // The row is the connection's context, so the handler is disconnected when a rebuild destroys
    // the row. Each time change goes to the caller's function with the new value.
    QObject::connect(editor, &QTimeEdit::timeChanged, row, changed);
    line->addWidget(editor);
    return row;
}

// A value in the bold callout font whose digits keep their width as it changes.
QLabel* evenValue(const QColor& color, QWidget* parent)
{
    auto* value = new EvenDigitLabel(parent);
    value->setFont(Fonts::system(12, QFont::Bold));
    // The color goes through the palette's WindowText role rather than a style sheet; the font is
    // bold, at size 12.
    QPalette colors = value->palette();
    colors.setColor(QPalette::WindowText, color);
    value->setPalette(colors);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return value;
}

} // namespace

OnboardingView::OnboardingView(AppState& state, Database& database, QWidget* parent)
    : QWidget(parent), m_state(state), m_database(database)
{
    setObjectName(QStringLiteral("onboarding"));
    // The window cannot be resized; the pages are laid out for this one size.
    setFixedSize(kWidth, kHeight);
    // This layout only ever holds the single content widget that rebuild swaps in.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Each look change rebuilds everything; the direct call that follows builds the first content.
    LookWatcher::follow(this, [this] { rebuild(); });
    rebuild();
}

void OnboardingView::goNext()
{
    // Stops at the last index, kPages − 1, just as goBack stops at 0, so m_step always names an
    // existing page.
    if (m_step >= kPages - 1)
        return;
    ++m_step;
    showStep();
}

void OnboardingView::goBack()
{
    if (m_step <= 0)
        return;
    --m_step;
    showStep();
}

void OnboardingView::showStep()
{
    // The capsules and pages move to the new step but keep their widgets, so edits on other pages
    // stay. Only the footer is rebuilt, because the buttons it shows depend on m_step.
    m_capsules->moveTo(m_step);
    m_pages->slideTo(m_step);
    ContentSwap::replace(*m_column, m_footer, buildFooter());
}

void OnboardingView::applySettings()
{
    // A snapshot of the plan. Each lambda below reads it by reference and writes one field of the
    // configuration.
    const OnboardingPlan plan = m_plan;
    // workInterval and breakDuration are doubles. The casts store whole minutes and whole seconds,
    // which is all the sliders produce.
    m_state.editConfig([&](AppConfig& config) { config.workMinutes = static_cast<int>(plan.workInterval); });
    m_state.editConfig(
        [&](AppConfig& config) { config.breakSeconds = static_cast<int>(plan.breakDuration); });
    // goal() is the recommendation already clamped to the daily_goal range, so the stored goal
    // matches the number shown on the summary page.
    m_state.editConfig([&](AppConfig& config) { config.dailyGoal = plan.goal(); });
    m_state.editConfig([&](AppConfig& config) { config.workDays = plan.workDays; });
    // The lunch break becomes the only quiet-hours period, replacing any list already stored. Its
    // start and end are written as "HH:mm".
    m_state.editConfig([&](AppConfig& config) {
        QuietHourPeriod lunch;
        lunch.start = OnboardingPlan::timeText(plan.lunchStart);
        lunch.end = OnboardingPlan::timeText(plan.lunchEnd);
        config.quietHours = {lunch};
    });
    // Work hours are switched on and given the chosen start and end, written in the same "HH:mm"
    // form.
    m_state.editConfig([&](AppConfig& config) { config.workHoursEnabled = true; });
    m_state.editConfig(
        [&](AppConfig& config) { config.workStartTime = OnboardingPlan::timeText(plan.workStart); });
    m_state.editConfig(
        [&](AppConfig& config) { config.workEndTime = OnboardingPlan::timeText(plan.workEnd); });
}

void OnboardingView::finishOnboarding()
{
    // Completion is recorded in the database first; then the two state flags are set, the state is
    // reset and the window closes. Skip calls this directly, so skipping leaves the configuration
    // untouched.
    m_database.setOnboardingCompleted(true);
    m_state.setSuppressNextRestartPrompt(true);
    m_state.setShowOnboarding(false);
    m_state.reset();
    close();
}

void OnboardingView::rebuild()
{
    // The title is picked anew on each rebuild, so it follows the current language.
    setWindowTitle(L::pick(QStringLiteral("欢迎"), QStringLiteral("Welcome")));
    auto* content = new QWidget(this);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(buildHeader());
    // All pages are built from scratch. The page builders reassign the value-label members and
    // m_recommendation to their new labels.
    m_pages = new SlidingPages(content);
    m_pages->setObjectName(QStringLiteral("pages"));
    for (int page = 0; page < kPages; ++page)
        m_pages->addPage(buildPage(page));
    // A rebuild opens the new pages at m_step, the page the user was on.
    m_pages->showPage(m_step);
    m_column->addWidget(m_pages, 1);
    m_footer = buildFooter();
    m_column->addWidget(m_footer);
    // Swaps the previous content out of m_layout for the new column.
    ContentSwap::replace(*m_layout, m_content, content);
    // The new value labels start empty, so refreshValues runs last to fill them from the plan.
    refreshValues();
}

QWidget* OnboardingView::buildHeader()
{
    const Palette palette = Palette::current();
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(28, 18, 28, 8);
    // The capsules are created at the current step, so a rebuild does not reset them to the first
    // one.
    m_capsules = new StepCapsules(kPages, m_step, header);
    row->addWidget(m_capsules);
    row->addStretch();
    auto* skip = new QPushButton(L::pick(QStringLiteral("跳过"), QStringLiteral("Skip")), header);
    skip->setObjectName(QStringLiteral("skipButton"));
    skip->setFlat(true);
    skip->setFont(Fonts::system(11));
    skip->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; padding: 2px; }")
                            .arg(rgba(palette.primary(0.35))));
    HandCursor::apply(skip);
    // Skip ends onboarding at once, without applySettings.
    connect(skip, &QPushButton::clicked, this, &OnboardingView::finishOnboarding);
    row->addWidget(skip);
    return header;
}

QWidget* OnboardingView::buildFooter()
{
    const Palette palette = Palette::current();
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(28, 12, 28, 20);
    // Back appears from the second page on. On the first page, only the stretch stands before the
    // forward button.
    if (m_step >= 1) {
        auto* back = new QToolButton(footer);
        back->setObjectName(QStringLiteral("backButton"));
        back->setAutoRaise(true);
        back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        back->setIcon(QIcon(Symbol::pixmap(QStringLiteral("chevron.left"), 11, secondary(palette), 2.0)));
        back->setIconSize(QSize(11, 11));
        back->setText(L::pick(QStringLiteral("上一步"), QStringLiteral("Back")));
        back->setFont(Fonts::system(12));
        back->setStyleSheet(
            QStringLiteral("QToolButton { border: none; color: %1; }").arg(rgba(secondary(palette))));
        HandCursor::apply(back);
        connect(back, &QToolButton::clicked, this, &OnboardingView::goBack);
        row->addWidget(back);
    }
    row->addStretch();

    // Any step after 2, the rhythm page, counts as the last one: the button becomes Get Started
    // with a checkmark and wider padding.
    const bool last = m_step > 2;
    auto* forward = new QPushButton(footer);
    forward->setObjectName(last ? QStringLiteral("getStartedButton") : QStringLiteral("nextButton"));
    forward->setText(last ? L::pick(QStringLiteral("开始使用"), QStringLiteral("Get Started"))
                          : L::pick(QStringLiteral("下一步"), QStringLiteral("Next")));
    forward->setIcon(QIcon(Symbol::pixmap(
        last ? QStringLiteral("checkmark") : QStringLiteral("chevron.right"), 11, Qt::white, 2.0)));
    forward->setIconSize(QSize(11, 11));
    // Next reads "Next ›": the icon goes after the text.
    if (!last)
        forward->setLayoutDirection(Qt::RightToLeft);
    forward->setFont(Fonts::system(12, QFont::Bold));
    const QColor green = palette.color(NamedColor::green);
    forward->setStyleSheet(
        QStringLiteral("QPushButton { color: white; border: none; border-radius: 15px;"
                       " padding: 8px %1px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 %2, stop:1 %3); }")
            .arg(last ? 24 : 20)
            .arg(green.lighter(112).name(), green.name()));
    HandCursor::apply(forward);
    if (last) {
        connect(forward, &QPushButton::clicked, this, [this] {
            // Settings are applied first, because finishOnboarding resets the state and closes the
            // window; the plan has to be in the configuration before that.
            applySettings();
            finishOnboarding();
        });
    } else {
        connect(forward, &QPushButton::clicked, this, &OnboardingView::goNext);
    }
    row->addWidget(forward);
    return footer;
}

QWidget* OnboardingView::buildPage(int page)
{
    // Indices 0 to 2 each have their own page; every other index falls to the summary page.
    switch (page) {
    case 0:
        return welcomePage();
    case 1:
        return lunchPage();
    case 2:
        return rhythmPage();
    default:
        return summaryPage();
    }
}

QWidget* OnboardingView::welcomePage()
{
    const Palette palette = Palette::current();
    auto* page = new QWidget;
    QVBoxLayout* column = pageLayout(page);
    const QIcon appIcon = QApplication::windowIcon();
    // The icon appears only when the application has a window icon. Its spacing goes with it, so
    // no gap is left when it is absent.
    if (!appIcon.isNull()) {
        auto* icon = new AppIconImage(appIcon, 56, 13, page);
        icon->setShadow(0.1, 12, 2);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        column->addSpacing(12);
    }
    QLabel* title =
        Labels::text(L::pick(QStringLiteral("欢迎使用 Restbeacon"), QStringLiteral("Welcome to Restbeacon")),
                     20, QFont::Bold, palette.primary(), page);
    title->setObjectName(QStringLiteral("pageTitle"));
    column->addWidget(title);
    column->addSpacing(4);
    QLabel* subtitle = Labels::text(L::pick(QStringLiteral("让我们花一分钟来设置你的工作节奏"),
                                            QStringLiteral("Let's take a minute to set up your work rhythm")),
                                    12, QFont::Normal, secondary(palette), page);
    subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    column->addWidget(subtitle);
    column->addSpacing(20);
    QFrame* box = card(page);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(timeRow(
        QStringLiteral("sunrise.fill"), L::pick(QStringLiteral("上班时间"), QStringLiteral("Start Time")),
        m_plan.workStart, QStringLiteral("workStart"),
        [this](const QTime& time) {
            // Every edit of the start or end time recomputes the effective minutes and the goal
            // shown on the summary page.
            m_plan.workStart = time;
            refreshValues();
        },
        box));
    rows->addWidget(indentedDivider(box));
    rows->addWidget(timeRow(
        QStringLiteral("sunset.fill"), L::pick(QStringLiteral("下班时间"), QStringLiteral("End Time")),
        m_plan.workEnd, QStringLiteral("workEnd"),
        [this](const QTime& time) {
            m_plan.workEnd = time;
            refreshValues();
        },
        box));
    column->addWidget(box);
    column->addStretch();
    return page;
}

QWidget* OnboardingView::lunchPage()
{
    const Palette palette = Palette::current();
    auto* page = new QWidget;
    QVBoxLayout* column = pageLayout(page);
    addTitle(column, page, QStringLiteral("cup.and.saucer.fill"), NamedColor::orange,
             L::pick(QStringLiteral("午休时间"), QStringLiteral("Lunch Break")));
    column->addSpacing(16);
    QFrame* box = card(page);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(timeRow(
        QStringLiteral("clock"), L::pick(QStringLiteral("午休开始"), QStringLiteral("Lunch Start")),
        m_plan.lunchStart, QStringLiteral("lunchStart"),
        [this](const QTime& time) {
            m_plan.lunchStart = time;
            refreshValues();
        },
        box));
    rows->addWidget(indentedDivider(box));
    rows->addWidget(timeRow(
        QStringLiteral("clock.badge.checkmark"),
        L::pick(QStringLiteral("午休结束"), QStringLiteral("Lunch End")), m_plan.lunchEnd,
        QStringLiteral("lunchEnd"),
        [this](const QTime& time) {
            m_plan.lunchEnd = time;
            refreshValues();
        },
        box));
    column->addWidget(box);
    column->addSpacing(20);
    column->addWidget(Labels::text(L::pick(QStringLiteral("工作日"), QStringLiteral("Work Days")), 12,
                                   QFont::Bold, palette.primary(), page));
    column->addSpacing(8);
    auto* days = new QWidget(page);
    auto* row = new QHBoxLayout(days);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch();
    const QString on =
        QStringLiteral(
            "QPushButton { color: white; background: %1; border: none; border-radius: 8px; padding: 0px; }")
            .arg(palette.color(NamedColor::green).name());
    // Both style strings are captured by value in each toggle handler, which swaps them as the
    // button changes state.
    const QString off =
        QStringLiteral(
            "QPushButton { color: %1; background: %2; border: none; border-radius: 8px; padding: 0px; }")
            .arg(rgba(palette.primary(0.6)),
                 rgba(Palette::withOpacity(palette.color(NamedColor::gray), 0.12)));
    // Days are numbered 1 Sunday to 7 Saturday, as in OnboardingPlan. This order lays out the week
    // Monday first, with Sunday last.
    for (const int weekday : {2, 3, 4, 5, 6, 7, 1}) {
        auto* button = new QPushButton(L::weekdayName(weekday), days);
        button->setObjectName(QStringLiteral("weekday-%1").arg(weekday));
        button->setCheckable(true);
        // The initial state comes from the plan. setChecked runs before the toggle handler is
        // connected, so it writes nothing back.
        button->setChecked(m_plan.workDays.contains(weekday));
        button->setFixedSize(42, 32);
        // The whole width is the name's: "Thu" must not lose a letter to padding.
        button->setFont(Fonts::system(13, QFont::Medium));
        button->setStyleSheet(button->isChecked() ? on : off);
        HandCursor::apply(button);
        // A toggle edits only workDays and restyles the button. No refreshValues call is needed,
        // since no derived value uses the work days.
        connect(button, &QPushButton::toggled, this, [this, button, weekday, on, off](bool checked) {
            if (checked)
                m_plan.workDays.insert(weekday);
            else
                m_plan.workDays.remove(weekday);
            button->setStyleSheet(checked ? on : off);
        });
        row->addWidget(button);
    }
    row->addStretch();
    column->addWidget(days);
    column->addStretch();
    return page;
}

QWidget* OnboardingView::rhythmPage()
{
    const Palette palette = Palette::current();
    auto* page = new QWidget;
    QVBoxLayout* column = pageLayout(page);
    addTitle(column, page, QStringLiteral("metronome.fill"), NamedColor::green,
             L::pick(QStringLiteral("工作节奏"), QStringLiteral("Work Rhythm")));
    column->addSpacing(20);
    QFrame* box = card(page);
    auto* groups = new QVBoxLayout(box);
    groups->setContentsMargins(16, 16, 16, 16);
    groups->setSpacing(16);

    struct Group {
        QString symbol;
        NamedColor color;
        QString text;
        int valueWidth;
        int lowest, highest, step;
        double value;
        QString name;
        QString valueName;
        // The address of the member that keeps the created label, so refreshValues can find it
        // later.
        QLabel** valueLabel;
        // A pointer to the plan field that this slider writes.
        double OnboardingPlan::*field;
    };
    // Work runs from 10 to 90 minutes in steps of 5; a break runs from 20 to 900 seconds in steps
    // of 10.
    const Group list[] = {
        {QStringLiteral("deskclock.fill"), NamedColor::green,
         L::pick(QStringLiteral("每次工作多久休息"), QStringLiteral("Work before break")), 65, 10, 90, 5,
         m_plan.workInterval, QStringLiteral("workSlider"), QStringLiteral("workValue"), &m_workValue,
         &OnboardingPlan::workInterval},
        {QStringLiteral("cup.and.saucer.fill"), NamedColor::orange,
         L::pick(QStringLiteral("每次休息多久"), QStringLiteral("Break duration")), 80, 20, 900, 10,
         m_plan.breakDuration, QStringLiteral("breakSlider"), QStringLiteral("breakValue"), &m_breakValue,
         &OnboardingPlan::breakDuration},
    };
    for (const Group& group : list) {
        const QColor color = palette.color(group.color);
        auto* heading = new QWidget(box);
        auto* row = new QHBoxLayout(heading);
        row->setContentsMargins(0, 0, 0, 0);
        QLabel* icon = symbolLabel(group.symbol, 14, color, heading);
        row->addWidget(icon);
        QLabel* text = leftText(group.text, 12, QFont::Normal, palette.primary(), heading);
        text->setObjectName(QStringLiteral("rhythmText"));
        row->addWidget(text);
        row->addStretch();
        QLabel* value = evenValue(color, heading);
        value->setObjectName(group.valueName);
        // The fixed width keeps the heading's text still as the value text changes length.
        value->setFixedWidth(group.valueWidth);
        *group.valueLabel = value;
        row->addWidget(value);
        auto* steps = new QVBoxLayout;
        steps->setSpacing(6);
        steps->addWidget(heading);
        // The slider counts steps; its position times the step is the value.
        auto* slider = new QSlider(Qt::Horizontal, box);
        slider->setObjectName(group.name);
        // Positions run from lowest/step to highest/step: 2 to 18 for work and 2 to 90 for the
        // break.
        slider->setRange(group.lowest / group.step, group.highest / group.step);
        // A page step of 1 makes a click on the groove move the value by a single step.
        slider->setPageStep(1);
        // The defaults give position 12 on both sliders (60 / 5 and 120 / 10). This runs before
        // the handler is connected, so it does not write the plan.
        slider->setValue(static_cast<int>(group.value) / group.step);
        slider->setStyleSheet(
            QStringLiteral(
                "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                "QSlider::handle:horizontal { background: white; border: 1px solid %3; width: 16px;"
                " height: 16px; margin: -7px 0; border-radius: 9px; }")
                .arg(rgba(Palette::withOpacity(palette.color(NamedColor::gray), 0.25)), color.name(),
                     rgba(palette.primary(0.2))));
        HandCursor::apply(slider);
        const int step = group.step;
        double OnboardingPlan::*field = group.field;
        connect(slider, &QSlider::valueChanged, this, [this, step, field](int position) {
            // The position times the step becomes the plan value; position 13 on the work slider
            // gives 65 minutes.
            m_plan.*field = position * step;
            refreshValues();
        });
        steps->addWidget(slider);
        groups->addLayout(steps);
    }
    column->addWidget(box);
    column->addStretch();
    return page;
}

QWidget* OnboardingView::summaryPage()
{
    const Palette palette = Palette::current();
    auto* page = new QWidget;
    QVBoxLayout* column = pageLayout(page);
    addTitle(column, page, QStringLiteral("checkmark.seal.fill"), NamedColor::green,
             L::pick(QStringLiteral("推荐设置"), QStringLiteral("Recommended Settings")));
    column->addSpacing(20);
    QFrame* box = card(page);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    struct Row {
        QString icon;
        NamedColor color;
        QString label;
        QString name;
        QLabel** value;
    };
    const Row list[] = {
        {QStringLiteral("clock.fill"), NamedColor::blue,
         L::pick(QStringLiteral("有效工作时间"), QStringLiteral("Effective Work Time")),
         QStringLiteral("summaryEffective"), &m_effectiveValue},
        {QStringLiteral("deskclock.fill"), NamedColor::green,
         L::pick(QStringLiteral("工作时长"), QStringLiteral("Work Duration")), QStringLiteral("summaryWork"),
         &m_intervalValue},
        {QStringLiteral("cup.and.saucer.fill"), NamedColor::orange,
         L::pick(QStringLiteral("休息时长"), QStringLiteral("Break Duration")),
         QStringLiteral("summaryBreak"), &m_durationValue},
        {QStringLiteral("target"), NamedColor::purple,
         L::pick(QStringLiteral("每日目标"), QStringLiteral("Daily Goal")), QStringLiteral("summaryGoal"),
         &m_goalValue},
    };
    // A divider goes before every row except the first, so the card has lines only between rows.
    bool first = true;
    for (const Row& entry : list) {
        if (!first)
            rows->addWidget(indentedDivider(box));
        first = false;
        auto* row = new QWidget(box);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 10, 16, 10);
        line->setSpacing(10);
        QLabel* icon = symbolLabel(entry.icon, 13, palette.color(entry.color), row);
        icon->setFixedWidth(20);
        line->addWidget(icon);
        line->addWidget(leftText(entry.label, 12, QFont::Normal, secondary(palette), row));
        line->addStretch();
        QLabel* value = evenValue(palette.primary(), row);
        value->setObjectName(entry.name);
        *entry.value = value;
        line->addWidget(value);
        rows->addWidget(row);
    }
    column->addWidget(box);
    column->addSpacing(10);
    // Starts empty and gets its text from refreshValues.
    m_recommendation = Labels::text(QString(), 11, QFont::Normal, palette.color(NamedColor::green), page);
    m_recommendation->setObjectName(QStringLiteral("recommendation"));
    column->addWidget(m_recommendation);
    column->addSpacing(4);
    // Named as the settings window names its pages: the lengths and the goal are on one, the
    // working hours on another. Broken between the two, so wrapping leaves no word alone.
    QLabel* note =
        Labels::text(L::pick(QStringLiteral("时长和每日目标随时可在「设置 → 计时」中修改，\n"
                                            "工作时间在「设置 → 作息」中修改"),
                             QStringLiteral("You can change the lengths and the goal anytime in "
                                            "Settings → Timing,\nand the work hours in Settings → Hours")),
                     11, QFont::Normal, palette.primary(0.35), page);
    note->setObjectName(QStringLiteral("settingsNote"));
    // Wraps if needed, while the explicit line break splits the note between its two settings
    // pages.
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch();
    return page;
}

void OnboardingView::refreshValues()
{
    // The work interval text is shared by the rhythm slider's label and the summary row, and the
    // same holds for the break duration text.
    const QString minutes = L::pick(QStringLiteral(" 分钟"), QStringLiteral(" min"));
    const QString interval = QString::number(static_cast<int>(m_plan.workInterval)) + minutes;
    const QString duration = L::formatBreakDuration(static_cast<int>(m_plan.breakDuration));
    // Each label is written only when its pointer is set.
    if (m_workValue)
        m_workValue->setText(interval);
    if (m_breakValue)
        m_breakValue->setText(duration);
    if (m_effectiveValue)
        m_effectiveValue->setText(QString::number(m_plan.effectiveMinutes()) + minutes);
    if (m_intervalValue)
        m_intervalValue->setText(interval);
    if (m_durationValue)
        m_durationValue->setText(duration);
    // With the defaults, 9:00 to 18:00 less a 12:00 to 13:00 lunch gives 480 minutes. The cycle is
    // 60 + 120 / 60 = 62, so 480 / 62 = 7, and 7 is then kept within the daily_goal range.
    if (m_goalValue)
        m_goalValue->setText(QString::number(m_plan.goal()) +
                             L::pick(QStringLiteral(" 次"), QStringLiteral(" times")));
    // The recommendation text is built from the same clamped goal, so it always matches the goal
    // row above it.
    if (m_recommendation)
        m_recommendation->setText(L::onboardingGoalRecommendation(m_plan.goal()));
}
