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
};
