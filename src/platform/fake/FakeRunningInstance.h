#pragma once

#include "platform/RunningInstance.h"

// Counts publishing; a test plays a later start with askToShowPanel().
class FakeRunningInstance final : public RunningInstance {
    Q_OBJECT

public:
    using RunningInstance::RunningInstance;

    bool publish() override
    {
        ++m_published;
        return true;
    }

    void askToShowPanel() { Q_EMIT showPanelRequested(); }
    int published() const { return m_published; }

private:
    int m_published = 0;
};
