#pragma once

#include <QAbstractButton>
#include <QColor>

// A button of the card preview: a round one with a chevron for the day navigator, or a
// pill with a symbol and a word for the action bar. It lights up under the pointer and
// turns the accent colour while its action's confirmation shows.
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
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Style m_style;
    QString m_symbol;
    bool m_active = false;
    bool m_hover = false;
};
