#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The maker's release feed ("latest.json"). Decoding is strict: a missing required key or
// a value of the wrong type anywhere (also in another machine's entry) rejects the whole
// document, and so does a version that could not name a file.
struct LatestFeed {
    struct DownloadEntry {
        QString url;
        std::optional<qint64> size;
        std::optional<QString> sha256;
    };

    QString version;
    QMap<QString, DownloadEntry> downloads;
    std::optional<QString> notesZh;
    std::optional<QString> notesEn;

    static std::optional<LatestFeed> decode(const QByteArray& json);
};
