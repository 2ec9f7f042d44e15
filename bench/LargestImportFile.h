#pragma once

#include <QByteArray>
#include <QJsonObject>

// The largest file the import accepts, made from a real export.
class LargestImportFile final {
public:
    LargestImportFile() = delete;

    // An export of the same shape as `base`, with its history repeated until the file is
    // as large as the import allows.
    static QByteArray build(const QJsonObject& base);
};
