#include "model/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folders above are not ours to judge; only those we make are made private.
std::optional<FolderRefusal> makeMissing(const QString& path)
{
    if (QFileInfo::exists(path))
        return std::nullopt;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path)
        return FolderRefusal(FolderRefusal::Reason::unusable, path, SystemErrorCause::fromErrno(ENOENT));
    if (std::optional<FolderRefusal> refusal = makeMissing(parent))
        return refusal;
    if (mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return FolderRefusal(FolderRefusal::Reason::unusable, path, SystemErrorCause::fromErrno(errno));
    return std::nullopt;
}

// What stands at `path` when it could not be opened as a folder; only for the wording; the
// refusal itself came from the open.
FolderRefusal refusalAt(const QString& path, int openError)
{
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return {FolderRefusal::Reason::link, path};
        if (!S_ISDIR(info.st_mode))
            return {FolderRefusal::Reason::notAFolder, path};
    }
    return {FolderRefusal::Reason::unusable, path, SystemErrorCause::fromErrno(openError)};
}
} // namespace

std::optional<FolderRefusal> PrivateFolder::claim(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (std::optional<FolderRefusal> refusal = makeMissing(QFileInfo(path).absolutePath()))
        return refusal;
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return FolderRefusal(FolderRefusal::Reason::unusable, path, SystemErrorCause::fromErrno(errno));
    // Judged and changed through the opened folder itself: a link is never opened.
    const int opened = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return refusalAt(path, errno);
    std::optional<FolderRefusal> refusal;
    struct stat info {};
    if (fstat(opened, &info) != 0 || !S_ISDIR(info.st_mode))
        refusal = FolderRefusal(FolderRefusal::Reason::notAFolder, path);
    else if (info.st_uid != geteuid())
        refusal = FolderRefusal(FolderRefusal::Reason::someoneElses, path);
    else if ((info.st_mode & 07777) != 0700 && fchmod(opened, 0700) != 0)
        refusal = FolderRefusal(FolderRefusal::Reason::unusable, path, SystemErrorCause::fromErrno(errno));
    close(opened);
    return refusal;
}

std::optional<FolderRefusal> PrivateFolder::claimWithParent(const QString& folder)
{
    if (std::optional<FolderRefusal> refusal = claim(QFileInfo(folder).absolutePath()))
        return refusal;
    return claim(folder);
}
