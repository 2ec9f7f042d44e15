#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;

// Whether the desktop wants animations, as GNOME's "enable-animations" says through the
// desktop portal's settings; true where no portal answers. Read once without blocking,
// then followed as the user flips it.
class DesktopAnimationSetting final : public QObject {
    Q_OBJECT

public:
    explicit DesktopAnimationSetting(QDBusConnection bus = QDBusConnection::sessionBus(),
                                     QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }

Q_SIGNALS:
    void changed(bool enabled);

private Q_SLOTS:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void take(const QVariant& value);

    QDBusConnection m_bus;
    bool m_enabled = true;
};
