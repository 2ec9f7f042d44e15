#include "model/AtomicFileWriter.h"

#include <QSaveFile>

#include <cerrno>

namespace {
// Why `call` failed on `file`; nothing when it succeeded. errno is cleared before the call
// and read right after it, so that neither an earlier call's cause nor a later one's is
// taken for this one's.
template <typename Call> std::optional<SystemErrorCause> failureOf(const QSaveFile& file, Call call)
{
    errno = 0;
    const bool done = call();
    const int error = errno;
    if (done)
        return std::nullopt;
    return SystemErrorCause::fromFileError(file.errorString(), error);
}
} // namespace

std::optional<SystemErrorCause> AtomicFileWriter::write(const QString& path, const QByteArray& bytes,
                                                        QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    // Unbuffered: the bytes go down in the one write below, where a disk that fills is seen.
    // Through Qt's buffer the tail would go down in commit(), which puts the file in place
    // even when that tail could not be written.
    if (std::optional<SystemErrorCause> failure =
            failureOf(file, [&] { return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }))
        return failure;
    if (permissions != QFileDevice::Permissions()) {
        if (std::optional<SystemErrorCause> failure =
                failureOf(file, [&] { return file.setPermissions(permissions); })) {
            file.cancelWriting();
            return failure;
        }
    }
    // A write the disk cuts short comes back short with no text of Qt's: the cause is the
    // errno of the system call that stopped it.
    if (std::optional<SystemErrorCause> failure =
            failureOf(file, [&] { return file.write(bytes) == bytes.size(); })) {
        file.cancelWriting();
        return failure;
    }
    return failureOf(file, [&] { return file.commit(); });
}
