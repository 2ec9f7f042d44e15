/*
 * Builds the panel's countdown ring: a time label, three action buttons and a phase label stacked
 * in one column, with the ring itself painted in paintEvent. Each listed AppState signal goes to
 * stateChanged, which either refreshes at once or marks the widget stale so that showEvent
 * refreshes it. refresh and paintEvent each take their own snapshot through inputsOf, and
 * TimerRingRules decides from it which centre item shows, how much arc to draw and in which
 * colour. The buttons call straight back into AppState.
 */
#include "shell/MenuTimerCircle.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "shell/PanelButton.h"
#include "widgets/Palette.h"

#include <QConicalGradient>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The widget is kDiameter wide and kDiameter + kTopPadding tall, so the ring sits kTopPadding
// below the top edge.
constexpr int kDiameter = 120;
constexpr int kTopPadding = 4;
// The pen is centred on the ellipse, so paintEvent insets the circle by half this width to keep
// the stroke inside the square: 1.5 + 117 + 1.5 = 120.
constexpr double kLineWidth = 3.0;
} // namespace

MenuTimerCircle::MenuTimerCircle(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_time(new QLabel(this)), m_phaseLabel(new QLabel(this)),
      m_continue(new PanelButton(this)), m_break(new PanelButton(this)), m_return(new PanelButton(this))
{
    setObjectName(QStringLiteral("timerCircle"));
    setFixedSize(kDiameter, kDiameter + kTopPadding);
    const Palette palette = Palette::current();

    QFont timeFont(QStringLiteral("monospace"));
    timeFont.setStyleHint(QFont::Monospace);
    timeFont.setPixelSize(28);
    timeFont.setWeight(QFont::Light);
    m_time->setFont(timeFont);
    m_time->setObjectName(QStringLiteral("timeText"));
    m_time->setAlignment(Qt::AlignCenter);
    // 112 pixels leaves 4 pixels on each side inside the 120-pixel ring.
    m_time->setFixedWidth(kDiameter - 8);
    QPalette timePalette = m_time->palette();
    timePalette.setColor(QPalette::WindowText, palette.primary());
    m_time->setPalette(timePalette);

    QFont labelFont = font();
    labelFont.setPixelSize(13);
    m_phaseLabel->setFont(labelFont);
    m_phaseLabel->setObjectName(QStringLiteral("phaseLabel"));
    m_phaseLabel->setAlignment(Qt::AlignCenter);
    QPalette labelPalette = m_phaseLabel->palette();
    labelPalette.setColor(QPalette::WindowText, palette.primary(0.6));
    m_phaseLabel->setPalette(labelPalette);

    m_continue->setObjectName(QStringLiteral("continueButton"));
    // Stacked: the bolt sits above the label with a 4-pixel gap.
    m_continue->setArrangement(PanelButton::Arrangement::column, 4);
    m_continue->setSymbol(QStringLiteral("bolt.fill"), 18);
    m_continue->setLabel(L::pick(QStringLiteral("点击继续工作"), QStringLiteral("Tap to Continue")), 11,
                         QFont::Medium);
    m_continue->setColor(palette.color(NamedColor::orange));
    connect(m_continue, &PanelButton::clicked, this, &MenuTimerCircle::continueWork);

    m_break->setObjectName(QStringLiteral("breakButton"));
    m_break->setSymbol(QStringLiteral("cup.and.saucer.fill"), 10);
    m_break->setLabel(L::pick(QStringLiteral("去休息"), QStringLiteral("Break")), 11, QFont::Medium);
    m_break->setColor(palette.primary(0.5));
    connect(m_break, &PanelButton::clicked, this, [this] { m_state.manualBreak(); });

    m_return->setObjectName(QStringLiteral("returnButton"));
    m_return->setSymbol(QStringLiteral("checkmark.circle.fill"), 11);
    m_return->setLabel(L::pick(QStringLiteral("我回来了"), QStringLiteral("I'm back")), 12, QFont::DemiBold);
    m_return->setColor(palette.color(NamedColor::blue));
    connect(m_return, &PanelButton::clicked, this, [this] { m_state.confirmReturn(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kTopPadding, 0, 0);
    layout->setSpacing(6);
    // The stretches above and below centre whatever is visible. Hidden children take no room in
    // the box layout, so the one or two items refresh leaves visible end up in the middle of the
    // ring.
    layout->addStretch();
    // All five children are always present; refresh only toggles their visibility.
    for (QWidget* child :
         {static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_continue), static_cast<QWidget*>(m_break),
          static_cast<QWidget*>(m_return), static_cast<QWidget*>(m_phaseLabel)})
        layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Each of these can change the centre item, the time text or the arc, so all of them lead to
    // the same stateChanged.
    for (auto signal : {&AppState::phaseChanged, &AppState::remainingSecondsChanged, &AppState::configChanged,
                        &AppState::isInQuietHoursChanged, &AppState::goalAutoStoppedChanged,
                        &AppState::quietRemainingSecondsChanged, &AppState::currentBreakTotalSecondsChanged,
                        &AppState::snoozeActiveChanged})
        connect(&m_state, signal, this, &MenuTimerCircle::stateChanged);
    // Fills the labels and visibility before the first show, which also leaves m_stale false.
    refresh();
}

void MenuTimerCircle::stateChanged()
{
    if (isVisible())
        refresh();
    else
        m_stale = true;
}

void MenuTimerCircle::showEvent(QShowEvent* event)
{
    // Refreshes before the base handler so that the first frame on screen already shows current
    // state.
    if (m_stale)
        refresh();
    QWidget::showEvent(event);
}

// Narrows AppState's values to int for the rules. It takes the state as an argument and reads
// nothing of the widget, so refresh and paintEvent get equal inputs.
TimerRingRules::Inputs MenuTimerCircle::inputsOf(const AppState& state)
{
    TimerRingRules::Inputs inputs;
    inputs.isInQuietHours = state.isInQuietHours();
    inputs.goalAutoStopped = state.goalAutoStopped();
    inputs.quietRemainingSeconds = static_cast<int>(state.quietRemainingSeconds());
    inputs.phase = state.phase();
    inputs.remainingSeconds = static_cast<int>(state.remainingSeconds());
    inputs.workMinutes = static_cast<int>(state.config().workMinutes);
    inputs.currentBreakTotalSeconds = static_cast<int>(state.currentBreakTotalSeconds());
    return inputs;
}

void MenuTimerCircle::refresh()
{
    // Cleared first; a signal that arrives during the refresh will then be seen again.
    m_stale = false;
    const auto inputs = inputsOf(m_state);
    const auto centre = TimerRingRules::centre(inputs);
    // In the held case the continue button replaces the time label; the other three items follow
    // the single centre value, so at most one of them shows.
    const bool held = centre == TimerRingRules::Centre::continueButton;
    m_time->setVisible(!held);
    // Set even while hidden, so the text is already current when the label comes back.
    m_time->setText(m_state.formattedTime());
    m_continue->setVisible(held);
    m_break->setVisible(centre == TimerRingRules::Centre::breakButton);
    m_return->setVisible(centre == TimerRingRules::Centre::returnButton);
    m_phaseLabel->setVisible(centre == TimerRingRules::Centre::phaseLabel);
    m_phaseLabel->setText(m_state.phaseLabel());
    // Schedules paintEvent so the arc follows the new remaining time.
    update();
}

void MenuTimerCircle::continueWork()
{
    // Read at the moment of the click, not when the ring was drawn.
    if (m_state.goalAutoStopped()) {
        // A goal hold is cleared and a new work phase started; without such a hold the same button
        // asks AppState for overtime instead.
        m_state.setGoalAutoStopped(false);
        m_state.startWork();
    } else {
        m_state.activateOvertime();
    }
}

void MenuTimerCircle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette palette = Palette::current();
    // With a 3-pixel line the circle is (1.5, 5.5, 117 × 117).
    const double inset = kLineWidth / 2;
    const QRectF circle(inset, kTopPadding + inset, kDiameter - kLineWidth, kDiameter - kLineWidth);

    // The faint full track is drawn before the progress check, so it shows even when no arc does.
    painter.setPen(QPen(palette.primary(0.12), kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawEllipse(circle);

    const auto inputs = inputsOf(m_state);
    // Clamped so an overrun never draws more than a full turn. Progress of zero or below leaves
    // only the track.
    const double progress = std::min(TimerRingRules::timerProgress(inputs), 1.0);
    if (progress <= 0)
        return;
    const QColor colour = palette.color(TimerRingRules::phaseColor(inputs));
    // Vertical gradient: the arc is slightly lighter at the top than at the bottom.
    QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
    gradient.setColorAt(0, colour.lighter(118));
    gradient.setColorAt(1, colour);
    // Round caps give the arc rounded ends. For progress 0.25 the span is −qRound(0.25 × 5760) =
    // −1440, a quarter turn from twelve to three o'clock.
    painter.setPen(QPen(QBrush(gradient), kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    // From twelve o'clock, clockwise (Qt angles run counter-clockwise in 1/16 degree).
    painter.drawArc(circle, 90 * 16, -qRound(progress * 360 * 16));
}
