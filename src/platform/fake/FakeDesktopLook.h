#pragma once

#include "platform/DesktopLook.h"

// A desktop look that a test sets by hand; a change emits its signal at once.
class FakeDesktopLook final : public DesktopLook {
    Q_OBJECT

public:
    using DesktopLook::DesktopLook;

    bool animationsEnabled() const override { return m_animations; }
    ColorScheme colorScheme() const override { return m_scheme; }

    void setAnimationsEnabled(bool enabled)
    {
        if (enabled == m_animations)
            return;
        m_animations = enabled;
        Q_EMIT animationsEnabledChanged(enabled);
    }
    void setColorScheme(ColorScheme scheme)
    {
        if (scheme == m_scheme)
            return;
        m_scheme = scheme;
        Q_EMIT colorSchemeChanged(scheme);
    }

private:
    bool m_animations = true;
    ColorScheme m_scheme = ColorScheme::noPreference;
};
