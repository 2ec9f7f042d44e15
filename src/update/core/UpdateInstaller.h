#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Puts a verified release archive in place of the running program. The archive is hashed
// again, only its "bin/restbeacon" is extracted into a private folder beside the program
// (same file system, so the final step is a rename), and that file must be a regular,
// single-link ELF executable for this machine. A constant script, given everything as
// arguments, then waits for this process to end, checks the staged file's SHA-256 once
// more, renames it over the program and starts it. Where the program cannot be replaced
// by this user (a package install, root, a folder others may write) the archive's folder
// is opened instead and the program keeps running. Staging folders that an interrupted
// install left beside the program are removed first; the unpacking child never outlives
// this process.
class UpdateInstaller final {
public:
    struct Environment {
        // The running program's file, symbolic links resolved.
        QString executable;
        uint effectiveUid = 0;
        qint64 processId = 0;
        QString platformKey;
        std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
        std::function<void(const QString& folder)> openFolder;
        std::function<void()> quit;

        // This process; `openFolder` and `quit` are left to the caller.
        static Environment current();
    };

    enum class Outcome {
        // The script runs and the program was asked to quit.
        restarting,
        // The archive's folder was opened for the user instead.
        openedFolder,
        // The archive no longer has its verified checksum: nothing was opened or run.
        refused,
    };

    static constexpr const char* kScriptName = "restbeacon_update.sh";
    static constexpr qint64 kLargestProgram = 512LL * 1024 * 1024;

    explicit UpdateInstaller(Environment environment) : m_environment(std::move(environment)) {}

    Outcome install(const QString& archivePath, const QString& verifiedSha256) const;

    // The script's whole text; it takes PID STAGED TARGET SHA256 as its arguments.
    static QByteArray scriptText();
    // Only a file and folder this (non-root) user owns, may write and shares with nobody.
    static bool canReplace(const QString& target, uint effectiveUid);
    // A regular file with one link whose header names a program for the kind of machine
    // `platformKey` stands for (a key of no known kind accepts nothing).
    static bool isProgramFor(const QString& path, const QString& platformKey);

private:
    Outcome openFolderInstead(const QString& archivePath) const;
    // The staged program's path inside a new folder beside the target; empty on failure.
    QString stage(const QString& archivePath, QString* stagingFolder) const;

    Environment m_environment;
};
