#pragma once

#include "model/AppLanguage.h"
#include "shell/MenuView.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AppState;
class Clock;
class Probe;
class QVBoxLayout;

// The root of the tray panel: a fresh MenuView for every phase, and the bridge by which
// the break surfaces ask the panel to close. A request is honoured only while it is
// younger than half a second, so a stale one seen late never closes a panel the user has
// opened since.
class MenuPanelRoot final : public QWidget {
    Q_OBJECT

public:
    MenuPanelRoot(AppState& state, const Clock& clock, Probe& probe, MenuView::Services services,
                  std::function<void()> dismiss, QWidget* parent = nullptr);

    MenuView* view() const { return m_view; }
    // Builds the content anew (a new phase, or texts in another language).
    void rebuild();
    // Texts and colours are picked when built: content built in another interface
    // language or appearance is built again.
    void rebuildIfLookChanged();

Q_SIGNALS:
    // The content was replaced (a new phase).
    void contentReplaced();

private:
    void onDismissRequest();

    AppState& m_state;
    const Clock& m_clock;
    Probe& m_probe;
    MenuView::Services m_services;
    std::function<void()> m_dismiss;
    QVBoxLayout* m_layout;
    QPointer<MenuView> m_view;
    AppLanguage m_builtLanguage = AppLanguage::system;
    bool m_builtDark = false;
};
