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
bool makeMissing(const QString& path)
{
    if (QFileInfo::exists(path))
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path || !makeMissing(parent))
        return false;
    return mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}
} // namespace

bool PrivateFolder::ensure(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!makeMissing(QFileInfo(path).absolutePath()))
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Judged and changed through the opened folder itself: a link is never opened.
    const int opened = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return false;
    struct stat info {};
    const bool ours = fstat(opened, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
                      ((info.st_mode & 07777) == 0700 || fchmod(opened, 0700) == 0);
    close(opened);
    return ours;
}
