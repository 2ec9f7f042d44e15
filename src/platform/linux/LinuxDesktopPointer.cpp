#include "platform/linux/LinuxDesktopPointer.h"

#include <QCursor>
#include <QDBusMessage>
#include <QList>
#include <QStringList>

#include <mutex>

QT_BEGIN_NAMESPACE
// Exported by Qt D-Bus (its headers that declare it are not installed). A hook runs on the
// main thread for every method call the process receives, before the call reaches its
// object; hooks cannot be removed.
void qDBusAddSpyHook(void (*hook)(const QDBusMessage&));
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

LinuxDesktopPointer::LinuxDesktopPointer(bool waylandSession, QString desktop)
    : m_waylandSession(waylandSession), m_desktop(std::move(desktop))
{
    static std::once_flag installed;
    std::call_once(installed, [] { qDBusAddSpyHook(&LinuxDesktopPointer::spy); });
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
    if (call.interface() != QLatin1String("org.kde.StatusNotifierItem") ||
        call.member() != QLatin1String("Activate"))
        return;
    const QList<QVariant> arguments = call.arguments();
    if (arguments.size() != 2)
        return;
    const QPoint place(arguments.at(0).toInt(), arguments.at(1).toInt());
    for (QList<std::optional<QPoint>>* activations : std::as_const(listeners())) {
        // A host that knows no place (a keyboard activation) sends 0, 0.
        activations->append(place.isNull() ? std::nullopt : std::optional(place));
        if (activations->size() > kActivationsKept)
            activations->removeFirst();
    }
}
