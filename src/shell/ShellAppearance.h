#pragma once

#include "engine/AppearanceApplier.h"

#include <QObject>

class DesktopLook;

// Light or dark look for all of our windows. Under "system" the desktop's own light or
// dark preference picks our light or dark palette, live; a desktop that states none gives
// its own palette.
class ShellAppearance final : public QObject, public AppearanceApplier {
    Q_OBJECT

public:
    // `desktop` (may be null: no preference) is followed while "system" is chosen.
    explicit ShellAppearance(const DesktopLook* desktop = nullptr, QObject* parent = nullptr);

    void applyAppearance(AppAppearance appearance) override;

private:
    void apply();

    const DesktopLook* m_desktop;
    AppAppearance m_appearance = AppAppearance::system;
};
