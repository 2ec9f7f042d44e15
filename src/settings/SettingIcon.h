#pragma once

#include "widgets/NamedColor.h"

#include <QString>
#include <QWidget>

// The 24 × 24 tile at the start of a settings row: a white symbol on a rounded square
// filled with the colour's gradient.
class SettingIcon final : public QWidget {
    Q_OBJECT

public:
    SettingIcon(const QString& symbol, NamedColor color, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    NamedColor color() const { return m_color; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    NamedColor m_color;
};
