#pragma once

#include <QAbstractButton>
#include <QColor>

class Motion;

// A button of the card preview: a round one with a chevron for the day navigator, or a
// pill with a symbol and a word for the action bar. It lights up under the pointer, deepens
// while pressed and turns the accent colour while its action's confirmation shows; a pill
// eases each of these changes in and out. A disabled one is drawn faint.
class PreviewButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { round, pill };

    PreviewButton(Style style, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    QString symbol() const { return m_symbol; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Eases a pill's change (hover, press, confirmation); a round button changes at once.
    void moveTo(Motion* motion, double target);

    Style m_style;
    QString m_symbol;
    bool m_active = false;
    Motion* m_hover = nullptr;
    Motion* m_press = nullptr;
    Motion* m_activeShown = nullptr;
};
