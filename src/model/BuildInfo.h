#pragma once

#include <QString>
#include <QUrl>

// What this build is: its bundle identifier (ending in ".dev" for development builds),
// the version text shown to the user and the maker's web site. Passed in rather than read
// globally, so tests can act as either kind of build.
struct BuildInfo {
    QString bundleIdentifier;
    QString shortVersion;
    // Opened by "Donate"; empty when the build names no https address, and then there is
    // no "Donate".
    QUrl website = {};

    bool isDevelopment() const { return bundleIdentifier.endsWith(QStringLiteral(".dev")); }

    // The build this binary was compiled as.
    static BuildInfo current();
    // `text` when it is an https address with a host; otherwise the empty address.
    static QUrl websiteUrl(const QString& text);
};
