/*
 * Builds every update address by appending fixed paths to the four configured origins. Feed and
 * release-API addresses come back as text, and installer addresses as strictly parsed URLs.
 */
#include "update/core/UpdateEndpoints.h"

namespace {
const QString kRepository = QStringLiteral("/quorvanta/rest-beacon-release");

QUrl strictUrl(const QString& text)
{
    // StrictMode makes QUrl reject malformed text instead of repairing it, so a bad file name or
    // version yields an invalid URL that callers can test with isValid().
    return QUrl(text, QUrl::StrictMode);
}
} // namespace

UpdateEndpoints UpdateEndpoints::production()
{
    return UpdateEndpoints{
        .site = QStringLiteral("https://" RESTBEACON_UPDATE_SITE_HOST),
        .mirror = QStringLiteral("https://" RESTBEACON_UPDATE_MIRROR_HOST),
        .hostingApi = QStringLiteral("https://" RESTBEACON_UPDATE_API_HOST),
        .hostingWeb = QStringLiteral("https://" RESTBEACON_UPDATE_WEB_HOST),
    };
}

QString UpdateEndpoints::feedAddress() const
{
    return site + QStringLiteral("/rest-beacon-release/latest.json");
}

QString UpdateEndpoints::mirrorReleaseApi() const
{
    return mirror + QStringLiteral("/api/v5/repos") + kRepository + QStringLiteral("/releases/latest");
}

QString UpdateEndpoints::hostingReleaseApi() const
{
    return hostingApi + QStringLiteral("/repos") + kRepository + QStringLiteral("/releases/latest");
}

QUrl UpdateEndpoints::siteInstaller(const QString& fileName) const
{
    return strictUrl(site + QStringLiteral("/rest-beacon-release/downloads/") + fileName);
}

QUrl UpdateEndpoints::mirrorInstaller(const QString& version, const QString& fileName) const
{
    // The version comes without its tag prefix: version 1.2.3 and file a.tar.gz give a path ending
    // in /releases/download/v1.2.3/a.tar.gz.
    return strictUrl(mirror + kRepository + QStringLiteral("/releases/download/v") + version +
                     QLatin1Char('/') + fileName);
}

QUrl UpdateEndpoints::hostingInstaller(const QString& version, const QString& fileName) const
{
    return strictUrl(hostingWeb + kRepository + QStringLiteral("/releases/download/v") + version +
                     QLatin1Char('/') + fileName);
}
