#include "platform/linux/LinuxDesktopPointer.h"

#include <QCursor>
#include <QDBusMessage>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <vector>

QT_BEGIN_NAMESPACE
// Exported by Qt D-Bus builds as a private symbol (no installed header declares it). A hook
// runs on the main thread for every method call the process receives, before the call
// reaches its object; hooks cannot be removed. Weak, so that a build without it still
// loads us: the symbol's address is then null.
__attribute__((weak)) void qDBusAddSpyHook(void (*hook)(const QDBusMessage&));
QT_END_NAMESPACE

namespace {
// Activations not yet taken are few; more means nobody takes them.
constexpr qsizetype kActivationsKept = 8;

// The live pointers' queues, which the hook feeds; touched on the main thread only.
QList<QList<std::optional<QPoint>>*>& listeners()
{
    static QList<QList<std::optional<QPoint>>*> list;
    return list;
}

QStringList desktopNames(const QString& desktop)
{
    return desktop.toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
}
} // namespace

LinuxDesktopPointer::SpyHookInstaller LinuxDesktopPointer::qtSpyHookInstaller()
{
    return &qDBusAddSpyHook;
}

LinuxDesktopPointer::LinuxDesktopPointer(bool waylandSession, QString desktop, SpyHookInstaller installer)
    : m_waylandSession(waylandSession), m_desktop(std::move(desktop))
{
    // On X11 the pointer itself is known: no hook spies on every call the process gets.
    if (!m_waylandSession || !installer)
        return;
    // A hook installed twice would see every call twice.
    static std::vector<SpyHookInstaller> used;
    if (std::find(used.begin(), used.end(), installer) == used.end()) {
        used.push_back(installer);
        installer(&LinuxDesktopPointer::spy);
    }
    m_hearsActivations = true;
    listeners().append(&m_activations);
}

LinuxDesktopPointer::~LinuxDesktopPointer()
{
    listeners().removeOne(&m_activations);
}

std::optional<QPoint> LinuxDesktopPointer::position() const
{
    if (m_waylandSession)
        return std::nullopt;
    return QCursor::pos();
}

std::optional<QPoint> LinuxDesktopPointer::takeTrayActivation()
{
    if (m_activations.isEmpty())
        return std::nullopt;
    return m_activations.takeFirst();
}

DesktopPointer::TrayCorner LinuxDesktopPointer::trayCorner() const
{
    return trayCornerFor(m_desktop);
}

bool LinuxDesktopPointer::trayClickOpensMenu() const
{
    return clickOpensMenuOn(m_desktop);
}

DesktopPointer::TrayCorner LinuxDesktopPointer::trayCornerFor(const QString& desktop)
{
    // GNOME keeps its tray (through the AppIndicator extension) in the top bar; Plasma and
    // most other desktops in a panel along the bottom.
    const QStringList names = desktopNames(desktop);
    for (const QString& name : names) {
        if (name == QLatin1String("gnome") || name == QLatin1String("unity") ||
            name == QLatin1String("pantheon"))
            return TrayCorner::topRight;
    }
    return TrayCorner::bottomRight;
}

bool LinuxDesktopPointer::clickOpensMenuOn(const QString& desktop)
{
    // The AppIndicator hosts open an icon's menu on a click and never activate it then.
    const QStringList names = desktopNames(desktop);
    for (const QString& name : names) {
        if (name == QLatin1String("gnome") || name == QLatin1String("unity"))
            return true;
    }
    return false;
}

void LinuxDesktopPointer::spy(const QDBusMessage& call)
{
    // Only a call that reaches our item is followed by a click: one sent to any other
    // object would hand its place to the next real click, and on to every click after.
    if (call.path() != QLatin1String(kTrayItemPath) ||
        call.interface() != QLatin1String("org.kde.StatusNotifierItem") ||
        call.member() != QLatin1String("Activate") || call.signature() != QLatin1String("ii"))
        return;
    const QList<QVariant> arguments = call.arguments();
    const QPoint place(arguments.at(0).toInt(), arguments.at(1).toInt());
    for (QList<std::optional<QPoint>>* activations : std::as_const(listeners())) {
        // A host that knows no place (a keyboard activation) sends 0, 0.
        activations->append(place.isNull() ? std::nullopt : std::optional(place));
        if (activations->size() > kActivationsKept)
            activations->removeFirst();
    }
}
