#pragma once

#include "platform/PlatformServices.h"

// Every platform service as its fake: the whole program runs without a desktop, a session
// bus or a tray. Reach a fake through the bundle (static_cast to its fake type).
class FakePlatform final {
public:
    FakePlatform() = delete;

    static PlatformServices create();
};
