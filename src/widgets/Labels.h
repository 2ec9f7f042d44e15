#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Plain-text labels: a text at a pixel size, weight and colour, and pictograms alone.
class Labels final {
public:
    Labels() = delete;

    static QLabel* text(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                        QWidget* parent = nullptr);
    // A pictogram alone, drawn from the colour emoji font: the text fonts carry plain
    // outline glyphs for some of them (✍, ⭐) that would otherwise win.
    static QLabel* emoji(const QString& text, int pixelSize, QWidget* parent = nullptr);
};
