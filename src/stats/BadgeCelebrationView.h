#pragma once

#include "model/Badge.h"
#include "model/Clock.h"
#include "stats/CelebrationTimeline.h"
#include "stats/ConfettiSystem.h"
#include "stats/FittedText.h"

#include <QDateTime>
#include <QPixmap>
#include <QWidget>

#include <functional>

class RandomSource;

// The celebration of one badge: a dark card with the emoji, glow, ring, sparks and
// shimmer, three lines of text, and confetti from both lower corners. One 60 Hz ticker
// on the given clock drives the timeline and the confetti; it belongs to the view, so
// nothing of a celebration runs on once its view is gone. A click anywhere, and the end
// of the timeline at 4 s, call `onDismiss`; closing is the host's.
class BadgeCelebrationView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 500;
    static constexpr auto kFrameInterval = std::chrono::milliseconds(16);

    BadgeCelebrationView(const Badge& badge, Clock& clock, RandomSource& random,
                         std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~BadgeCelebrationView() override;

    // The width the name and the description have on the card.
    static constexpr double kTextWidth = 216;

    static bool isEpic(const Badge& badge);
    // The badge's name and description as the card sets them: smaller, or on two lines,
    // where the card's width asks for it.
    static FittedText fittedName(const Badge& badge);
    static FittedText fittedDescription(const Badge& badge);
    // The card's rectangle at full size, in view coordinates.
    static QRectF cardRect();

    const Badge& badge() const { return m_badge; }
    const CelebrationTimeline& timeline() const { return m_timeline; }
    const ConfettiSystem& confetti() const { return m_confetti; }
    bool physicsRunning() const { return m_physicsRunning; }
    // Seconds since the celebration began.
    double elapsed() const;
    // Advances the animation to the clock's present; the ticker calls it.
    void tick();
    // Stops the ticker: nothing more happens, not even the dismissal at 4 s.
    void stop();
    // Paints one frame at the timeline's instant `seconds` (for checks and the benchmark).
    void paintFrame(QPainter& painter, double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void dismiss();
    const QPixmap& cardPixmap(qreal ratio);
    void paintEmblem(QPainter& painter, const CelebrationTimeline::Values& values, const QPointF& centre);

    Badge m_badge;
    Clock& m_clock;
    RandomSource& m_random;
    std::function<void()> m_onDismiss;
    CelebrationTimeline m_timeline;
    ConfettiSystem m_confetti;
    QDateTime m_start;
    double m_lastTick = 0;
    Clock::TimerId m_ticker = 0;
    bool m_physicsRunning = false;
    QPixmap m_card;
};
