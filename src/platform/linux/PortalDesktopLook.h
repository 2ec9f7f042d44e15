#pragma once

#include "platform/DesktopLook.h"

#include <QDBusConnection>
#include <QHash>

#include <optional>

class QDBusVariant;

// The desktop's look as the desktop portal's settings say it: the shared light/dark
// preference ("org.freedesktop.appearance" "color-scheme"), and whether it animates:
// GNOME's "enable-animations", or KDE's "AnimationDurationFactor" (0: none). Read without
// blocking, then followed as the user changes them.
//
// The portal is asked only while its name has an owner, and read again when it appears:
// a call to an unowned name would have the bus start the portal, and on a bare window
// manager that starts a crowd of desktop services the user never asked for. Until the
// portal answers there is no colour preference and animations stay on.
class PortalDesktopLook final : public DesktopLook {
    Q_OBJECT

public:
    static constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";

    explicit PortalDesktopLook(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    bool animationsEnabled() const override;
    ColorScheme colorScheme() const override { return m_scheme; }

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readAll();
    void take(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    // "group key" to the SettingChanged signals seen for it: a Read answer is dropped when
    // one came after the Read was sent.
    QHash<QString, quint64> m_changesSeen;
    std::optional<bool> m_gnomeAnimations;
    std::optional<double> m_kdeAnimationFactor;
    ColorScheme m_scheme = ColorScheme::noPreference;
};
