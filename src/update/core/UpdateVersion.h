#pragma once

#include <QString>

// Version texts of releases: comparison, what a release may call itself and the
// artifact's file name.
class UpdateVersion final {
public:
    UpdateVersion() = delete;

    // True when `candidate` is newer than `current`. Both are split at "."; parts that are
    // not whole numbers (with an optional sign) are dropped, missing parts count as 0.
    static bool compareVersions(const QString& candidate, const QString& current);
    // A release version goes into file names and addresses: 1 to 64 characters of
    // letters, digits, ".", "+" and "-".
    static bool isAcceptable(const QString& version);
    // The release tag with every "v" and "V" removed from both ends.
    static QString fromTag(const QString& tag);
    // "Restbeacon-v<version>-<key>.tar.gz".
    static QString installerFileName(const QString& version, const QString& platformKey);
};
