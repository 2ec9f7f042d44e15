#pragma once

#include "platform/SessionEvents.h"

// Session events that a test triggers by hand; each call emits its signal at once.
class FakeSessionEvents final : public SessionEvents {
    Q_OBJECT

public:
    using SessionEvents::SessionEvents;

    void lock() { Q_EMIT screenLocked(); }
    void unlock() { Q_EMIT screenUnlocked(); }
    void wake() { Q_EMIT didWake(); }
    void terminate() { Q_EMIT terminationRequested(); }
};
