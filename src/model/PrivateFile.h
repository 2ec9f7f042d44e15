#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file in a private folder of ours, written whole or not at all: the bytes go to a new file
// of our own, which is then renamed over the name. A link planted under the name is replaced,
// never followed, and nobody reads half a file. A temporary that a killed write left behind
// is removed by the next write into the same folder.
class PrivateFile final {
public:
    PrivateFile() = delete;

    // How the temporaries of a write are named; nothing else we keep starts so.
    static constexpr const char* kTemporaryPrefix = ".writing-";

    // Writes `bytes` as `name` in `folder`, a folder already claimed (PrivateFolder). Nothing
    // when the file is in place, else the system's reason in the interface language.
    static std::optional<QString> write(const QString& folder, const QString& name, const QByteArray& bytes);
};
