#pragma once

#include "model/SystemErrorCause.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Writes a file whole or not at all: the bytes go to a new file beside it, which takes the
// name only once it is complete, so a file already there stays as it was when the write fails.
class AtomicFileWriter final {
public:
    AtomicFileWriter() = delete;

    // Nothing when the file is in place, else why not. Given `permissions`, the file has
    // them from before its first byte.
    static std::optional<SystemErrorCause> write(const QString& path, const QByteArray& bytes,
                                                 QFileDevice::Permissions permissions = {});
};
