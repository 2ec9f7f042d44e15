#pragma once

#include <QWidget>

class AppState;
class WindowRouter;

// The panel's control row: pause or resume, reset, and the windows that exist (stats,
// help, settings).
class MenuControls final : public QWidget {
    Q_OBJECT

public:
    MenuControls(AppState& state, WindowRouter& router, QWidget* parent = nullptr);

private:
    void refresh();
    void pauseOrResume();

    AppState& m_state;
    WindowRouter& m_router;
};
