/*
 * Lays out one settings row from left to right: icon, plain-text label, a stretch, then each
 * trailing control at its natural size, all centred vertically.
 */
#include "settings/SettingsRow.h"

#include "settings/SettingIcon.h"
#include "settings/SwitchButton.h"
#include "widgets/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>

SettingsRow::SettingsRow(const QString& symbol, NamedColor color, QWidget* parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this)), m_icon(new SettingIcon(symbol, color, this)),
      m_label(new QLabel(this))
{
    m_layout->setContentsMargins(14, 7, 14, 7);
    m_layout->setSpacing(10);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Fonts::callout());
    m_layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_label, 0, Qt::AlignVCenter);
    // The stretch pushes every control added later to the right edge.
    m_layout->addStretch(1);
}

void SettingsRow::setText(const QString& text)
{
    m_label->setText(text);
    if (m_switch)
        m_switch->setAccessibleName(text);
}

QString SettingsRow::text() const
{
    return m_label->text();
}

void SettingsRow::addTrailing(QWidget* widget)
{
    m_layout->addWidget(widget, 0, Qt::AlignVCenter);
}

void SettingsRow::setSwitch(SwitchButton* toggle)
{
    m_switch = toggle;
    addTrailing(toggle);
    // The label's text at this moment becomes the switch's accessible name; setText keeps the two
    // in step after that.
    toggle->setAccessibleName(m_label->text());
}
