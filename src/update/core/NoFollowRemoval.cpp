#include "update/core/NoFollowRemoval.h"

#include <QByteArrayList>
#include <QFile>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool removeAt(int parent, const QByteArray& name, int depth);

// Takes `folder` (an open descriptor, `depth` folders below where the removal started) and
// closes it.
bool clear(int folder, int depth, const std::function<bool(const QByteArray& name)>& matches)
{
    DIR* listing = fdopendir(folder);
    if (!listing) {
        close(folder);
        return false;
    }
    // Names first: removing while reading may skip entries.
    QByteArrayList names;
    while (const dirent* entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." && matches(name))
            names.append(name);
    }
    bool removed = true;
    for (const QByteArray& name : names)
        removed = removeAt(dirfd(listing), name, depth + 1) && removed;
    closedir(listing);
    return removed;
}

bool removeAt(int parent, const QByteArray& name, int depth)
{
    struct stat info {};
    if (fstatat(parent, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return unlinkat(parent, name.constData(), 0) == 0 || errno == ENOENT;
    // Each level holds a descriptor open: a tree deeper than we ever make is left as it is.
    if (depth > NoFollowRemoval::kDepthLimit)
        return false;
    const int folder = openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    // A folder of ours that was left without write permission can still be emptied.
    if (info.st_uid == geteuid() && (info.st_mode & 0700) != 0700)
        fchmod(folder, 0700);
    const bool emptied = clear(folder, depth, [](const QByteArray&) { return true; });
    return unlinkat(parent, name.constData(), AT_REMOVEDIR) == 0 && emptied;
}
} // namespace

bool NoFollowRemoval::removeEntries(const QString& folder,
                                    const std::function<bool(const QString& name)>& matches)
{
    const int opened =
        open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return false;
    return clear(opened, 0, [&matches](const QByteArray& name) { return matches(QFile::decodeName(name)); });
}
