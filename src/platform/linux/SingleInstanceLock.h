#pragma once

#include <QLockFile>
#include <QString>

struct BuildInfo;

// One running copy per user and build: the first process holds a lock file in the user's
// runtime directory for as long as it runs; a later start finds it held and should exit
// quietly. A lock left by a process that no longer runs is taken over.
class SingleInstanceLock final {
public:
    explicit SingleInstanceLock(const QString& lockPath);

    // $XDG_RUNTIME_DIR (private to the user) or Qt's runtime directory, which Qt creates
    // with owner-only access, + "/restbeacon-<bundle identifier>.lock".
    static QString defaultPath(const BuildInfo& build);

    // True when this process now holds the lock (also when it already did).
    bool tryLock();
    bool isLocked() const { return m_file.isLocked(); }
    QString path() const { return m_path; }

private:
    QString m_path;
    QLockFile m_file;
};
