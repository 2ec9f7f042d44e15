/*
 * Replaces the running program with a downloaded release archive. install() checks the archive
 * against its verified checksum, requires the executable and its folder to belong to this user and
 * not be writable by group or others, and unpacks only the program member into a fresh staging
 * folder beside the executable. It then starts a bash script with the process id, staged path,
 * target and staged checksum, and quits. The script waits for the process to end, rechecks the
 * checksum, moves the staged file over the target and starts it. A failure before that handoff
 * removes staging and opens the archive's folder instead.
 */
#include "update/core/UpdateInstaller.h"

#include "model/AtomicFileWriter.h"
#include "update/core/NoFollowRemoval.h"
#include "update/core/ReleasePlatform.h"
#include "update/core/UpdateChecksum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Everything arrives as an argument; nothing is ever written into this text.
constexpr char kScript[] = R"SCRIPT(#!/bin/bash
# Replaces the Restbeacon program once the running one has ended, then starts the new one.
# Arguments: the running program's process id, the staged new program, the program to
# replace, and the staged program's SHA-256. On any failure the installed program stays
# and the folder holding the downloaded release is shown.
set -u
pid=$1
staged=$2
target=$3
expected=$4
downloads=$(dirname -- "$0")
staging=$(dirname -- "$staged")

give_up() {
    rm -f -- "$staged"
    rmdir -- "$staging" 2>/dev/null
    xdg-open "$downloads" >/dev/null 2>&1 </dev/null &
    rm -f -- "$0"
    exit 1
}

# The running program has 30 seconds to end.
waited=0
while kill -0 "$pid" 2>/dev/null; do
    if [ "$waited" -ge 300 ]; then
        give_up
    fi
    sleep 0.1
    waited=$((waited + 1))
done

actual=$(sha256sum < "$staged") || give_up
actual=${actual%% *}
[ "${actual,,}" = "${expected,,}" ] || give_up

mv -f -- "$staged" "$target" || give_up
rmdir -- "$staging" 2>/dev/null
setsid -f "$target" >/dev/null 2>&1 </dev/null
rm -f -- "$0"
exit 0
)SCRIPT";

// mkdtemp replaces the trailing six X characters, and isStagingName relies on that count to
// recognise leftovers.
constexpr auto kStagingTemplate = ".restbeacon-update-XXXXXX";
// The only member named to tar, so no other content of the archive is extracted.
constexpr auto kMember = "bin/restbeacon";

bool ownedPrivately(const struct stat& info, uint effectiveUid)
{
    // The entry must belong to this user and be writable by its owner, while neither group nor
    // others may write to it.
    return info.st_uid == effectiveUid && (info.st_mode & S_IWUSR) && !(info.st_mode & (S_IWGRP | S_IWOTH));
}

void removeStaging(const QString& stagingFolder)
{
    // An empty path means mkdtemp failed, so there is nothing to remove.
    if (stagingFolder.isEmpty())
        return;
    const QFileInfo folder(stagingFolder);
    const QString name = folder.fileName();
    NoFollowRemoval::removeEntries(folder.absolutePath(),
                                   [&name](const QString& entry) { return entry == name; });
}

// ".restbeacon-update-" and the six characters mkdtemp chose.
bool isStagingName(const QString& name)
{
    // chopped(6) drops the XXXXXX. A name such as .restbeacon-update-a1B2c3 is the prefix plus six
    // more characters, so it matches.
    const QString prefix = QString::fromLatin1(kStagingTemplate).chopped(6);
    return name.size() == prefix.size() + 6 && name.startsWith(prefix);
}
} // namespace

UpdateInstaller::Environment UpdateInstaller::Environment::current()
{
    Environment environment;
    // canonicalFilePath resolves /proc/self/exe to the real file behind any symbolic link, and
    // that real file is what the script overwrites.
    environment.executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    environment.effectiveUid = geteuid();
    environment.processId = QCoreApplication::applicationPid();
    environment.platformKey = ReleasePlatform::running().key;
    environment.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return environment;
}

QByteArray UpdateInstaller::scriptText()
{
    return QByteArray(kScript);
}

bool UpdateInstaller::canReplace(const QString& target, uint effectiveUid)
{
    if (effectiveUid == 0 || target.isEmpty())
        return false;
    struct stat file {};
    struct stat folder {};
    // lstat does not follow links, so a target or folder that is itself a symbolic link fails the
    // regular-file or directory test.
    if (lstat(QFile::encodeName(target).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return false;
    const QString folderPath = QFileInfo(target).absolutePath();
    if (lstat(QFile::encodeName(folderPath).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return false;
    return ownedPrivately(file, effectiveUid) && ownedPrivately(folder, effectiveUid);
}

bool UpdateInstaller::isProgramFor(const QString& path, const QString& platformKey)
{
    struct stat info {};
    // A file with more than one hard link is refused. The 20 bytes read cover the ELF
    // identification, type and machine fields.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_nlink != 1)
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) &&
           ReleasePlatform::fromKey(platformKey).matchesElfHeader(file.read(20));
}

UpdateInstaller::Outcome UpdateInstaller::install(const QString& archivePath,
                                                  const QString& verifiedSha256) const
{
    // The archive is hashed again here, so a file that changed after it was verified is refused
    // instead of unpacked.
    if (archivePath.isEmpty() || verifiedSha256.isEmpty() ||
        UpdateChecksum::ofFile(archivePath) != verifiedSha256)
        return Outcome::refused;
    const QString target = m_environment.executable;
    // When the program cannot be replaced in place, nothing is staged and the archive's folder is
    // opened instead.
    if (!canReplace(target, m_environment.effectiveUid))
        return openFolderInstead(archivePath);

    // What an install cut short left beside the program (a whole program each) goes first.
    NoFollowRemoval::removeEntries(QFileInfo(target).absolutePath(), isStagingName);
    QString stagingFolder;
    const QString staged = stage(archivePath, &stagingFolder);
    // The staged program's own checksum, not the archive's, is what the script compares before
    // moving the file.
    const std::optional<QString> stagedSha = staged.isEmpty() ? std::nullopt : UpdateChecksum::ofFile(staged);
    if (!stagedSha) {
        removeStaging(stagingFolder);
        return openFolderInstead(archivePath);
    }

    const QString script =
        QFileInfo(archivePath).absolutePath() + QLatin1Char('/') + QLatin1String(kScriptName);
    // Whole or not at all: bash must never run a script the disk cut short.
    const bool written =
        !AtomicFileWriter::write(script, scriptText(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The script path comes first because bash runs it as $0; the remaining four become $1 to $4.
    const QStringList arguments{script, QString::number(m_environment.processId), staged, target, *stagedSha};
    if (!written || !m_environment.startDetached ||
        !m_environment.startDetached(QStringLiteral("/bin/bash"), arguments)) {
        // Only the script and the staged copy are removed; the downloaded archive stays for the
        // folder that is then opened.
        QFile::remove(script);
        removeStaging(stagingFolder);
        return openFolderInstead(archivePath);
    }
    // Quitting lets the script's kill -0 loop see the process end; if it has not ended within 30
    // seconds, the script gives up.
    if (m_environment.quit)
        m_environment.quit();
    return Outcome::restarting;
}

UpdateInstaller::Outcome UpdateInstaller::openFolderInstead(const QString& archivePath) const
{
    if (m_environment.openFolder)
        m_environment.openFolder(QFileInfo(archivePath).absolutePath());
    return Outcome::openedFolder;
}

QString UpdateInstaller::stage(const QString& archivePath, QString* stagingFolder) const
{
    // Staging in the program's own folder keeps the script's final mv inside one folder, and so on
    // one file system.
    QByteArray pattern = QFile::encodeName(QFileInfo(m_environment.executable).absolutePath() +
                                           QLatin1Char('/') + QLatin1String(kStagingTemplate));
    if (!mkdtemp(pattern.data()))
        return {};
    *stagingFolder = QFile::decodeName(pattern);

    QProcess tar;
    // The pid is taken before the fork so the child can tell whether its parent already died
    // before PR_SET_PDEATHSIG took effect.
    const pid_t parent = getpid();
    tar.setChildProcessModifier([parent] {
        // A member that unpacks to more than any program could be is cut off, not written out.
        const rlimit limit{static_cast<rlim_t>(kLargestProgram), static_cast<rlim_t>(kLargestProgram)};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The unpacking ends with the program, however the program ends (killed included).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
    });
    tar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tar.setStandardOutputFile(QProcess::nullDevice());
    // --no-same-owner and --no-same-permissions keep the archive from setting ownership or mode,
    // and -- ends the options so the member name cannot be read as one.
    tar.start(QStringLiteral("tar"),
              {QStringLiteral("--extract"), QStringLiteral("--gzip"), QStringLiteral("--file"), archivePath,
               QStringLiteral("--directory"), *stagingFolder, QStringLiteral("--no-same-owner"),
               QStringLiteral("--no-same-permissions"), QStringLiteral("--"), QLatin1String(kMember)});
    // Tar gets two minutes. A timeout, a crash or a non-zero exit returns an empty path, and
    // install() then removes the staging folder.
    if (!tar.waitForFinished(120000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0)
        return {};
    const QString extracted = *stagingFolder + QLatin1Char('/') + QLatin1String(kMember);
    // The extracted member must be a single-linked regular ELF file for this machine before it is
    // kept.
    if (!isProgramFor(extracted, m_environment.platformKey))
        return {};
    // Directly inside the staging folder, so the script can remove that folder with rmdir.
    const QString staged = *stagingFolder + QStringLiteral("/restbeacon");
    // Removing the then-empty bin folder must succeed, which leaves the staging folder holding
    // only the program.
    if (!QFile::rename(extracted, staged) || !QDir(*stagingFolder).rmdir(QStringLiteral("bin")))
        return {};
    // Readable and runnable by everyone, written by its owner only.
    if (!QFile::setPermissions(staged, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::ExeOther))
        return {};
    return staged;
}
