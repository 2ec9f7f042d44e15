/*
 * Chooses a font size and line split for a text in a given width. `fit` first steps the pixel size
 * down from the font's own size on one line, then tries two balanced lines, again from the full
 * size down. If nothing fits, it keeps the smallest size it tried, which may still be wider than
 * the width. The result keeps that font and its lines, and `widestLine`, `height` and `paint` all
 * measure with the same font, so what was fitted is what is drawn.
 */
#include "stats/FittedText.h"

#include <QColor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace {

QFont sized(const QFont& font, int pixelSize)
{
    QFont result = font;
    result.setPixelSize(pixelSize);
    return result;
}

double advance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The two lines whose wider one is narrowest: broken at a blank when the text has one
// (the blank goes), else between two characters.
QStringList balancedLines(const QString& text, const QFont& font)
{
    QList<qsizetype> breaks;
    // Only interior blanks count, so a leading or trailing blank never produces an empty line.
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' '))
            breaks.append(i);
    }
    const bool atBlanks = !breaks.isEmpty();
    if (!atBlanks) {
        for (qsizetype i = 1; i < text.size(); ++i) {
            // Never between the two halves of a surrogate pair.
            if (!text.at(i).isLowSurrogate())
                breaks.append(i);
        }
    }
    // The unbroken text is the starting best, so a break wins only if its wider half is strictly
    // narrower. A one-character text therefore stays on one line.
    QStringList best{text};
    double bestWidth = advance(font, text);
    for (qsizetype at : breaks) {
        const QString first = text.left(at);
        // At a blank the blank itself is dropped; at a character boundary nothing is lost.
        const QString second = text.mid(atBlanks ? at + 1 : at);
        const double wider = std::max(advance(font, first), advance(font, second));
        if (wider < bestWidth) {
            bestWidth = wider;
            best = {first, second};
        }
    }
    return best;
}

} // namespace

FittedText FittedText::fit(const QString& text, const QFont& font, double width, Limits limits)
{
    // A font set in points reports a pixel size of -1, so the size is resolved through
    // `QFontInfo`.
    const int size = font.pixelSize() > 0 ? font.pixelSize() : int(QFontInfo(font).pixelSize());
    // A floor of 0 means no shrinking, and a floor above the size is capped at it. For example,
    // size 15 with floor 12 tries 15, 14, 13 and 12.
    const int oneLineFloor = std::min(limits.oneLineFloor > 0 ? limits.oneLineFloor : size, size);
    for (int pixels = size; pixels >= oneLineFloor; --pixels) {
        const QFont candidate = sized(font, pixels);
        if (advance(candidate, text) <= width)
            return FittedText(candidate, {text});
    }
    if (limits.twoLineFloor <= 0)
        return FittedText(sized(font, oneLineFloor), {text});
    const int twoLineFloor = std::min(limits.twoLineFloor, size);
    for (int pixels = size; pixels >= twoLineFloor; --pixels) {
        const QFont candidate = sized(font, pixels);
        FittedText wrapped(candidate, balancedLines(text, candidate));
        if (wrapped.widestLine() <= width)
            return wrapped;
    }
    // Nothing fitted: the two-line split at the smallest allowed size is returned, even though it
    // overflows.
    const QFont smallest = sized(font, twoLineFloor);
    return FittedText(smallest, balancedLines(text, smallest));
}

double FittedText::widestLine() const
{
    double widest = 0;
    for (const QString& line : m_lines)
        widest = std::max(widest, advance(m_font, line));
    return widest;
}

double FittedText::height() const
{
    return QFontMetricsF(m_font).height() * double(m_lines.size());
}

void FittedText::paint(QPainter& painter, const QRectF& box, const QColor& colour) const
{
    const double lineHeight = QFontMetricsF(m_font).height();
    // The block of lines is centred vertically in the box, each line one line-height below the
    // previous one.
    double top = box.center().y() - height() / 2;
    painter.setFont(m_font);
    painter.setPen(colour);
    for (const QString& line : m_lines) {
        painter.drawText(QRectF(box.left(), top, box.width(), lineHeight), Qt::AlignCenter, line);
        top += lineHeight;
    }
}
