#include "shell/ShellAppearance.h"

#include "platform/DesktopLook.h"
#include "widgets/Palette.h"

#include <QApplication>

#include <optional>

ShellAppearance::ShellAppearance(const DesktopLook* desktop, QObject* parent)
    : QObject(parent), m_desktop(desktop)
{
    if (m_desktop)
        connect(m_desktop, &DesktopLook::colorSchemeChanged, this, [this] {
            if (m_appearance == AppAppearance::system)
                apply();
        });
}

void ShellAppearance::applyAppearance(AppAppearance appearance)
{
    m_appearance = appearance;
    apply();
}

void ShellAppearance::apply()
{
    std::optional<bool> dark;
    switch (m_appearance) {
    case AppAppearance::system:
        if (m_desktop && m_desktop->colorScheme() != DesktopLook::ColorScheme::noPreference)
            dark = m_desktop->colorScheme() == DesktopLook::ColorScheme::dark;
        break;
    case AppAppearance::light:
        dark = false;
        break;
    case AppAppearance::dark:
        dark = true;
        break;
    }
    // A palette with no role of its own takes every colour from the desktop's theme, and
    // takes them again when the theme changes.
    QApplication::setPalette(dark ? Palette(*dark).toolkit() : QPalette());
}
