#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The latest-release answer of the mirror or the code-hosting API; decoded as strictly as
// the feed. `version` is the tag without its "v"s and must be usable in a file name.
struct ReleaseInfo {
    struct Asset {
        QString name;
        std::optional<qint64> size;
    };

    QString tagName;
    QString version;
    std::optional<QString> body;
    std::optional<QList<Asset>> assets;

    static std::optional<ReleaseInfo> decode(const QByteArray& json);
};
