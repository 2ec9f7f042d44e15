/*
 * Decodes a latest-release answer: tag and body first, then the version derived from the tag, then
 * the optional assets list, rejecting the whole answer on the first mistyped value.
 */
#include "update/core/ReleaseInfo.h"

#include "update/core/JsonFields.h"
#include "update/core/UpdateVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<ReleaseInfo> ReleaseInfo::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    JsonFields fields(root);
    ReleaseInfo release;
    release.tagName = fields.requiredString(QStringLiteral("tag_name"));
    release.body = fields.optionalString(QStringLiteral("body"));
    // The version is derived before the failure check; a missing tag leaves tagName empty, and the
    // combined check rejects it either way.
    release.version = UpdateVersion::fromTag(release.tagName);
    if (fields.failed() || !UpdateVersion::isAcceptable(release.version))
        return std::nullopt;
    const QJsonValue assets = root.value(QStringLiteral("assets"));
    // An absent or null assets list keeps assets as nullopt, which callers treat differently from
    // an empty array.
    if (assets.isUndefined() || assets.isNull())
        return release;
    if (!assets.isArray())
        return std::nullopt;
    QList<Asset> list;
    for (const QJsonValue& value : assets.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        JsonFields assetFields(value.toObject());
        Asset asset;
        asset.name = assetFields.requiredString(QStringLiteral("name"));
        asset.size = assetFields.optionalSize(QStringLiteral("size"));
        if (assetFields.failed())
            return std::nullopt;
        list.append(asset);
    }
    release.assets = list;
    return release;
}
