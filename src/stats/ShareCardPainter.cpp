/*
 * Draws the achievement card from a ShareCardModel onto any QPainter in card points (375 × 580)
 * and renders it into an image at twice that size. paintShareCard works from top to bottom with a
 * running y: header, ring, status line, a rounded panel of figure rows, the week strip of cells
 * and the optional badge line. The footer is placed from the card's bottom edge instead. The
 * helpers in the anonymous namespace only set pen, brush and font and draw, and keep no state of
 * their own. render makes the image, sets its device pixel ratio so the drawing stays in points,
 * builds the model from the data and paints it.
 */
#include "stats/ShareCardPainter.h"

#include "stats/EmojiPixmaps.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Short names for the card's size in points; every coordinate below is in these units, and the
// device pixel ratio scales them to pixels.
constexpr double W = ShareCardModel::kWidth;
constexpr double H = ShareCardModel::kHeight;

// Pure white at an opacity from 0 to 1; most texts and tints on the dark card are made from it.
QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QFont font(int size, QFont::Weight weight = QFont::Normal)
{
    return Fonts::system(size, weight);
}

void text(QPainter& p, const QRectF& rect, int flags, const QFont& f, const QColor& color, const QString& s)
{
    p.setFont(f);
    p.setPen(color);
    p.drawText(rect, flags, s);
}

void emojiAt(QPainter& p, const QPointF& centre, const QString& emoji, int size)
{
    // The pixmap is requested at the painter's device pixel ratio so the emoji stays sharp on the
    // 2× image, and half its device-independent size is taken off both axes to centre it on
    // `centre`.
    const QPixmap glyph = EmojiPixmaps::pixmap(emoji, size, p.device()->devicePixelRatioF());
    const QSizeF extent = glyph.deviceIndependentSize();
    p.drawPixmap(QPointF(centre.x() - extent.width() / 2, centre.y() - extent.height() / 2), glyph);
}

// A run of text, an emoji and text, centred on `centreX` (or starting at `left` when
// centreX is negative), its middle on `midY`. Returns the right edge.
double mixedLine(QPainter& p, double left, double centreX, double midY, const QString& before,
                 const QString& emoji, const QString& after, const QFont& f, const QColor& color,
                 int emojiSize)
{
    const QFontMetricsF metrics(f);
    // The emoji's slot is 15% wider than its nominal size, which leaves room around the glyph;
    // with no emoji it takes no width. Size 15 gives a 17.25-point slot.
    const double emojiWidth = emoji.isEmpty() ? 0 : emojiSize * 1.15;
    const double total = metrics.horizontalAdvance(before) + emojiWidth + metrics.horizontalAdvance(after);
    // Centred example: no text before, a 17.25-point emoji slot and 60 points of text after give a
    // total of 77.25; centred on 187.5, the run starts at x = 148.875.
    double x = centreX >= 0 ? centreX - total / 2 : left;
    // A zero-width band the font's height tall, centred on midY; each text call widens it from the
    // current x by the card's width, so AlignLeft starts the text exactly at x.
    const QRectF line(0, midY - metrics.height() / 2, 0, metrics.height());
    text(p, line.adjusted(x, 0, x + W, 0), Qt::AlignLeft | Qt::AlignVCenter, f, color, before);
    x += metrics.horizontalAdvance(before);
    if (!emoji.isEmpty())
        emojiAt(p, QPointF(x + emojiWidth / 2, midY), emoji, emojiSize);
    x += emojiWidth;
    text(p, line.adjusted(x, 0, x + W, 0), Qt::AlignLeft | Qt::AlignVCenter, f, color, after);
    // The calls in this file do not use the returned right edge.
    return x + metrics.horizontalAdvance(after);
}

void background(QPainter& p)
{
    // A three-stop vertical gradient fills the whole card before the glows are laid over it.
    QLinearGradient base(0, 0, 0, H);
    base.setColorAt(0, Palette::fixed(FixedColor::cardBackgroundTop));
    base.setColorAt(0.5, Palette::fixed(FixedColor::cardBackgroundMiddle));
    base.setColorAt(1, Palette::fixed(FixedColor::cardBackgroundBottom));
    p.fillRect(QRectF(0, 0, W, H), base);

    // Each glow is a solid disc of the colour out to `inner`, then fades to a fully transparent
    // copy of it at `outer`. Inside the first stop the gradient keeps that stop's colour, so 20 /
    // 160 means solid to 12.5% of the radius. There is no pen, so the ellipse has no outline.
    const auto glow = [&p](QPointF centre, double inner, double outer, QColor colour) {
        QRadialGradient gradient(centre, outer);
        gradient.setColorAt(inner / outer, colour);
        colour.setAlphaF(0);
        gradient.setColorAt(1, colour);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(centre, outer, outer);
    };
    // A green glow behind the ring. A fainter cyan one sits up and to the right, and the card's
    // clip cuts off the part of it that reaches past the edge.
    glow(QPointF(W / 2, H / 2 - 80), 20, 160,
         Palette::withOpacity(Palette::fixed(FixedColor::cardAccentGreen), 0.12));
    glow(QPointF(W / 2 + 140, H / 2 - 200), 10, 100,
         Palette::withOpacity(Palette::fixed(FixedColor::cardSoftCyan), 0.05));
}

// Ring of 130 points, centred horizontally with its top at `top`. A wide faint green halo is drawn
// first, then an 8-point white track, then the progress arc over both. The texts inside are placed
// relative to the ring's centre.
void ring(QPainter& p, const ShareCardModel& model, double top)
{
    const QColor green = Palette::fixed(FixedColor::cardAccentGreen);
    const QRectF frame(W / 2 - 65, top, 130, 130);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Palette::withOpacity(green, 0.06), 18));
    p.drawEllipse(frame);
    p.setPen(QPen(white(0.05), 8));
    p.drawEllipse(frame);
    // At zero progress only the halo and the track are drawn.
    if (model.progress > 0) {
        // The arc runs clockwise from the top. A conical gradient runs counter-clockwise
        // from its angle, so clockwise θ degrees sit at stop 1 − θ/360: the arc's start at
        // stop 1 (pale), its end at 1 − progress (full green).
        QConicalGradient clockwise(frame.center(), 90);
        clockwise.setColorAt(0, green);
        clockwise.setColorAt(1 - model.progress, green);
        clockwise.setColorAt(1, Palette::withOpacity(green, 0.3));
        QPen pen(QBrush(clockwise), 8);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // drawArc counts in sixteenths of a degree. The start at 90° is twelve o'clock and a
        // negative span runs clockwise, so progress 0.25 gives −1440 and an arc from twelve to
        // three o'clock.
        p.drawArc(frame, 90 * 16, -qRound(model.progress * 360 * 16));
    }

    const double centreY = frame.center().y();
    // The check mark sits above the count. Its top is 40 points above the ring's centre (26 + 14),
    // and 6.5 is half its 13-point size, which centres it horizontally.
    double y = centreY - 26;
    if (model.goalReached) {
        const QPixmap check = Symbol::pixmap(QStringLiteral("checkmark.circle.fill"), 13, green,
                                             p.device()->devicePixelRatioF());
        p.drawPixmap(QPointF(W / 2 - 6.5, y - 14), check);
    }
    const QFont big = font(36, QFont::Bold);
    const QFont small = font(16, QFont::Medium);
    const QString done = QString::number(model.data.todayDone);
    const QString goal = QStringLiteral("/ ") + QString::number(model.data.dailyGoal);
    const double doneWidth = QFontMetricsF(big).horizontalAdvance(done);
    const double goalWidth = QFontMetricsF(small).horizontalAdvance(goal);
    // The done count and the "/ goal" text are measured together with a 2-point gap and centred as
    // one run. They share a baseline 10 points below the centre even though their font sizes
    // differ.
    const double left = W / 2 - (doneWidth + 2 + goalWidth) / 2;
    const double baseline = centreY + 10;
    p.setFont(big);
    p.setPen(Qt::white);
    p.drawText(QPointF(left, baseline), done);
    p.setFont(small);
    p.setPen(white(0.3));
    p.drawText(QPointF(left + doneWidth + 2, baseline), goal);
    // The caption is centred in a 14-point band just under the baseline.
    text(p, QRectF(0, baseline + 6, W, 14), Qt::AlignHCenter | Qt::AlignTop, font(10), white(0.4),
         model.caption);
}

} // namespace

void ShareCardPainter::paintShareCard(QPainter& p, const ShareCardModel& model)
{
    // Saving here and restoring at the end leaves the caller's painter state as it was. The
    // rounded clip keeps the background and glows from spilling past the card's 4-point corners.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, W, H), 4, 4);
    p.setClipPath(clip);
    background(p);

    const QColor green = Palette::fixed(FixedColor::cardAccentGreen);
    const qreal dpr = p.device()->devicePixelRatioF();

    // Header.
    double y = 24;
    // Header row, 16 points tall at y = 24: the symbol at x 28, the product's name at 46, and the
    // date right-aligned 28 points from the right edge.
    p.drawPixmap(QPointF(28, y + 2), Symbol::pixmap(QStringLiteral("figure.walk"), 12, green, dpr));
    text(p, QRectF(46, y, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, font(13, QFont::Bold), white(0.7),
         QStringLiteral("Restbeacon"));
    text(p, QRectF(28, y, W - 56, 16), Qt::AlignRight | Qt::AlignVCenter, font(11), white(0.35),
         model.headerDate);
    y += 16;

    // Ring and status.
    y += 14;
    // The ring's top is at 54 (24 + 16 + 14). The status line's middle is then 204 (54 + 140 +
    // 10), and the figures start at 232.
    ring(p, model, y);
    y += 130 + 10;
    // The status line is centred, with the emoji first, then a space and the text.
    mixedLine(p, 0, W / 2, y + 10, QString(), model.statusEmoji, QStringLiteral(" ") + model.statusText,
              font(15, QFont::DemiBold), white(0.85), 15);
    y += 20;

    // Figures.
    y += 18;
    const double rowHeight = 40;
    // The panel is 4 points of padding above and below, 40 points per row and a 1-point divider
    // between rows; three rows give 8 + 120 + 2 = 130.
    const QRectF list(24, y, W - 48, 8 + rowHeight * model.rows.size() + (model.rows.size() - 1));
    p.setPen(Qt::NoPen);
    p.setBrush(white(0.04));
    p.drawRoundedRect(list, 12, 12);
    double rowTop = y + 4;
    for (int i = 0; i < model.rows.size(); ++i) {
        const ShareCardModel::Row& row = model.rows.at(i);
        // Every row but the first gets a divider inset 16 points from each side. It takes one
        // point of height, which is why the panel counted rows − 1 extra points.
        if (i > 0) {
            p.fillRect(QRectF(list.left() + 16, rowTop, list.width() - 32, 1), white(0.06));
            rowTop += 1;
        }
        const double mid = rowTop + rowHeight / 2;
        // A negative centreX makes mixedLine start the label at the left inset. The value is then
        // drawn right-aligned in the same row box, in the row's colour.
        mixedLine(p, list.left() + 16, -1, mid, row.labelBefore, row.emoji, row.labelAfter, font(13),
                  white(0.55), 13);
        text(p, QRectF(list.left() + 16, rowTop, list.width() - 32, rowHeight),
             Qt::AlignRight | Qt::AlignVCenter, font(15, QFont::Bold), row.color, row.value);
        rowTop += rowHeight;
    }
    y = list.bottom();

    // Week strip.
    y += 16;
    text(p, QRectF(28, y, W - 56, 14), Qt::AlignLeft | Qt::AlignVCenter, font(11, QFont::Medium), white(0.35),
         model.weekTitle);
    y += 14 + 8;
    const int cellCount = int(model.cells.size());
    // Squares of 34 points with 6-point gaps, centred on the card: 7 cells give 7 × 34 + 6 × 6 =
    // 274, starting at x = 50.5. With no cells, std::max keeps the width at 0 instead of −6.
    const double stripWidth = cellCount * 34 + std::max(cellCount - 1, 0) * 6;
    double x = W / 2 - stripWidth / 2;
    for (const ShareCardModel::Cell& cell : model.cells) {
        const QRectF square(x, y, 34, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.04));
        p.drawRoundedRect(square, 4, 4);
        // Every square first gets the faint white base. Faint and half lay translucent green over
        // it, full lays a gradient, and clear keeps only the base.
        switch (cell.fill) {
        case ShareCardModel::CellFill::clear:
            break;
        case ShareCardModel::CellFill::faint:
            p.setBrush(Palette::withOpacity(green, 0.25));
            p.drawRoundedRect(square, 4, 4);
            break;
        case ShareCardModel::CellFill::half:
            p.setBrush(Palette::withOpacity(green, 0.45));
            p.drawRoundedRect(square, 4, 4);
            break;
        case ShareCardModel::CellFill::full:
            p.setBrush(Palette::gradient(green, square));
            p.drawRoundedRect(square, 4, 4);
            break;
        }
        // Counts use the monospaced font so the digits line up; zero counts are dimmed to 0.15.
        // The day label under the square is 4 points wider on each side.
        text(p, square, Qt::AlignCenter, Fonts::monospaced(12, QFont::Bold),
             cell.count >= 1 ? white(1) : white(0.15), QString::number(cell.count));
        text(p, QRectF(x - 4, y + 38, 42, 12), Qt::AlignHCenter | Qt::AlignTop, font(9), white(0.3),
             cell.day);
        x += 40;
    }
    // Advances past the square, the 4-point gap and the 12-point day label.
    y += 34 + 4 + 12;

    // Earned badge.
    if (!model.earnedText.isEmpty()) {
        // The badge line appears only when earnedText is non-empty. It is centred in gold, and the
        // two spaces keep the text apart from the emoji.
        y += 12;
        mixedLine(p, 0, W / 2, y + 10, QString(), model.earnedEmoji, QStringLiteral("  ") + model.earnedText,
                  font(12, QFont::Medium), Palette::fixed(FixedColor::cardBadgeGold), 16);
    }

    // Footer.
    const double footerTop = H - 18 - 26;
    // The footer is placed 44 points above the bottom edge, whatever y has reached. Each hairline
    // runs from 60 points in from its edge to 6 points short of the centred name: a 70-point name
    // gives (375 − 120 − 70 − 12) / 2 = 86.5 points per line.
    const QFont name = font(9, QFont::DemiBold);
    const double nameWidth = QFontMetricsF(name).horizontalAdvance(QStringLiteral("Restbeacon"));
    const double lineWidth = (W - 120 - nameWidth - 12) / 2;
    p.fillRect(QRectF(60, footerTop + 6, lineWidth, 0.5), white(0.1));
    p.fillRect(QRectF(W - 60 - lineWidth, footerTop + 6, lineWidth, 0.5), white(0.1));
    text(p, QRectF(0, footerTop, W, 12), Qt::AlignHCenter | Qt::AlignVCenter, name, white(0.2),
         QStringLiteral("Restbeacon"));
    // The subtitle goes in an 11-point band under the name.
    text(p, QRectF(0, footerTop + 15, W, 11), Qt::AlignHCenter | Qt::AlignVCenter, font(8), white(0.15),
         model.subtitle);
    p.restore();
}

QImage ShareCardPainter::render(const ShareCardData& data)
{
    // 375 × 2 by 580 × 2 gives 750 × 1160 pixels. An image that could not be allocated is null and
    // is returned as it is, so callers test isNull.
    QImage image(int(ShareCardModel::kWidth * kRatio), int(ShareCardModel::kHeight * kRatio),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // With the ratio set to 2, the painter works in card points. The transparent fill leaves the
    // corners outside the rounded clip see-through.
    image.setDevicePixelRatio(kRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintShareCard(painter, ShareCardModel::build(data));
    return image;
}
