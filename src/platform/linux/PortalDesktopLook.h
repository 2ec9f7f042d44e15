#pragma once

#include "platform/DesktopLook.h"

#include <QDBusConnection>

class QDBusVariant;

// The desktop's look as the desktop portal's settings say it: GNOME's "enable-animations".
// Read once without blocking, then followed as the user flips it; animations stay on where
// no portal answers.
class PortalDesktopLook final : public DesktopLook {
    Q_OBJECT

public:
    explicit PortalDesktopLook(QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    bool animationsEnabled() const override { return m_animations; }
    ColorScheme colorScheme() const override { return ColorScheme::noPreference; }

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void take(const QVariant& value);

    QDBusConnection m_bus;
    bool m_animations = true;
};
