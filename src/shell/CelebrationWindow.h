#pragma once

#include "core/engine/CelebrationPresenter.h"

#include <QPointer>
#include <QWidget>

// A small window in the middle of the active screen that shows a newly earned badge: its
// icon, name and description. A click, or four seconds, closes it.
class CelebrationWindow final : public CelebrationPresenter {
public:
    static constexpr int kShowMilliseconds = 4000;

    CelebrationWindow() = default;
    ~CelebrationWindow() override;

    void present(const Badge& badge, std::function<void()> onDismiss) override;
    void close() override;

private:
    QPointer<QWidget> m_window;
};
