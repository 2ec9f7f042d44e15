/*
 * Plays one badge celebration inside a fixed 420×500 widget. A repeating clock timer calls tick(),
 * which reads the elapsed seconds, steps the confetti physics and turns the timeline's actions
 * between the previous and the current tick into cannon volleys or a dismissal, then schedules a
 * repaint. Painting samples the timeline's values at the clock's present and draws the cached card
 * picture, the emblem layers, the three text lines and, last, the confetti. The card background
 * with its shadows is rendered once per device pixel ratio and reused every frame. stop() cancels
 * the timer, and the destructor calls it, so no tick can reach a destroyed view.
 */
#include "stats/BadgeCelebrationView.h"

#include "model/L.h"
#include "model/RandomSource.h"
#include "stats/EmojiPixmaps.h"
#include "stats/SoftShadow.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using V = CelebrationTimeline::Value;

namespace {

constexpr double kCardWidth = 240;
constexpr double kCardHeight = 316;
constexpr double kEmblemTop = 24;
constexpr double kEmblemHeight = 180;
// Must exceed the widest shadow drawn in cardPixmap (a 28-unit glow, and a dark layer reaching 24
// units below the card), or the cached picture would clip it.
constexpr double kShadowMargin = 40;
constexpr double kEmojiShadowRadius = 15;

QColor purple(double opacity)
{
    return Palette::withOpacity(Palette(true).color(NamedColor::purple), opacity);
}

QColor blue(double opacity)
{
    return Palette::withOpacity(Palette(true).color(NamedColor::blue), opacity);
}

QString badgeName(const Badge& badge)
{
    // Total badges and streak badges with the same day count get different texts, so the flag
    // picks the text family.
    return badge.isTotal ? L::totalBadgeName(int(badge.days)) : L::badgeName(int(badge.days));
}

QString badgeDescription(const Badge& badge)
{
    return badge.isTotal ? L::totalBadgeDesc(int(badge.days)) : L::badgeDesc(int(badge.days));
}

} // namespace

BadgeCelebrationView::BadgeCelebrationView(const Badge& badge, Clock& clock, RandomSource& random,
                                           std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), m_badge(badge), m_clock(clock), m_random(random), m_onDismiss(std::move(onDismiss)),
      m_timeline(isEpic(badge)), m_start(clock.now())
{
    setObjectName(QStringLiteral("badgeCelebration"));
    setFixedSize(kWidth, kHeight);
    // The returned id is kept so that stop() can cancel exactly this timer.
    m_ticker = m_clock.scheduleRepeating(kFrameInterval, [this] { tick(); });
}

BadgeCelebrationView::~BadgeCelebrationView()
{
    stop();
}

void BadgeCelebrationView::stop()
{
    // A stopped view may be deleted later than the clock lives: it leaves the clock alone.
    if (m_ticker != 0)
        m_clock.cancel(m_ticker);
    // Zeroing the id makes a second stop(), such as the destructor's after an explicit call, skip
    // cancel().
    m_ticker = 0;
    m_physicsRunning = false;
}

bool BadgeCelebrationView::isEpic(const Badge& badge)
{
    // Epic decides the emblem's glyph size (90 or 80), whether a second shimmer band is drawn, and
    // what the timeline and the cannons are given.
    return badge.isTotal || badge.days == 30 || badge.days == 100 || badge.days == 365;
}

QRectF BadgeCelebrationView::cardRect()
{
    // Centres the card in the view: (420 − 240) / 2 = 90 across and (500 − 316) / 2 = 92 down.
    return {(kWidth - kCardWidth) / 2, (kHeight - kCardHeight) / 2, kCardWidth, kCardHeight};
}

double BadgeCelebrationView::elapsed() const
{
    // Milliseconds from the start turned into seconds, for example 1500 ms gives 1.5.
    return m_start.msecsTo(m_clock.now()) / 1000.0;
}

FittedText BadgeCelebrationView::fittedName(const Badge& badge)
{
    // Starts from 26-point bold within kTextWidth; the braced values are passed on to FittedText
    // unchanged.
    return FittedText::fit(badgeName(badge), Fonts::system(26, QFont::Bold), kTextWidth, {16, 13});
}

FittedText BadgeCelebrationView::fittedDescription(const Badge& badge)
{
    return FittedText::fit(badgeDescription(badge), Fonts::system(14), kTextWidth, {11, 10});
}

void BadgeCelebrationView::tick()
{
    const double now = elapsed();
    // The half-open span from the previous tick to now is what actionsBetween scans, so each
    // timeline action fires once however uneven the ticks are; the first tick scans from 0.
    const double before = m_lastTick;
    m_lastTick = now;
    if (m_physicsRunning)
        m_physicsRunning = m_confetti.step();
    for (CelebrationTimeline::Action action : m_timeline.actionsBetween(before, now)) {
        switch (action) {
        case CelebrationTimeline::Action::fireCannons:
            m_confetti.launchCannon(true, m_timeline.epic(), m_random);
            m_confetti.launchCannon(false, m_timeline.epic(), m_random);
            // Only the first volley switches the physics on; the second volley leaves the flag as
            // it is.
            m_physicsRunning = true;
            break;
        case CelebrationTimeline::Action::fireCannonsAgain:
            m_confetti.launchCannon(true, m_timeline.epic(), m_random);
            m_confetti.launchCannon(false, m_timeline.epic(), m_random);
            break;
        case CelebrationTimeline::Action::dismiss:
            m_physicsRunning = false;
            dismiss();
            // Leaving before update() matters because the callback may have destroyed this object.
            return; // the host may have closed this view
        case CelebrationTimeline::Action::none:
            break;
        }
    }
    update();
}

void BadgeCelebrationView::dismiss()
{
    // The host ignores a dismissal of a celebration it no longer shows.
    if (m_onDismiss) {
        // A local copy keeps the function object alive while it runs, even if the callback deletes
        // the view and with it m_onDismiss.
        const std::function<void()> callback = m_onDismiss;
        callback();
    }
}

void BadgeCelebrationView::mousePressEvent(QMouseEvent*)
{
    // A press anywhere dismisses, at any point of the animation.
    dismiss();
}

const QPixmap& BadgeCelebrationView::cardPixmap(qreal ratio)
{
    // The cache is keyed only on the device pixel ratio, so moving to a screen with another ratio
    // rebuilds it once.
    if (!m_card.isNull() && qFuzzyCompare(m_card.devicePixelRatio(), ratio))
        return m_card;
    // Logical size 240 + 80 by 316 + 80, that is 320×396; at ratio 2 the image is 640×792 pixels.
    const QSizeF size(kCardWidth + 2 * kShadowMargin, kCardHeight + 2 * kShadowMargin);
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(kShadowMargin, kShadowMargin, kCardWidth, kCardHeight);

    // Soft shadows drawn as fading outlines: a purple glow all round, a dark one below.
    p.setPen(Qt::NoPen);
    // Layers go from widest (i = 14, spread 28) to narrowest (i = 1, spread 2), and opacity
    // 0.09·(1 − i/15) rises from about 0.006 to 0.084, so the stacked layers grow denser towards
    // the card's edge.
    for (int i = 14; i >= 1; --i) {
        const double spread = i * 2.0;
        p.setBrush(
            Palette::withOpacity(Palette::fixed(FixedColor::celebrationGlowShadow), 0.09 * (1 - i / 15.0)));
        p.drawRoundedRect(card.adjusted(-spread, -spread, spread, spread), 20 + spread, 20 + spread);
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(0.05 * (1 - i / 15.0))));
        // The dark layer sits 10 units lower and spreads half as far, so it shows mainly under the
        // card.
        p.drawRoundedRect(card.adjusted(-spread / 2, 10 - spread / 2, spread / 2, 10 + spread / 2),
                          20 + spread / 2, 20 + spread / 2);
    }

    QLinearGradient base(card.topLeft(), card.bottomLeft());
    base.setColorAt(0, Palette::fixed(FixedColor::celebrationCardTop));
    base.setColorAt(0.5, Palette::fixed(FixedColor::celebrationCardMiddle));
    base.setColorAt(1, Palette::fixed(FixedColor::celebrationCardBottom));
    p.setBrush(base);
    p.drawRoundedRect(card, 20, 20);

    // A radial haze centred across the card at 15% of its height lightens the area behind the
    // emblem.
    QRadialGradient haze(QPointF(card.left() + card.width() * 0.5, card.top() + card.height() * 0.15), 160);
    haze.setColorAt(0, Palette::fixed(FixedColor::celebrationHaze));
    haze.setColorAt(1, Qt::transparent);
    p.setBrush(haze);
    p.drawRoundedRect(card, 20, 20);

    QLinearGradient border(card.topLeft(), card.bottomLeft());
    border.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.15f));
    border.setColorAt(0.5, purple(0.2));
    border.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.08f));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(border), 1));
    // Inset by half a pixel so the 1-unit pen falls on whole pixels inside the card's outline.
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 19.5, 19.5);
    p.end();
    m_card = QPixmap::fromImage(image);
    return m_card;
}

void BadgeCelebrationView::paintEmblem(QPainter& p, const CelebrationTimeline::Values& v,
                                       const QPointF& centre)
{
    // Sparks.
    if (v[V::sparkOpacity] > 0) {
        p.save();
        // Multiplying by the current opacity lets the whole emblem fade with the card.
        p.setOpacity(p.opacity() * v[V::sparkOpacity]);
        p.translate(centre);
        // Gradient coordinates follow the painter's rotation, so every bar is opaque at its inner
        // end (radius 47.5) and fades out towards radius 92.5.
        QLinearGradient fade(0, -70 + 22.5, 0, -70 - 22.5);
        fade.setColorAt(0, purple(0.6));
        fade.setColorAt(1, purple(0));
        p.setPen(Qt::NoPen);
        p.setBrush(fade);
        // Twelve bars 30° apart, all turned together by sparkRotation.
        for (int i = 0; i < 12; ++i) {
            p.save();
            p.rotate(i * 30 + v[V::sparkRotation]);
            p.drawRoundedRect(QRectF(-1, -70 - 22.5, 2, 45), 1, 1);
            p.restore();
        }
        p.restore();
    }

    // Ring.
    if (v[V::ring1Opacity] > 0) {
        p.save();
        p.setOpacity(p.opacity() * v[V::ring1Opacity]);
        p.translate(centre);
        p.scale(v[V::ring1Scale], v[V::ring1Scale]);
        QConicalGradient ring(QPointF(0, 0), 0);
        ring.setColorAt(0, purple(0.6));
        ring.setColorAt(0.25, blue(0.4));
        ring.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.6f));
        ring.setColorAt(0.75, blue(0.4));
        ring.setColorAt(1, purple(0.6));
        p.setPen(QPen(QBrush(ring), 2, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Radius 60 before scaling; the conical gradient places purple, blue, white and blue at
        // the quarter turns.
        p.drawEllipse(QRectF(-60, -60, 120, 120));
        p.restore();
    }

    // Glow.
    if (v[V::glowOpacity] > 0) {
        p.save();
        p.setOpacity(p.opacity() * v[V::glowOpacity]);
        p.translate(centre);
        p.scale(v[V::glowScale], v[V::glowScale]);
        QRadialGradient glow(QPointF(0, 0), 65);
        // The first stop at 5/65 keeps the innermost 5-unit disc solid purple, and the 140-wide
        // ellipse is transparent beyond radius 65.
        glow.setColorAt(5.0 / 65, purple(0.3));
        glow.setColorAt(0.55, blue(0.1));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(-70, -70, 140, 140));
        p.restore();
    }

    // Emoji with its shimmer bands.
    if (v[V::iconOpacity] <= 0)
        return;
    // The glyph size is the same for the shadow and the shimmer bands, which must match the
    // glyph's pixmap.
    const int size = m_timeline.epic() ? 90 : 80;
    const qreal ratio = p.device()->devicePixelRatioF();
    const QPixmap glyph = EmojiPixmaps::pixmap(m_badge.icon, size, ratio);
    const QSizeF extent = glyph.deviceIndependentSize();
    p.save();
    // Clamped because the timeline value may leave 0–1 and setOpacity accepts only that range.
    p.setOpacity(p.opacity() * std::clamp(v[V::iconOpacity], 0.0, 1.0));
    p.translate(centre);
    p.rotate(v[V::iconRotation]);
    p.scale(v[V::iconScale], v[V::iconScale]);
    const QRectF target(-extent.width() / 2, -extent.height() / 2, extent.width(), extent.height());
    // The purple drop shadow turns and grows with the glyph.
    const double shadowMargin = SoftShadow::margin(kEmojiShadowRadius, ratio) / ratio;
    p.drawPixmap(target.topLeft() - QPointF(shadowMargin, shadowMargin),
                 EmojiPixmaps::shadow(m_badge.icon, size, ratio, purple(0.4), kEmojiShadowRadius));
    p.drawPixmap(target.topLeft(), glyph);
    const auto shimmer = [&](double offset, double bandWidth, const QColor& middle) {
        // Offsets at ±150 or beyond count as off the glyph, so no band image is built.
        if (offset <= -150 || offset >= 150)
            return;
        QImage band(glyph.size(), QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        band.fill(Qt::transparent);
        QPainter bp(&band);
        // Offset 0 puts the band's centre on the glyph's centre; with an 80-wide glyph and offset
        // −20 the band's centre is at x = 20 and the 50-wide band spans −5 to 45.
        const double x = extent.width() / 2 + offset;
        QLinearGradient gradient(x - bandWidth / 2, 0, x + bandWidth / 2, 0);
        gradient.setColorAt(0, Qt::transparent);
        gradient.setColorAt(0.5, middle);
        gradient.setColorAt(1, Qt::transparent);
        bp.fillRect(QRectF(x - bandWidth / 2, 0, bandWidth, extent.height()), gradient);
        // DestinationIn keeps the band only where the glyph is opaque, so the light never spills
        // past the emoji's outline.
        bp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        bp.drawPixmap(QPointF(0, 0), glyph);
        bp.end();
        // Drawn under the same rotation and scale as the glyph, so the band turns and grows with
        // it.
        p.drawImage(target.topLeft(), band);
    };
    shimmer(v[V::shimmerOffset], 50, QColor::fromRgbF(1, 1, 1, 0.5f));
    if (m_timeline.epic())
        shimmer(v[V::shimmer2Offset], 35, purple(0.4));
    p.restore();
}

void BadgeCelebrationView::paintFrame(QPainter& p, double seconds)
{
    // Every layer below reads from this one sample, so they stay in step at any instant.
    const CelebrationTimeline::Values v = m_timeline.valuesAt(seconds);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = cardRect();

    if (v[V::cardOpacity] > 0) {
        p.save();
        p.setOpacity(std::clamp(v[V::cardOpacity], 0.0, 1.0));
        // Once the spring has settled the card is drawn unscaled: a pixel-aligned copy of
        // the cached picture instead of a filtered one.
        const double scale = std::abs(v[V::cardScale] - 1) < 0.002 ? 1.0 : v[V::cardScale];
        // Scaling about the card's centre keeps the card centred while the spring grows or shrinks
        // it.
        if (scale != 1.0) {
            p.translate(card.center());
            p.scale(scale, scale);
            p.translate(-card.center());
        }
        p.drawPixmap(QPointF(card.left() - kShadowMargin, card.top() - kShadowMargin),
                     cardPixmap(p.device()->devicePixelRatioF()));

        // The emblem's centre is mid-card across and 24 + 90 = 114 units below the card's top.
        paintEmblem(p, v, QPointF(card.center().x(), card.top() + kEmblemTop + kEmblemHeight / 2));

        // The text fades in on top of the card's opacity, since both are multiplied.
        p.setOpacity(p.opacity() * std::clamp(v[V::textOpacity], 0.0, 1.0));
        const double top = card.top() + kEmblemTop + kEmblemHeight + v[V::textOffset];
        // 240 − 48 = 192 wide; the ±12 adjustments below widen each line to 216, which is
        // kTextWidth, the width the text was fitted to.
        const QRectF line(card.left() + 24, 0, card.width() - 48, 0);
        QFont heading = Fonts::system(12, QFont::Medium);
        heading.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(heading);
        p.setPen(Palette::fixed(FixedColor::celebrationHeading));
        p.drawText(line.adjusted(-12, top, 12, top + 16), Qt::AlignCenter,
                   L::pick(QStringLiteral("恭喜解锁新徽章！"), QStringLiteral("Badge Unlocked!")));
        // The name gets 34 units, from top + 24 to top + 58, and the description 18, from top + 66
        // to top + 84.
        fittedName(m_badge).paint(p, line.adjusted(-12, top + 24, 12, top + 58), Qt::white);
        fittedDescription(m_badge).paint(p, line.adjusted(-12, top + 66, 12, top + 84),
                                         QColor::fromRgbF(1, 1, 1, 0.5f));
        p.restore();
    }
    // Confetti is drawn after restore(), over the whole view and at full opacity, so it shows even
    // when the card is invisible.
    m_confetti.paint(p, QSizeF(kWidth, kHeight));
}

void BadgeCelebrationView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // Without a compositor the window is cut to the card; fill it so the corners
        // around a still-growing card are not left undrawn.
        painter.fillRect(rect(), Palette::fixed(FixedColor::celebrationCardBottom));
    }
    // Paints at the clock's present rather than at the last tick, so a repaint from outside the
    // ticker is not a frame behind.
    paintFrame(painter, elapsed());
}
