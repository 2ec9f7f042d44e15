#pragma once

#include "store/Expected.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Reads a file chosen for import, bounded in size, and tells the plain layout (one JSON
// object) from the older encrypted layout and from a damaged file.
class ImportFileReader final {
public:
    ImportFileReader() = delete;

    enum class ReadError { incomplete, tooLarge };
    static QString description(ReadError error);

    static constexpr qint64 minimumSize = 1;
    static constexpr qint64 maximumSize = 20971520;

    // The whole file, of 1 to 20 MiB. The limit holds for the bytes actually read, so a
    // file that grows, or reports a wrong size, cannot make the import read more. Only a
    // regular file is read: a pipe, a device or a folder is unreadable at once.
    static Expected<QByteArray, ReadError> read(const QString& path);

    // The import data of a plain file; nothing when the bytes are not one JSON object.
    static std::optional<QJsonObject> plainObject(const QByteArray& fileData);

    // Whether bytes that are no plain export may still be the older encrypted layout, so
    // that only its password can tell. That layout is random binary of at least 45 bytes:
    // a file that opens with text (after an optional byte-order mark), holds only zeros,
    // or is text opening with "{" is a plain export cut short or otherwise damaged, and
    // asking for a password would only end in blaming the password.
    static bool mayBeOlderLayout(const QByteArray& fileData);
};
