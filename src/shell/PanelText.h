#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Labels of the tray panel: a text at a pixel size, weight and colour.
class PanelText final {
public:
    PanelText() = delete;

    static QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color,
                         QWidget* parent = nullptr);
    // A pictogram alone, drawn from the colour emoji font: the text fonts carry plain
    // outline glyphs for some of them (✍, ⭐) that would otherwise win.
    static QLabel* emoji(const QString& text, int pixelSize, QWidget* parent = nullptr);
};
