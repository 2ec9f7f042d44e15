#include "breakui/BreakCardView.h"

#include "breakui/CountdownRing.h"
#include "breakui/PrimaryActionButton.h"
#include "breakui/SecondaryPillButton.h"
#include "breakui/SkipCountButton.h"
#include "breakui/SnoozePillButton.h"
#include "breakui/WarningChip.h"
#include "engine/AppState.h"
#include "model/L.h"
#include "platform/QuickConfirmHotKey.h"
#include "widgets/ContentSwap.h"
#include "widgets/Fonts.h"
#include "widgets/LookWatcher.h"
#include "widgets/Symbol.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QtMath>

namespace {
constexpr int compactWidth = 240;
constexpr int summaryWidthFullscreen = 360;
// Wrapped lines on the curtain stay readable instead of running across a wide screen.
constexpr int fullscreenTextWidth = 640;

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// `item` with space around it: `sides` left and right, `top` above. A stretched item
// spans the width left to it, any other is centred.
QWidget* padded(QWidget* item, int top, int sides = 0, bool stretch = false)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(sides, top, sides, 0);
    row->setSpacing(0);
    if (stretch)
        row->addWidget(item);
    else
        row->addWidget(item, 0, Qt::AlignHCenter);
    return holder;
}

QWidget* spacer(int height)
{
    auto* space = new QWidget;
    space->setFixedHeight(height);
    return space;
}

// A text too wide for one line, broken after the end of one of its sentences when every part
// then fits on a line of its own; the most even such break wins. Wrapped at the width
// instead, the last line may hold a word or two alone ("吗？" under a whole line of Chinese).
QString brokenAtSentence(const QString& text, const QFont& font, int width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    static const QString sentenceEnds = QStringLiteral("！？。；!?;");
    QString best;
    qreal bestWidest = width + 1;
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        if (!sentenceEnds.contains(text.at(at - 1)))
            continue;
        const QString first = text.first(at).trimmed();
        const QString second = text.sliced(at).trimmed();
        const qreal widest = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (second.isEmpty() || widest > width || widest >= bestWidest)
            continue;
        bestWidest = widest;
        best = first + QLatin1Char('\n') + second;
    }
    return best.isEmpty() ? text : best;
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    setTextColor(label, color);
    return label;
}
} // namespace

BreakCardView::BreakCardView(AppState& state, bool fullscreen, QWidget* parent)
    : QWidget(parent), m_state(state), m_fullscreen(fullscreen), m_palette(false),
      m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("breakCardView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    for (auto changed :
         {&AppState::phaseChanged, &AppState::offWorkSummaryChanged, &AppState::currentReminderChanged,
          &AppState::currentBreakActivityChanged, &AppState::configChanged, &AppState::isPreviewChanged})
        connect(&m_state, changed, this, &BreakCardView::rebuild);
    connect(&m_state, &AppState::remainingSecondsChanged, this, &BreakCardView::updateCountdown);
    connect(&m_state, &AppState::currentBreakTotalSecondsChanged, this, &BreakCardView::updateCountdown);
    connect(&m_state, &AppState::breakWarningChanged, this, &BreakCardView::updateWarning);
    connect(&m_state, &AppState::breakSkipCountChanged, this, &BreakCardView::updateSkipCount);
    // Texts and colours are picked when the card is built: a new interface language (in
    // force only once the settings were saved) or a desktop theme switch under "System"
    // builds it again.
    LookWatcher::follow(this, [this] { rebuild(); });
    connect(&m_state.quickConfirmHotKey(), &QuickConfirmHotKey::statusChanged, this,
            &BreakCardView::updateShortcutHint);
    rebuild();
}

const QList<int>& BreakCardView::snoozeOptionsMinutes()
{
    static const QList<int> options{2, 5, 10};
    return options;
}

BreakCardView::Form BreakCardView::chooseForm(bool hasSummary, AppPhase phase)
{
    if (hasSummary)
        return Form::summary;
    switch (phase) {
    case AppPhase::alerting:
        return Form::alerting;
    case AppPhase::breaking:
        return Form::breaking;
    case AppPhase::waiting:
        return Form::waiting;
    case AppPhase::working:
    case AppPhase::paused:
        break;
    }
    return Form::none;
}

double BreakCardView::timerProgress(AppPhase phase, qint64 remainingSeconds, qint64 totalSeconds)
{
    if (phase != AppPhase::breaking || totalSeconds <= 0)
        return 0.0;
    return double(remainingSeconds) / double(totalSeconds);
}

double BreakCardView::timerProgress() const
{
    return timerProgress(m_state.phase(), m_state.remainingSeconds(), m_state.currentBreakTotalSeconds());
}

Palette BreakCardView::breakPalette() const
{
    switch (m_state.config().appearance) {
    case AppAppearance::light:
        return Palette(false);
    case AppAppearance::dark:
        return Palette(true);
    case AppAppearance::system:
        break;
    }
    return Palette::current();
}

void BreakCardView::rebuild()
{
    m_palette = breakPalette();
    ContentSwap::retire(m_body);
    m_form = chooseForm(m_state.offWorkSummary().has_value(), m_state.phase());
    switch (m_form) {
    case Form::summary:
        m_body = buildSummary();
        break;
    case Form::alerting:
        m_body = buildAlert();
        break;
    case Form::breaking:
        m_body = buildBreak();
        break;
    case Form::waiting:
        m_body = buildWaiting();
        break;
    case Form::none:
        m_body = nullptr;
        break;
    }
    if (m_body)
        m_layout->addWidget(m_body);
    updateCountdown();
    updateWarning();
    updateSkipCount();
    Q_EMIT rebuilt();
}

void BreakCardView::updateCountdown()
{
    if (!m_ring)
        return;
    m_ring->setProgress(timerProgress());
    m_ring->setTexts(m_state.formattedTime(), m_state.phaseLabel());
}

void BreakCardView::updateWarning()
{
    if (!m_warning)
        return;
    m_warning->setText(m_state.breakWarning());
    // On the curtain the warning line comes and goes; the compact chip keeps its place.
    if (m_fullscreen)
        m_warning->setVisible(!m_state.breakWarning().isEmpty());
}

void BreakCardView::updateSkipCount()
{
    if (!m_skip)
        return;
    m_skip->setText(L::skipButton(int(m_state.breakSkipCount()), int(m_state.breakSkipNeeded())));
    m_skip->setEnabled(!m_state.isPreview());
    m_skip->updateGeometry();
}

QWidget* BreakCardView::symbol(const QString& name, int size, const QColor& color)
{
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("symbol:") + name);
    label->setFixedSize(size, size);
    label->setPixmap(Symbol::pixmap(name, size, color, devicePixelRatioF()));
    return label;
}

QLabel* BreakCardView::wrappedLabel(const QString& text, const QFont& font, const QColor& color, int width)
{
    QLabel* label = textLabel(brokenAtSentence(text, font, width), font, color);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // On the curtain a short text keeps its natural width; a long one wraps at `width`.
    if (m_fullscreen)
        width = qMin(width, qCeil(QFontMetricsF(font).horizontalAdvance(text)) + 2);
    label->setFixedWidth(width);
    label->setFixedHeight(label->heightForWidth(width));
    return label;
}

QWidget* BreakCardView::primaryButton(const QString& title, const QColor& color, const QString& name,
                                      void (AppState::*action)())
{
    auto* button = new PrimaryActionButton(title, color,
                                           m_fullscreen ? PrimaryActionButton::Metrics::fullscreen()
                                                        : PrimaryActionButton::Metrics::compact());
    button->setObjectName(name);
    button->setShortcutText(shortcutHint());
    connect(button, &QAbstractButton::clicked, &m_state, action);
    return button;
}

// The key is named only while pressing it works: a desktop may refuse it, lack global
// shortcuts altogether, or still be answering. One that refused it may keep an earlier key
// in force instead (KDE): that key is the one to press.
QString BreakCardView::shortcutHint() const
{
    const AppConfig& config = m_state.config();
    const QuickConfirmHotKey& hotKey = m_state.quickConfirmHotKey();
    if (!config.shortcutEnabled || hotKey.status() != HotKeyStatus::registered)
        return {};
    const QString keptKey = hotKey.keptKeyInForce();
    return keptKey.isEmpty() ? config.shortcutDisplay() : keptKey;
}

void BreakCardView::updateShortcutHint()
{
    const QString hint = shortcutHint();
    for (PrimaryActionButton* button : findChildren<PrimaryActionButton*>())
        button->setShortcutText(hint);
}

QWidget* BreakCardView::snoozeRow()
{
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* hint = new QWidget;
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(4);
    const QColor hintColor =
        m_fullscreen ? Palette::withOpacity(Qt::white, 0.55) : m_palette.cardSecondaryText();
    hintRow->addWidget(textLabel(QStringLiteral("⏰"), Fonts::emoji(m_fullscreen ? 12 : 10), hintColor));
    hintRow->addWidget(
        textLabel(L::pick(QStringLiteral("几分钟后再休息？"), QStringLiteral("Take the break in…")),
                  Fonts::system(m_fullscreen ? 13 : 11, QFont::Medium), hintColor));
    column->addWidget(hint, 0, Qt::AlignHCenter);

    auto* pills = new QWidget;
    auto* pillRow = new QHBoxLayout(pills);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(8);
    for (const int minutes : snoozeOptionsMinutes()) {
        auto* pill = new SnoozePillButton(minutes, m_fullscreen, m_palette);
        pill->setObjectName(QStringLiteral("snoozePill%1").arg(minutes));
        connect(pill, &QAbstractButton::clicked, &m_state,
                [this, minutes] { m_state.snoozeBreakFromAlert(minutes); });
        pillRow->addWidget(pill);
    }
    column->addWidget(pills, 0, Qt::AlignHCenter);
    return row;
}

QWidget* BreakCardView::activityLine()
{
    const std::optional<BreakActivity>& activity = m_state.currentBreakActivity();
    if (!activity)
        return nullptr;
    const QColor color = Palette::withOpacity(m_palette.color(NamedColor::green), m_fullscreen ? 0.85 : 0.75);
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("activityLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_fullscreen ? 8 : 5);
    if (Symbol::exists(activity->icon))
        row->addWidget(symbol(activity->icon, m_fullscreen ? 18 : 12, color));
    QLabel* text = textLabel(L::pick(activity->textZh, activity->textEn),
                             m_fullscreen ? Fonts::title3() : Fonts::system(12), color);
    text->setObjectName(QStringLiteral("activityText"));
    row->addWidget(text);
    return line;
}

QWidget* BreakCardView::buildAlert()
{
    auto* body = new QWidget;
    body->setObjectName(m_fullscreen ? QStringLiteral("alertingBody")
                                     : QStringLiteral("floatingAlertingBody"));
    auto* column = new QVBoxLayout(body);
    const QString confirmTitle =
        L::pick(QStringLiteral("好的，我去休息"), QStringLiteral("OK, I'll take a break"));
    auto* skip = new SecondaryPillButton(
        QStringLiteral("🧑‍💻"),
        L::pick(QStringLiteral("这次先不休息"), QStringLiteral("Skip this break")), m_fullscreen, m_palette);
    skip->setObjectName(QStringLiteral("skipAlertPill"));
    connect(skip, &QAbstractButton::clicked, &m_state, &AppState::skipBreakFromAlert);
    auto* rested = new SecondaryPillButton(
        QStringLiteral("☕️"), L::pick(QStringLiteral("我已提前休息"), QStringLiteral("I already rested")),
        m_fullscreen, m_palette);
    rested->setObjectName(QStringLiteral("alreadyRestedPill"));
    connect(rested, &QAbstractButton::clicked, &m_state, &AppState::markBreakCompleted);
    const std::optional<QString>& reminder = m_state.currentReminder();

    if (m_fullscreen) {
        column->setContentsMargins(40, 40, 40, 40);
        column->setSpacing(20);
        column->addWidget(
            padded(symbol(QStringLiteral("bell.badge.fill"), 64, m_palette.color(NamedColor::orange)), 16));
        if (reminder) {
            QLabel* label = wrappedLabel(*reminder, Fonts::title3(QFont::Bold),
                                         Palette::withOpacity(Qt::white, 0.85), fullscreenTextWidth);
            label->setObjectName(QStringLiteral("reminderLabel"));
            column->addWidget(label, 0, Qt::AlignHCenter);
        }
        column->addWidget(primaryButton(confirmTitle, m_palette.color(NamedColor::orange),
                                        QStringLiteral("confirmBreakButton"), &AppState::confirmBreak),
                          0, Qt::AlignHCenter);
        column->addWidget(snoozeRow(), 0, Qt::AlignHCenter);
        auto* choices = new QWidget;
        auto* choiceColumn = new QVBoxLayout(choices);
        choiceColumn->setContentsMargins(0, 0, 0, 0);
        choiceColumn->setSpacing(10);
        choiceColumn->addWidget(skip, 0, Qt::AlignHCenter);
        choiceColumn->addWidget(rested, 0, Qt::AlignHCenter);
        column->addWidget(choices, 0, Qt::AlignHCenter);
        return body;
    }

    body->setFixedWidth(compactWidth);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        padded(symbol(QStringLiteral("bell.badge.fill"), 40, m_palette.color(NamedColor::orange)), 28));
    if (reminder) {
        QLabel* label = wrappedLabel(*reminder, Fonts::system(15, QFont::DemiBold),
                                     Palette::withOpacity(m_palette.cardText(), 0.85), compactWidth - 40);
        label->setObjectName(QStringLiteral("reminderLabel"));
        column->addWidget(padded(label, 10, 20));
    }
    column->addWidget(padded(primaryButton(confirmTitle, m_palette.color(NamedColor::orange),
                                           QStringLiteral("confirmBreakButton"), &AppState::confirmBreak),
                             16, 24, true));
    column->addWidget(padded(snoozeRow(), 14));
    column->addWidget(padded(skip, 12));
    column->addWidget(padded(rested, 8));
    column->addWidget(spacer(24));
    return body;
}

QWidget* BreakCardView::buildBreak()
{
    auto* body = new QWidget;
    body->setObjectName(m_fullscreen ? QStringLiteral("breakBody") : QStringLiteral("floatingBreakBody"));
    auto* column = new QVBoxLayout(body);
    m_ring = new CountdownRing(m_fullscreen, m_palette);
    m_ring->setObjectName(QStringLiteral("countdownRing"));
    m_warning = new WarningChip(m_fullscreen, m_palette);
    m_warning->setObjectName(QStringLiteral("warningChip"));
    m_skip = new SkipCountButton(m_fullscreen, m_palette);
    m_skip->setObjectName(QStringLiteral("skipBreakButton"));
    connect(m_skip, &QAbstractButton::clicked, &m_state, &AppState::skipBreakClicked);
    const std::optional<QString>& reminder = m_state.currentReminder();

    if (m_fullscreen) {
        column->setContentsMargins(40, 40, 40, 40);
        column->setSpacing(20);
        column->addWidget(padded(m_ring, 8));
        if (reminder) {
            QLabel* label = wrappedLabel(*reminder, Fonts::title3(QFont::Bold),
                                         Palette::withOpacity(Qt::white, 0.85), fullscreenTextWidth);
            label->setObjectName(QStringLiteral("reminderLabel"));
            column->addWidget(label, 0, Qt::AlignHCenter);
        }
        if (QWidget* activity = activityLine())
            column->addWidget(activity, 0, Qt::AlignHCenter);
        column->addWidget(m_warning, 0, Qt::AlignHCenter);
        column->addWidget(m_skip, 0, Qt::AlignHCenter);
        return body;
    }

    body->setFixedWidth(compactWidth);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(padded(m_ring, 28));
    if (reminder) {
        QLabel* label = wrappedLabel(*reminder, Fonts::system(14, QFont::DemiBold),
                                     Palette::withOpacity(m_palette.cardText(), 0.75), compactWidth - 32);
        label->setObjectName(QStringLiteral("reminderLabel"));
        column->addWidget(padded(label, 16, 16));
    }
    auto* details = new QWidget;
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(8);
    if (QWidget* activity = activityLine())
        detailColumn->addWidget(activity, 0, Qt::AlignHCenter);
    detailColumn->addWidget(m_warning, 0, Qt::AlignHCenter);
    column->addWidget(padded(details, 14));
    column->addWidget(padded(m_skip, 14));
    column->addWidget(spacer(10));
    return body;
}

QWidget* BreakCardView::buildWaiting()
{
    auto* body = new QWidget;
    body->setObjectName(m_fullscreen ? QStringLiteral("waitingBody") : QStringLiteral("floatingWaitingBody"));
    auto* column = new QVBoxLayout(body);
    const QString message = L::pick(QStringLiteral("休息结束啦！准备好继续工作了吗？"),
                                    QStringLiteral("Break is over! Ready to get back to work?"));
    QWidget* confirm = primaryButton(L::pick(QStringLiteral("我回来了"), QStringLiteral("I'm back")),
                                     m_palette.color(NamedColor::green),
                                     QStringLiteral("confirmReturnButton"), &AppState::confirmReturn);

    if (m_fullscreen) {
        column->setContentsMargins(40, 40, 40, 40);
        column->setSpacing(20);
        column->addWidget(padded(
            symbol(QStringLiteral("checkmark.circle.fill"), 64, m_palette.color(NamedColor::green)), 16));
        QLabel* prompt =
            wrappedLabel(message, Fonts::title3(), Palette::withOpacity(Qt::white, 0.7), fullscreenTextWidth);
        prompt->setObjectName(QStringLiteral("returnPrompt"));
        column->addWidget(prompt, 0, Qt::AlignHCenter);
        column->addWidget(confirm, 0, Qt::AlignHCenter);
        return body;
    }

    body->setFixedWidth(compactWidth);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        padded(symbol(QStringLiteral("checkmark.circle.fill"), 40, m_palette.color(NamedColor::green)), 32));
    QLabel* prompt =
        wrappedLabel(message, Fonts::system(14), m_palette.cardSecondaryText(), compactWidth - 40);
    prompt->setObjectName(QStringLiteral("returnPrompt"));
    column->addWidget(padded(prompt, 14, 20));
    column->addWidget(padded(confirm, 20, 24, true));
    column->addWidget(spacer(28));
    return body;
}

QWidget* BreakCardView::buildSummary()
{
    const OffWorkSummaryData summary = *m_state.offWorkSummary();
    // The curtain is always dark, so its summary takes the dark appearance's colours;
    // dark text of the light appearance would vanish on it.
    const Palette colours = m_fullscreen ? Palette(true) : m_palette;
    const int width = m_fullscreen ? summaryWidthFullscreen : compactWidth;

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("summaryBody"));
    body->setFixedWidth(width);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(padded(
        symbol(QStringLiteral("sunset.fill"), m_fullscreen ? 60 : 40, colours.color(NamedColor::orange)),
        m_fullscreen ? 0 : 28));
    QLabel* title =
        textLabel(L::pick(QStringLiteral("工作时间结束了"), QStringLiteral("Work Hours Are Over")),
                  Fonts::system(m_fullscreen ? 26 : 16, QFont::DemiBold), colours.cardText());
    title->setObjectName(QStringLiteral("summaryTitle"));
    column->addWidget(padded(title, 12));
    QLabel* stats =
        wrappedLabel(L::offWorkSummaryStats(summary.workMinutes, int(summary.breakCount)),
                     Fonts::system(m_fullscreen ? 16 : 13), colours.cardSecondaryText(), width - 40);
    stats->setFixedWidth(width - 40);
    stats->setFixedHeight(stats->heightForWidth(width - 40));
    stats->setObjectName(QStringLiteral("summaryStats"));
    column->addWidget(padded(stats, 8, 20));
    QLabel* cheer = textLabel(
        L::pick(QStringLiteral("辛苦了，注意休息 🌇"), QStringLiteral("Great work — time to rest 🌇")),
        Fonts::system(m_fullscreen ? 14 : 12), Palette::withOpacity(colours.cardText(), 0.7));
    column->addWidget(padded(cheer, 6));
    auto* button =
        new PrimaryActionButton(L::pick(QStringLiteral("知道了"), QStringLiteral("Got it")),
                                colours.color(NamedColor::orange), PrimaryActionButton::Metrics::compact());
    button->setObjectName(QStringLiteral("dismissSummaryButton"));
    connect(button, &QAbstractButton::clicked, &m_state, &AppState::dismissOffWorkSummary);
    column->addWidget(padded(button, 16, 24, true));
    if (!m_fullscreen)
        column->addWidget(spacer(24));
    return body;
}
