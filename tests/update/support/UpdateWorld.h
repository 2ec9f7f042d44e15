#pragma once

#include "../../support/TempHome.h"
#include "LocalReleaseServer.h"
#include "TrustingNetworkManager.h"

#include "model/BuildInfo.h"
#include "model/ManualClock.h"
#include "platform/fake/FakeUserDefaults.h"
#include "update/core/UpdateChecker.h"

#include <QJsonObject>
#include <QStringList>

#include <memory>

// A checker wired to four local release hosts (web site, mirror, code-hosting API and
// web host), a manual clock, in-memory user defaults and a private cache folder. What the
// checker asks of the desktop is recorded in `events`: "window", "close", "alert:<text>".
class UpdateWorld final {
public:
    struct Options {
        QString appVersion = QStringLiteral("1.0.0");
        bool development = false;
        std::chrono::milliseconds fetchTotalLimit{60000};
        std::chrono::milliseconds checkTotalLimit{90000};
        std::chrono::milliseconds downloadStallLimit{3000};
        std::chrono::milliseconds downloadTotalLimit{60000};
        UpdateInstaller::Environment installer;
    };

    UpdateWorld() : UpdateWorld(Options{}) {}
    explicit UpdateWorld(Options options);
    ~UpdateWorld();

    UpdateChecker& checker() { return *m_checker; }

    static QString feedPath() { return QStringLiteral("/rest-beacon-release/latest.json"); }
    static QString mirrorApiPath();
    static QString hostingApiPath();
    // Where the site, the mirror and the hosting service keep `version`'s archive.
    static QString siteInstallerPath(const QString& version);
    static QString releaseInstallerPath(const QString& version);
    static QString fileName(const QString& version);

    // A feed naming `version` with this machine's entry pointing at the site's archive.
    QJsonObject feed(const QString& version, const QByteArray& archive) const;
    void serveFeed(const QJsonObject& feed);
    void serveArchiveEverywhere(const QString& version, const QByteArray& archive);
    // Checks and waits until the check has ended.
    bool checkAndWait(bool silent);

    TempHome home;
    LocalReleaseServer site;
    LocalReleaseServer mirror;
    LocalReleaseServer api;
    LocalReleaseServer web;
    TrustingNetworkManager network;
    ManualClock clock;
    FakeUserDefaults defaults;
    QStringList events;

private:
    std::unique_ptr<UpdateChecker> m_checker;
};
