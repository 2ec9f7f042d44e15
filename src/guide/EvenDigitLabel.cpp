/*
 * A plain-text label that gives every digit the same width, so that changing numbers do not shift
 * the surrounding text. The text is split into digit and non-digit runs. textWidth measures the
 * runs exactly as paintEvent draws them: each digit takes a cell as wide as the font's widest
 * digit, and other runs take their own advance. This keeps the size hints equal to what is
 * painted.
 */
#include "guide/EvenDigitLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool isDigit(QChar character)
{
    // Only ASCII 0 to 9 count as digits; full-width or other digits are measured as ordinary text.
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// The text cut into runs of digits and runs of everything else, in order.
QStringList runs(const QString& text)
{
    QStringList result;
    for (const QChar character : text) {
        // Reading last().at(0) never meets an empty run, because each new run gets its character
        // right away; for example, "12:05" becomes "12", ":" and "05".
        if (result.isEmpty() || isDigit(result.last().at(0)) != isDigit(character))
            result.append(QString());
        result.last().append(character);
    }
    return result;
}

} // namespace

EvenDigitLabel::EvenDigitLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

double EvenDigitLabel::digitCell() const
{
    const QFontMetricsF metrics(font());
    double widest = 0;
    // For example, if '0' advances 7.2 and '1' advances 5.1, every digit cell is 7.2 wide.
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    return widest;
}

double EvenDigitLabel::textWidth() const
{
    const QFontMetricsF metrics(font());
    const double cell = digitCell();
    double width = 0;
    for (const QString& run : runs(text()))
        width += isDigit(run.at(0)) ? cell * static_cast<double>(run.size()) : metrics.horizontalAdvance(run);
    return width;
}

QSize EvenDigitLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return {static_cast<int>(std::ceil(textWidth())) + margins.left() + margins.right(),
            static_cast<int>(std::ceil(QFontMetricsF(font()).height())) + margins.top() + margins.bottom()};
}

QSize EvenDigitLabel::minimumSizeHint() const
{
    // The minimum equals the hint, so layouts never squeeze the text below its full width.
    return sizeHint();
}

void EvenDigitLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRectF area(contentsRect());
    const double width = textWidth();
    double x = area.left();
    // Only right and centre alignment are honoured here; anything else starts at the left edge,
    // and vertical centring comes from each drawText.
    if (alignment() & Qt::AlignRight)
        x = area.right() - width;
    else if (alignment() & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2;
    const QFontMetricsF metrics(font());
    const double cell = digitCell();
    for (const QString& run : runs(text())) {
        if (!isDigit(run.at(0))) {
            const double advance = metrics.horizontalAdvance(run);
            painter.drawText(QRectF(x, area.top(), advance, area.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, run);
            x += advance;
            continue;
        }
        for (const QChar digit : run) {
            painter.drawText(QRectF(x, area.top(), cell, area.height()),
                             Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip, QString(digit));
            x += cell;
        }
    }
}
