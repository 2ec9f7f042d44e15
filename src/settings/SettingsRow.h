#pragma once

#include "widgets/NamedColor.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class SettingIcon;
class SwitchButton;

// One settings row: the icon tile, the label, a flexible gap, then the row's controls
// (a picker, a switch, a button) at their natural size.
class SettingsRow final : public QWidget {
    Q_OBJECT

public:
    SettingsRow(const QString& symbol, NamedColor color, QWidget* parent = nullptr);

    // Sets the label; a switch in the row takes it as its accessible name.
    void setText(const QString& text);
    QString text() const;
    void addTrailing(QWidget* widget);
    // The row's switch, when it ends in one.
    SwitchButton* switchButton() const { return m_switch; }
    void setSwitch(SwitchButton* toggle);
    QLabel* label() const { return m_label; }
    SettingIcon* icon() const { return m_icon; }
    QHBoxLayout* rowLayout() const { return m_layout; }

private:
    QHBoxLayout* m_layout;
    SettingIcon* m_icon;
    QLabel* m_label;
    SwitchButton* m_switch = nullptr;
};
