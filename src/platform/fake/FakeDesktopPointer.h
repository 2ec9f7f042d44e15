#pragma once

#include "platform/DesktopPointer.h"

// A desktop whose pointer, tray activations, tray corner and click behaviour the test sets.
class FakeDesktopPointer final : public DesktopPointer {
public:
    std::optional<QPoint> pointer;
    std::optional<QPoint> activation;
    TrayCorner corner = TrayCorner::topRight;
    bool clickOpensMenu = false;

    std::optional<QPoint> position() const override { return pointer; }
    std::optional<QPoint> takeTrayActivation() override { return std::exchange(activation, std::nullopt); }
    TrayCorner trayCorner() const override { return corner; }
    bool trayClickOpensMenu() const override { return clickOpensMenu; }
};
