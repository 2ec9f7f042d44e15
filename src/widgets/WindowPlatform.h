#pragma once

#include <QString>

#include <optional>

// The Qt platform plugin our windows are drawn through, as the windows need to know it.
class WindowPlatform final {
public:
    WindowPlatform() = delete;

    // Qt draws natively on Wayland ("wayland", "wayland-egl", ...): the compositor places
    // every window itself and tells no work area. Under XWayland (xcb) this is false.
    static bool isWayland();

    // While it lives, windows behave as on the Qt platform named (tests).
    class Override final {
    public:
        explicit Override(const QString& platformName);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        std::optional<QString> m_previous;
    };
};
