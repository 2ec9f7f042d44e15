#include "shell/MenuBarLabel.h"

#include "engine/AppState.h"
#include "shell/TrayIconArt.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

MenuBarLabel::MenuBarLabel(AppState& state, bool isDevelopment, QObject* parent)
    : QObject(parent), m_state(state), m_isDevelopment(isDevelopment), m_menu(new QMenu),
      m_tray(new QSystemTrayIcon(this))
{
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT clicked(QCursor::pos());
    });
    connect(&m_state, &AppState::phaseChanged, this, &MenuBarLabel::refresh);
    refresh();
}

MenuBarLabel::~MenuBarLabel()
{
    delete m_menu;
}

void MenuBarLabel::show()
{
    // Shown anew, the icon registers again with a tray host that went away and came back.
    m_tray->hide();
    m_tray->show();
}

void MenuBarLabel::refresh()
{
    // Alerting and breaking share a symbol but not a label: the tooltip follows every phase.
    m_tray->setToolTip(QStringLiteral("Restbeacon — ") + m_state.phaseLabel());
    const QString symbol = TrayIconArt::symbolName(m_state.phase(), m_isDevelopment);
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    m_tray->setIcon(TrayIconArt::icon(m_state.phase(), m_isDevelopment));
}
