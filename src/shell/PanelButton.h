#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

#include <optional>

// A borderless button of the tray panel: a symbol and/or a text, side by side or stacked,
// drawn in one colour, with the pointing-hand cursor and a light hover wash. It takes no
// keyboard focus, so a keystroke meant for another window never presses it.
class PanelButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Arrangement { row, column };

    explicit PanelButton(QWidget* parent = nullptr);

    void setSymbol(const QString& name, int size);
    void setLabel(const QString& text, int pixelSize, QFont::Weight weight = QFont::Normal);
    void setArrangement(Arrangement arrangement, int spacing);
    void setColor(const QColor& color);
    // A filled rounded background behind the content (the update notice).
    void setBackground(const QColor& color, double radius);
    // Fixed size of the button (the control row's 36 × 32 cells).
    void setCellSize(QSize size);
    // Stretch to the width the layout gives instead of hugging the content.
    void setFullWidth(bool fullWidth);
    void setVerticalPadding(int padding);

    QString symbol() const { return m_symbol; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QSize contentSize() const;
    QFont labelFont() const;

    QString m_symbol;
    int m_symbolSize = 0;
    int m_labelPixelSize = 11;
    QFont::Weight m_weight = QFont::Normal;
    Arrangement m_arrangement = Arrangement::row;
    int m_spacing = 3;
    QColor m_color;
    std::optional<QColor> m_background;
    double m_radius = 0;
    std::optional<QSize> m_cellSize;
    bool m_fullWidth = false;
    int m_verticalPadding = 0;
    bool m_hovering = false;
};
