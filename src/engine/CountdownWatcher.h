#pragma once

#include <QObject>
#include <QPointer>

class AppState;

// Counts a window as a watcher of the work countdown while it is shown: attached to the
// window (a QWidget or a QWindow, which carry a "visible" property and receive show and
// hide events), it follows those events and tells the state. It is owned by the window
// and lets go when the window goes (a state that is already gone is left alone).
class CountdownWatcher final : public QObject {
    Q_OBJECT

public:
    CountdownWatcher(AppState& state, QObject& window);
    ~CountdownWatcher() override;

    bool isWatching() const { return m_watching; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setWatching(bool watching);

    QPointer<AppState> m_state;
    bool m_watching = false;
};
