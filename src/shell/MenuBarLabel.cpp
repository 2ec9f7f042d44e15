#include "shell/MenuBarLabel.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "platform/DesktopPointer.h"
#include "shell/TrayIconArt.h"

#include <QMenu>
#include <QSystemTrayIcon>

MenuBarLabel::MenuBarLabel(AppState& state, DesktopPointer& pointer, bool isDevelopment, QObject* parent)
    : QObject(parent), m_state(state), m_pointer(pointer), m_isDevelopment(isDevelopment), m_menu(new QMenu),
      m_tray(new QSystemTrayIcon(this))
{
    m_tray->setContextMenu(m_menu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
            return;
        // The tray's own word on where the icon is first; the pointer only where it is true.
        std::optional<QPoint> position = m_pointer.takeTrayActivation();
        if (!position)
            position = m_pointer.position();
        Q_EMIT clicked(position.value_or(QPoint()));
    });
    connect(&m_state, &AppState::phaseChanged, this, &MenuBarLabel::refresh);
    // The tooltip is a text like any window's: a language switch shows at once.
    connect(&m_state, &AppState::languageChanged, this, &MenuBarLabel::refresh);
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

void MenuBarLabel::beginMenu()
{
    m_menu->clear();
    if (!m_pointer.trayClickOpensMenu())
        return;
    QAction* open = m_menu->addAction(L::pick(QStringLiteral("打开面板"), QStringLiteral("Open Panel")));
    open->setObjectName(QStringLiteral("openPanelAction"));
    connect(open, &QAction::triggered, this, [this] { Q_EMIT clicked(QPoint()); });
    m_menu->addSeparator();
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
