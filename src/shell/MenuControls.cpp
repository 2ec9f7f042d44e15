/*
 * Builds the panel's row of control buttons and keeps the pause button's label and symbol in step
 * with the phase. Pause, reset and any window buttons the router knows all get one look from
 * controlButton. The window buttons come after the stretch, so they sit at the row's right end.
 * refresh finds the pause button by its object name, so that name must stay unique among this
 * widget's children.
 */
#include "shell/MenuControls.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "shell/PanelButton.h"
#include "shell/WindowRouter.h"
#include "widgets/Palette.h"

#include <QHBoxLayout>

namespace {
// Each button stacks a 13-point symbol over a 9-point label in a 36×32 cell. Its colour is read
// from the palette once, when the button is made.
PanelButton* controlButton(QWidget* parent, const QString& name, const QString& title, const QString& symbol)
{
    auto* button = new PanelButton(parent);
    button->setObjectName(name);
    button->setArrangement(PanelButton::Arrangement::column, 2);
    button->setSymbol(symbol, 13);
    button->setLabel(title, 9);
    button->setCellSize(QSize(36, 32));
    button->setColor(Palette::current().primary(0.5));
    return button;
}
} // namespace

MenuControls::MenuControls(AppState& state, WindowRouter& router, QWidget* parent)
    : QWidget(parent), m_state(state), m_router(router)
{
    setObjectName(QStringLiteral("controls"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Made blank on purpose: refresh, run at the end of the constructor, gives it its label and
    // symbol.
    PanelButton* pause = controlButton(this, QStringLiteral("pauseButton"), QString(), QString());
    connect(pause, &PanelButton::clicked, this, &MenuControls::pauseOrResume);
    layout->addWidget(pause);
    PanelButton* reset = controlButton(this, QStringLiteral("resetButton"),
                                       L::pick(QStringLiteral("重置"), QStringLiteral("Reset")),
                                       QStringLiteral("arrow.counterclockwise"));
    connect(reset, &PanelButton::clicked, this, [this] { m_state.reset(); });
    layout->addWidget(reset);
    layout->addStretch();

    struct WindowButton {
        const char* identifier;
        const char* name;
        QString title;
        const char* symbol;
    };
    const WindowButton windows[] = {
        {"stats", "statsButton", L::pick(QStringLiteral("成就"), QStringLiteral("Stats")), "trophy"},
        {"helpguide", "helpButton", L::pick(QStringLiteral("帮助"), QStringLiteral("Help")),
         "questionmark.circle"},
        {"preferences", "settingsButton", L::pick(QStringLiteral("设置"), QStringLiteral("Settings")),
         "gear"},
    };
    for (const WindowButton& window : windows) {
        const QString identifier = QString::fromLatin1(window.identifier);
        // A window the router lacks gets no button, so the row holds two to five buttons.
        if (!m_router.has(identifier))
            continue;
        PanelButton* button = controlButton(this, QString::fromLatin1(window.name), window.title,
                                            QString::fromLatin1(window.symbol));
        // The identifier is captured by value, since each loop pass's local string is gone by the
        // time a click arrives.
        connect(button, &PanelButton::clicked, this, [this, identifier] { m_router.open(identifier); });
        layout->addWidget(button);
    }

    connect(&m_state, &AppState::phaseChanged, this, &MenuControls::refresh);
    refresh();
}

void MenuControls::refresh()
{
    auto* pause = findChild<PanelButton*>(QStringLiteral("pauseButton"));
    const bool paused = m_state.phase() == AppPhase::paused;
    pause->setLabel(paused ? L::pick(QStringLiteral("继续"), QStringLiteral("Resume"))
                           : L::pick(QStringLiteral("暂停"), QStringLiteral("Pause")),
                    9);
    pause->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), 13);
}

void MenuControls::pauseOrResume()
{
    // When the daily goal stopped the cycle, the button clears that flag and starts work again
    // instead of toggling pause.
    if (m_state.goalAutoStopped()) {
        m_state.setGoalAutoStopped(false);
        m_state.startWork();
    } else {
        m_state.togglePause();
    }
}
