#pragma once

#include <QObject>

// How the desktop wants windows to look and move: its light or dark style and whether it
// animates. Until the desktop says otherwise there is no colour preference and animations
// are on; each signal comes only when its answer really changes.
class DesktopLook : public QObject {
    Q_OBJECT

public:
    enum class ColorScheme { noPreference, light, dark };
    Q_ENUM(ColorScheme)

    using QObject::QObject;
    ~DesktopLook() override = default;

    virtual bool animationsEnabled() const = 0;
    virtual ColorScheme colorScheme() const = 0;

Q_SIGNALS:
    void animationsEnabledChanged(bool enabled);
    void colorSchemeChanged(DesktopLook::ColorScheme scheme);
};
