#include "model/PrivateFile.h"

#include "model/SystemErrorCause.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemReason(int error)
{
    return SystemErrorCause::fromErrno(error).message();
}

// Removes the temporaries of writes that never finished. Removal does not follow a link:
// whatever stands under such a name goes itself.
void removeLeftovers(int folder)
{
    const int listed = dup(folder);
    if (listed < 0)
        return;
    DIR* entries = fdopendir(listed);
    if (!entries) {
        close(listed);
        return;
    }
    const std::size_t prefixLength = std::strlen(PrivateFile::kTemporaryPrefix);
    while (const dirent* entry = readdir(entries)) {
        if (std::strncmp(entry->d_name, PrivateFile::kTemporaryPrefix, prefixLength) == 0)
            unlinkat(folder, entry->d_name, 0);
    }
    closedir(entries);
}

// A new file of ours in `folder`, never one that existed before; -1 when none can be made.
int createTemporary(int folder, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name =
            PrivateFile::kTemporaryPrefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int file =
            openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file >= 0 || errno != EEXIST)
            return file;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int file, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(file, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}
} // namespace

std::optional<QString> PrivateFile::write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // Every step is taken inside the opened folder, so a folder swapped for a link meanwhile
    // is not followed either.
    const int opened =
        open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return systemReason(errno);
    removeLeftovers(opened);
    QByteArray temporary;
    std::optional<QString> failure;
    const int file = createTemporary(opened, temporary);
    if (file < 0) {
        failure = systemReason(errno);
    } else {
        const bool complete = writeAll(file, bytes);
        const int writeError = errno;
        if (close(file) != 0 || !complete)
            failure = systemReason(complete ? errno : writeError);
        else if (renameat(opened, temporary.constData(), opened, QFile::encodeName(name).constData()) != 0)
            failure = systemReason(errno);
        if (failure)
            unlinkat(opened, temporary.constData(), 0);
    }
    close(opened);
    return failure;
}
