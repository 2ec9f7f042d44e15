#include "platform/linux/SingleInstanceLock.h"

#include "core/model/BuildInfo.h"

#include <QStandardPaths>

SingleInstanceLock::SingleInstanceLock(const QString& lockPath) : m_path(lockPath), m_file(lockPath)
{
    // Held for the life of the process: only a dead owner makes it stale, never its age.
    m_file.setStaleLockTime(0);
}

QString SingleInstanceLock::defaultPath(const BuildInfo& build)
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return directory + QStringLiteral("/restbeacon-") + build.bundleIdentifier + QStringLiteral(".lock");
}

bool SingleInstanceLock::tryLock()
{
    if (m_file.isLocked())
        return true;
    return m_file.tryLock(0);
}
