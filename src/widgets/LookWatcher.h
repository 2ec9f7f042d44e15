#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Keeps a window in step with the application's look: after a change of appearance
// (our light/dark switch, or the desktop's own theme under "System") or of the interface
// language, `refresh` runs once, at the next turn of the event loop, however many events
// the change sent; what the refresh itself sends (restyling its own window) starts no
// other. Windows that bake colours or texts into pixmaps, style sheets or rebuilt content
// register here, so none keeps what it took when it was built.
class LookWatcher final : public QObject {
public:
    // Watches `window` (and goes with it). `refresh` runs with the window still alive.
    static LookWatcher* follow(QWidget* window, std::function<void()> refresh);

    // Tells every window that the interface language changed (after `L::lang` was set).
    static void announceLanguageChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LookWatcher(QWidget* window, std::function<void()> refresh);

    void schedule();

    std::function<void()> m_refresh;
    bool m_pending = false;
};
