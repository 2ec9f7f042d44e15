#pragma once

#include <QWidget>

class AppState;
class QVBoxLayout;

// The status banners over the ring: daily goal reached, many skipped breaks, and the
// cycle held by quiet hours or the daily goal.
class MenuHeaderView final : public QWidget {
    Q_OBJECT

public:
    explicit MenuHeaderView(AppState& state, QWidget* parent = nullptr);

private:
    void rebuild();

    AppState& m_state;
    QVBoxLayout* m_layout;
};
