/*
 * Reports whether windows run on a Wayland platform plugin. An Override replaces the real platform
 * name while it lives and restores the previous override when destroyed, so overrides nest.
 */
#include "widgets/WindowPlatform.h"

#include <QGuiApplication>

#include <utility>

namespace {
std::optional<QString> g_platformOverride;
} // namespace

bool WindowPlatform::isWayland()
{
    return g_platformOverride.value_or(QGuiApplication::platformName()).startsWith(QLatin1String("wayland"));
}

WindowPlatform::Override::Override(const QString& platformName)
    : m_previous(std::exchange(g_platformOverride, platformName))
{
}

WindowPlatform::Override::~Override()
{
    g_platformOverride = m_previous;
}
