#pragma once

#include <QColor>

// The named colours of the tray panel (the desktop's usual green, orange, red, blue,
// purple and gray), in a light and a dark variant.
enum class NamedColor { green, orange, red, blue, purple, gray };

// A named colour at an opacity: what the panel's rules decide, before an appearance
// turns it into a QColor.
struct Tint {
    NamedColor color = NamedColor::gray;
    double opacity = 1.0;

    bool operator==(const Tint&) const = default;
};

class ShellPalette final {
public:
    explicit ShellPalette(bool dark) : m_dark(dark) {}

    // Dark when the application's window colour is dark.
    static ShellPalette current();

    bool isDark() const { return m_dark; }
    QColor color(NamedColor name) const;
    QColor color(Tint tint) const;
    // The foreground colour at an opacity.
    QColor primary(double opacity = 1.0) const;

private:
    bool m_dark;
};
