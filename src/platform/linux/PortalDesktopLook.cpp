/*
 * Follows the desktop's color scheme and animation settings through the portal's Settings
 * interface. SettingChanged is subscribed once, and each time the portal's name gets an owner,
 * readAll() sends one Read per setting. Both paths end in take(), which maps the value onto the
 * stored state and emits only real changes. m_changesSeen counts the changes signalled for each
 * setting, so that the answer to a Read sent before a change is dropped.
 */
#include "platform/linux/PortalDesktopLook.h"

#include "platform/linux/BusNameOwner.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

struct Setting {
    const char* group;
    const char* key;
};
const Setting kColorScheme{"org.freedesktop.appearance", "color-scheme"};
const Setting kGnomeAnimations{"org.gnome.desktop.interface", "enable-animations"};
const Setting kKdeAnimationFactor{"org.kde.kdeglobals.KDE", "AnimationDurationFactor"};

// The key under which m_changesSeen counts one setting's changes.
QString nameOf(const QString& group, const QString& key)
{
    return group + QLatin1Char(' ') + key;
}

bool is(const Setting& setting, const QString& group, const QString& key)
{
    return group == QLatin1String(setting.group) && key == QLatin1String(setting.key);
}

// The portal's Read wraps the value in one variant more than ReadOne does; unwrap all.
QVariant unwrapped(QVariant value)
{
    // Loops to any depth, so Read's extra variant layer and ReadOne's single one both come out as
    // the plain value.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// KDE's portal hands its configuration values over as text ("0", "0.5").
std::optional<double> number(const QVariant& value)
{
    bool ok = false;
    // "0.5" gives 0.5; text that is not a number gives nullopt, which animationsEnabled() treats
    // as an unknown factor.
    const double result = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return result;
}
} // namespace

PortalDesktopLook::PortalDesktopLook(QDBusConnection bus, QObject* parent)
    : DesktopLook(parent), m_bus(std::move(bus))
{
    // Without a bus nothing is subscribed or read, and the defaults stand.
    if (!m_bus.isConnected())
        return;
    const QString service = QString::fromLatin1(kPortalService);
    // The slot's argument type must be known by name before the bus can match it.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(service, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    auto* portal = new BusNameOwner(m_bus, service, this);
    connect(portal, &BusNameOwner::ownerChanged, this, [this](const QString& owner) {
        // An empty owner means the portal has gone; what was known is kept.
        if (!owner.isEmpty())
            readAll();
    });
}

bool PortalDesktopLook::animationsEnabled() const
{
    // A setting not known counts as on: GNOME's false, or a KDE factor of 0 or below ("0" gives
    // 0.0), turns animations off.
    return m_gnomeAnimations.value_or(true) && m_kdeAnimationFactor.value_or(1.0) > 0.0;
}

void PortalDesktopLook::readAll()
{
    for (const Setting& setting : {kColorScheme, kGnomeAnimations, kKdeAnimationFactor}) {
        const QString group = QString::fromLatin1(setting.group);
        const QString key = QString::fromLatin1(setting.key);
        QDBusMessage read = QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), kPortalPath,
                                                           kSettingsInterface, QStringLiteral("Read"));
        read << group << key;
        // Sent only to the owner of the moment: should it have gone meanwhile, the bus
        // answers with an error instead of starting another.
        read.setAutoStartService(false);
        // The count when the question is sent: say it is 2 now and a change arrives meanwhile,
        // making 3; the answer then no longer matches and is dropped.
        const quint64 changesBefore = m_changesSeen.value(nameOf(group, key));
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, group, key, changesBefore](QDBusPendingCallWatcher* call) {
                    call->deleteLater();
                    const QDBusPendingReply<QVariant> reply = *call;
                    // A desktop without the key keeps what was known. A change signalled
                    // since the question was sent is newer than its answer.
                    if (!reply.isError() && m_changesSeen.value(nameOf(group, key)) == changesBefore)
                        take(group, key, reply.value());
                });
    }
}

void PortalDesktopLook::onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    // Counted before taking, so even a change to the same value makes pending answers stale.
    ++m_changesSeen[nameOf(group, key)];
    take(group, key, value.variant());
}

void PortalDesktopLook::take(const QString& group, const QString& key, const QVariant& value)
{
    const QVariant plain = unwrapped(value);
    // Kept so that only a change in the combined answer of both animation settings is emitted.
    const bool animationsBefore = animationsEnabled();
    if (is(kColorScheme, group, key)) {
        bool ok = false;
        const uint code = plain.toUInt(&ok);
        // 1 gives dark, 2 light, any other number noPreference; a value that is no number keeps
        // the current scheme.
        const ColorScheme scheme = !ok         ? m_scheme
                                   : code == 1 ? ColorScheme::dark
                                   : code == 2 ? ColorScheme::light
                                               : ColorScheme::noPreference;
        if (scheme != m_scheme) {
            m_scheme = scheme;
            Q_EMIT colorSchemeChanged(m_scheme);
        }
        // A color scheme never touches the animation state, so it returns before that comparison.
        return;
    }
    // GNOME's value counts only as a real boolean; any other type ends in the final else and
    // changes nothing.
    if (is(kGnomeAnimations, group, key) && plain.typeId() == QMetaType::Bool)
        m_gnomeAnimations = plain.toBool();
    else if (is(kKdeAnimationFactor, group, key))
        m_kdeAnimationFactor = number(plain);
    else
        return;
    if (animationsEnabled() != animationsBefore)
        Q_EMIT animationsEnabledChanged(animationsEnabled());
}
