#pragma once

#include <QString>
#include <QUrl>

// Where releases are published: the maker's web site (feed and installers), the mirror
// service and the code-hosting service (release API host and web host). Each origin is
// "https://host" (tests add a port); the paths are fixed.
struct UpdateEndpoints {
    QString site;
    QString mirror;
    QString hostingApi;
    QString hostingWeb;

    // The hosts this build was configured with.
    static UpdateEndpoints production();

    QString feedAddress() const;
    QString mirrorReleaseApi() const;
    QString hostingReleaseApi() const;
    QUrl siteInstaller(const QString& fileName) const;
    QUrl mirrorInstaller(const QString& version, const QString& fileName) const;
    QUrl hostingInstaller(const QString& version, const QString& fileName) const;
};
