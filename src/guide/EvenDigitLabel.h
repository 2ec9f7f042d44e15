#pragma once

#include <QLabel>

// A one-line value ("60 min", "1min30s") whose digits each take the width of the
// widest digit, so the number keeps its width as it changes while the font stays the
// reading font (no monospaced face, whose wide blank would split the number from its
// unit). Qt 6.4 cannot ask the font for its tabular figures, so the cells are laid out
// here; a font whose digits are already even gets exactly its own spacing.
class EvenDigitLabel final : public QLabel {
    Q_OBJECT

public:
    explicit EvenDigitLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the text takes, digits in even cells.
    double textWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double digitCell() const;
};
