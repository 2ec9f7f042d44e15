/*
 * Hosts one MenuView at a time and replaces it on every phase change. It records the language and
 * dark appearance the content was built with, so rebuildIfLookChanged rebuilds only when either
 * has changed. It also passes dismiss requests on to the callback it was given, after checking
 * their age against the clock.
 */
#include "shell/MenuPanelRoot.h"

#include "engine/AppState.h"
#include "model/Clock.h"
#include "model/L.h"
#include "model/Probe.h"
#include "shell/MenuPanelRules.h"
#include "widgets/Palette.h"

#include <QVBoxLayout>

MenuPanelRoot::MenuPanelRoot(AppState& state, const Clock& clock, Probe& probe, MenuView::Services services,
                             std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_probe(probe), m_services(std::move(services)),
      m_dismiss(std::move(dismiss)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("menuPanelRoot"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // SetFixedSize sizes the root to its content's size hint, so each new view resizes the panel
    // to fit.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(&m_state, &AppState::phaseChanged, this, &MenuPanelRoot::rebuild);
    connect(&m_state, &AppState::menuPanelDismissRequestChanged, this, &MenuPanelRoot::onDismissRequest);
    rebuild();
}

void MenuPanelRoot::rebuild()
{
    // Every phase starts from a fresh view, so nothing of the previous phase lingers.
    if (m_view) {
        m_layout->removeWidget(m_view);
        m_view->hide();
        // Hidden at once but deleted later by the event loop, so code still running on the old
        // view in this turn meets no freed object; m_view is a QPointer.
        m_view->deleteLater();
    }
    // Recorded as the new view is built, so the comparison in rebuildIfLookChanged uses the values
    // this content was made with.
    m_builtLanguage = AppLanguages::resolved(L::lang);
    m_builtDark = Palette::current().isDark();
    m_view = new MenuView(m_state, m_services, this);
    m_layout->addWidget(m_view);
    Q_EMIT contentReplaced();
}

void MenuPanelRoot::rebuildIfLookChanged()
{
    if (AppLanguages::resolved(L::lang) != m_builtLanguage || Palette::current().isDark() != m_builtDark)
        rebuild();
}

void MenuPanelRoot::onDismissRequest()
{
    // A panel that only the user closes (the ordinary window) has no dismiss to run.
    if (!m_dismiss)
        return;
    // Age is measured on the injected clock against the time stamped on the request in the state.
    if (MenuPanelRules::isDismissRequestFresh(m_clock.now(), m_state.menuPanelDismissRequestedAt())) {
        m_probe.log([] { return QStringLiteral("dismissBridge: dismiss() executed"); });
        m_dismiss();
    } else {
        m_probe.log([] { return QStringLiteral("dismissBridge: EXPIRED request ignored"); });
    }
}
