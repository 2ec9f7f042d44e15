/*
 * Decodes the release feed: the version and notes are read first, then every entry of downloads,
 * and the first failure anywhere returns nullopt rather than a partial feed.
 */
#include "update/core/LatestFeed.h"

#include "update/core/JsonFields.h"
#include "update/core/UpdateVersion.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<LatestFeed> LatestFeed::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    JsonFields fields(root);
    LatestFeed feed;
    feed.version = fields.requiredString(QStringLiteral("version"));
    feed.notesZh = fields.optionalString(QStringLiteral("notes_zh"));
    feed.notesEn = fields.optionalString(QStringLiteral("notes_en"));
    const QJsonValue downloads = root.value(QStringLiteral("downloads"));
    // One check covers a wrong-typed top-level field, a downloads value that is missing or not an
    // object, and a version UpdateVersion::isAcceptable refuses.
    if (fields.failed() || !downloads.isObject() || !UpdateVersion::isAcceptable(feed.version))
        return std::nullopt;
    const QJsonObject entries = downloads.toObject();
    // Every entry is validated, whatever its key, so a size of "12" under any machine's key
    // rejects the feed.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        JsonFields entryFields(it.value().toObject());
        DownloadEntry entry;
        entry.url = entryFields.requiredString(QStringLiteral("url"));
        entry.size = entryFields.optionalSize(QStringLiteral("size"));
        entry.sha256 = entryFields.optionalString(QStringLiteral("sha256"));
        if (entryFields.failed())
            return std::nullopt;
        feed.downloads.insert(it.key(), entry);
    }
    return feed;
}
