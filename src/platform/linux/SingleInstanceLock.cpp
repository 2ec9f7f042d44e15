#include "platform/linux/SingleInstanceLock.h"

#include "model/BuildInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

namespace {

QString describe(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("cannot create the file");
    case QLockFile::UnknownError:
        return QStringLiteral("cannot write the file");
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    }
    return QStringLiteral("unknown error");
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString& lockPath, const QString& fallbackPath)
    : m_path(lockPath), m_fallbackPath(fallbackPath)
{
}

SingleInstanceLock::~SingleInstanceLock() = default;

QString SingleInstanceLock::defaultPath(const BuildInfo& build)
{
    // Without the variable, or with a folder that is not ours, Qt picks a folder under
    // /tmp instead, where another user can take the name first and a cleaner can delete
    // the lock of a running copy: only the session's own folder will do.
    const QString variable = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (variable.isEmpty())
        return QString();
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty() || QFileInfo(directory) != QFileInfo(variable))
        return QString();
    return directory + QStringLiteral("/restbeacon-") + build.bundleIdentifier + QStringLiteral(".lock");
}

QString SingleInstanceLock::fallbackPath(const QString& dataDirectory)
{
    return dataDirectory + QStringLiteral("/restbeacon.lock");
}

bool SingleInstanceLock::tryLock()
{
    if (isLocked())
        return true;
    const QString first = m_path;
    QStringList problems;
    for (const QString& candidate : {first, m_fallbackPath}) {
        QString problem;
        switch (lockAt(candidate, problem)) {
        case Attempt::locked:
            if (candidate != first) {
                qWarning().noquote() << QStringLiteral(
                                            "Restbeacon: no lock in the runtime folder (%1); using %2")
                                            .arg(problems.join(QStringLiteral("; ")), candidate);
            }
            return true;
        case Attempt::heldByAnother:
            return false;
        case Attempt::impossible:
            if (!problem.isEmpty())
                problems.append(problem);
            break;
        }
    }
    qWarning().noquote() << QStringLiteral("Restbeacon: no single-instance lock could be made (%1); "
                                           "running without one")
                                .arg(problems.join(QStringLiteral("; ")));
    return true;
}

SingleInstanceLock::Attempt SingleInstanceLock::lockAt(const QString& path, QString& problem)
{
    if (path.isEmpty()) {
        problem = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                      ? QStringLiteral("XDG_RUNTIME_DIR is not set")
                      : QStringLiteral("the runtime folder is not a private folder of ours");
        return Attempt::impossible;
    }
    // The data folder may not exist before the first start; like the store, it is made
    // readable by its owner only.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.exists()) {
        QDir().mkpath(folder.absolutePath());
        QDir().mkdir(folder.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    auto file = std::make_unique<QLockFile>(path);
    // Held for the life of the process: only a dead owner makes it stale, never its age.
    file->setStaleLockTime(0);
    if (file->tryLock(0)) {
        m_file = std::move(file);
        m_path = path;
        return Attempt::locked;
    }
    if (file->error() == QLockFile::LockFailedError)
        return Attempt::heldByAnother;
    problem = path + QStringLiteral(": ") + describe(file->error());
    return Attempt::impossible;
}
