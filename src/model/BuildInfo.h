#pragma once

#include <QString>

// What this build is: its bundle identifier (ending in ".dev" for development builds)
// and the version text shown to the user. Passed in rather than read globally, so tests
// can act as either kind of build.
struct BuildInfo {
    QString bundleIdentifier;
    QString shortVersion;

    bool isDevelopment() const { return bundleIdentifier.endsWith(QStringLiteral(".dev")); }

    // The build this binary was compiled as.
    static BuildInfo current();
};
