/*
 * Assembles an update checker against four local servers, a network manager that trusts the test
 * authority, a manual clock, fake defaults and a cache folder under a temporary home. It also
 * offers static helpers that compute where each host keeps a release, and route-installing helpers
 * that make the servers serve it. The checker is built in the constructor body, after every member
 * it borrows exists. It is declared last, so it is destroyed before the servers, manager and clock
 * it refers to.
 */
#include "UpdateWorld.h"

#include "update/core/ReleasePlatform.h"
#include "update/core/UpdateVersion.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QTest>

// The clock starts at a fixed instant, so time-based behaviour repeats identically in every run.
UpdateWorld::UpdateWorld(Options options)
    : network(LocalReleaseServer::certificates().authority), clock(QDateTime::fromSecsSinceEpoch(1760000000))
{
    // The development option switches to the identifier with the ".dev" suffix.
    BuildInfo build{options.development ? QStringLiteral("app.restbeacon.Restbeacon.dev")
                                        : QStringLiteral("app.restbeacon.Restbeacon"),
                    options.appVersion};
    // The endpoints are given in the order site, mirror, API and web; the stall limit for fetches
    // is fixed at 3 seconds, while the other limits come from options.
    m_checker = std::make_unique<UpdateChecker>(UpdateChecker::Dependencies{
        .network = network,
        .clock = clock,
        .defaults = defaults,
        .build = build,
        .endpoints = UpdateEndpoints{site.origin(), mirror.origin(), api.origin(), web.origin()},
        .downloadsFolder = home.path() + QStringLiteral("/.cache/restbeacon/updates"),
        .installer = options.installer,
        .fetchStallLimit = std::chrono::milliseconds(3000),
        .fetchTotalLimit = options.fetchTotalLimit,
        .checkTotalLimit = options.checkTotalLimit,
        .downloadStallLimit = options.downloadStallLimit,
        .downloadTotalLimit = options.downloadTotalLimit,
        .showWindow = [this] { events.append(QStringLiteral("window")); },
        .closeWindow = [this] { events.append(QStringLiteral("close")); },
        .showNoUpdateAlert =
            [this](const UpdateChecker::Notice& notice) {
                // A notice with title "T", message "M" and button "OK" is recorded as
                // "alert:T|M|OK".
                events.append("alert:" + notice.title + "|" + notice.message + "|" + notice.button);
            },
    });
}

UpdateWorld::~UpdateWorld() = default;

QString UpdateWorld::mirrorApiPath()
{
    return QStringLiteral("/api/v5/repos/quorvanta/rest-beacon-release/releases/latest");
}

QString UpdateWorld::hostingApiPath()
{
    return QStringLiteral("/repos/quorvanta/rest-beacon-release/releases/latest");
}

QString UpdateWorld::fileName(const QString& version)
{
    // Built from the version and the running platform's key, so the same tests ask for the right
    // archive on each platform.
    return UpdateVersion::installerFileName(version, ReleasePlatform::running().key);
}

QString UpdateWorld::siteInstallerPath(const QString& version)
{
    return QStringLiteral("/rest-beacon-release/downloads/") + fileName(version);
}

QString UpdateWorld::releaseInstallerPath(const QString& version)
{
    // Uses a tag with a "v" prefix: version 1.2.0 yields ".../releases/download/v1.2.0/" followed
    // by the file name.
    return QStringLiteral("/quorvanta/rest-beacon-release/releases/download/v") + version + "/" +
           fileName(version);
}

QJsonObject UpdateWorld::feed(const QString& version, const QByteArray& archive) const
{
    // The feed carries the archive's SHA-256 as lowercase hex, together with its size, so the
    // checker can verify the download it makes from the site.
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    return QJsonObject{
        {"version", version},
        {"notes_en", "## New\n- faster"},
        {"notes_zh", "## 新功能\n- 更快"},
        {"downloads", QJsonObject{{ReleasePlatform::running().key,
                                   QJsonObject{{"url", site.origin() + siteInstallerPath(version)},
                                               {"size", archive.size()},
                                               {"sha256", sha}}}}},
    };
}

void UpdateWorld::serveFeed(const QJsonObject& feed)
{
    site.route(feedPath(), LocalReleaseServer::Response::with(QJsonDocument(feed).toJson()));
}

// The same bytes go to the site, the mirror and the web host at their own paths; the API server is
// given no archive.
void UpdateWorld::serveArchiveEverywhere(const QString& version, const QByteArray& archive)
{
    site.route(siteInstallerPath(version), LocalReleaseServer::Response::with(archive));
    mirror.route(releaseInstallerPath(version), LocalReleaseServer::Response::with(archive));
    web.route(releaseInstallerPath(version), LocalReleaseServer::Response::with(archive));
}

bool UpdateWorld::checkAndWait(bool silent)
{
    // check only starts the work; qWaitFor runs the event loop until isChecking turns false, for
    // at most 15 seconds, and returns false on timeout.
    m_checker->check(silent);
    return QTest::qWaitFor([this] { return !m_checker->isChecking(); }, 15000);
}
