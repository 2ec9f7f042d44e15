#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

struct BuildInfo;

// One running copy per user and build: the first process holds a lock file for as long as
// it runs; a later start finds it held and should exit quietly. A lock left by a process
// that no longer runs is taken over.
//
// The lock lives in the user's runtime folder. When no lock can be made there (the
// variable is unset, the folder is full or not ours), the fallback path in the data folder
// is used instead, and the program says so on stderr. A start is refused only when another
// copy really holds the lock: when none can be made anywhere, the program runs unguarded
// rather than not at all.
class SingleInstanceLock final {
public:
    explicit SingleInstanceLock(const QString& lockPath, const QString& fallbackPath = QString());
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // $XDG_RUNTIME_DIR (private to the user) + "/restbeacon-<bundle identifier>.lock";
    // empty when the variable is unset or the folder is not a private one of ours.
    static QString defaultPath(const BuildInfo& build);
    // "<data folder>/restbeacon.lock".
    static QString fallbackPath(const QString& dataDirectory);

    // False only when another running copy holds the lock; true when this process holds it
    // now (also when it already did) or when no lock could be made at all.
    bool tryLock();
    bool isLocked() const { return m_file && m_file->isLocked(); }
    // The lock file in use; the first path until a lock was taken elsewhere.
    QString path() const { return m_path; }

private:
    enum class Attempt { locked, heldByAnother, impossible };
    Attempt lockAt(const QString& path, QString& problem);

    QString m_path;
    QString m_fallbackPath;
    std::unique_ptr<QLockFile> m_file;
};
