#pragma once

#include <QFont>
#include <QStringList>

class QColor;
class QPainter;
class QRectF;

// A text set to fit a width without being cut: on one line at its own size when it fits,
// else on one line a little smaller, else on two lines (broken at the blank that balances
// them best, or between any two characters in a text without blanks), smaller still if
// need be. Badge names and descriptions run from "Beginner" to "Five Thousand Legend".
class FittedText final {
public:
    struct Limits {
        // The smallest pixel size one line may shrink to before the text wraps.
        int oneLineFloor = 0;
        // The smallest pixel size of two lines; 0 keeps the text on one line.
        int twoLineFloor = 0;
    };

    static FittedText fit(const QString& text, const QFont& font, double width, Limits limits);

    const QFont& font() const { return m_font; }
    const QStringList& lines() const { return m_lines; }
    // The widest line's advance in the fitted font.
    double widestLine() const;
    // The height the lines take together.
    double height() const;
    // The lines centred in `box`, each centred across it.
    void paint(QPainter& painter, const QRectF& box, const QColor& colour) const;

private:
    FittedText(const QFont& font, QStringList lines) : m_font(font), m_lines(std::move(lines)) {}

    QFont m_font;
    QStringList m_lines;
};
