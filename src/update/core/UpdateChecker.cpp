/*
 * Runs the update check and the installer download. A check tries the feed, then the mirror's
 * release API, then the hosting API, all under one shared deadline; the first document that
 * decodes becomes a Finding, and applyRelease turns it into the offered version, expected checksum
 * and ordered download candidates. A download prepares a fresh private folder and walks those
 * candidates one DownloadAttempt at a time, each tagged with a generation number so that signals
 * from a stopped attempt are dropped. Only a file that an attempt verified and that was then
 * renamed into place is handed to the installer.
 */
#include "update/core/UpdateChecker.h"

#include "model/Clock.h"
#include "model/L.h"
#include "model/PrivateFolder.h"
#include "platform/UserDefaults.h"
#include "update/core/LatestFeed.h"
#include "update/core/LimitedFetch.h"
#include "update/core/NoFollowRemoval.h"
#include "update/core/ReleaseInfo.h"
#include "update/core/ReleasePlatform.h"
#include "update/core/SecureRequest.h"
#include "update/core/UpdateChecksum.h"
#include "update/core/UpdateVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>

namespace {
// Set by setShared; the destructor clears it only when it still points at the checker being
// destroyed.
UpdateChecker* g_shared = nullptr;

// Every per-download folder starts with this; prepareDownloadFolder removes all entries that do
// before making a new one.
constexpr auto kDownloadPrefix = "download-";
} // namespace

UpdateChecker::UpdateChecker(Dependencies dependencies, QObject* parent)
    : UpdateStatus(parent), m_network(dependencies.network), m_clock(dependencies.clock),
      m_defaults(dependencies.defaults), m_build(std::move(dependencies.build)),
      m_endpoints(std::move(dependencies.endpoints)),
      m_downloadsFolder(std::move(dependencies.downloadsFolder)),
      m_installer(std::move(dependencies.installer)), m_fetchStallLimit(dependencies.fetchStallLimit),
      m_fetchTotalLimit(dependencies.fetchTotalLimit), m_checkTotalLimit(dependencies.checkTotalLimit),
      m_downloadStallLimit(dependencies.downloadStallLimit),
      m_downloadTotalLimit(dependencies.downloadTotalLimit), m_showWindow(std::move(dependencies.showWindow)),
      m_closeWindow(std::move(dependencies.closeWindow)),
      m_showNoUpdateAlert(std::move(dependencies.showNoUpdateAlert)),
      m_appVersion(m_build.shortVersion.isEmpty() ? QStringLiteral("1.0.0") : m_build.shortVersion)
{
    // An empty key falls back to the running build's own key, so the feed entry and installer name
    // match this machine.
    if (m_installer.platformKey.isEmpty())
        m_installer.platformKey = ReleasePlatform::running().key;
}

UpdateChecker::~UpdateChecker()
{
    // Aborting first removes any unverified partial file and bumps the generation before the
    // attempt, a child, goes with this object.
    stopAttempt();
    if (g_shared == this)
        g_shared = nullptr;
}

UpdateChecker* UpdateChecker::shared()
{
    return g_shared;
}

void UpdateChecker::setShared(UpdateChecker* checker)
{
    g_shared = checker;
}

QString UpdateChecker::defaultDownloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/restbeacon/updates");
}

QString UpdateChecker::resolvedLatestJsonURL() const
{
    if (m_build.isDevelopment()) {
        // Development builds may point at a test feed, but only over https.
        const std::optional<QString> override =
            m_defaults.string(QLatin1String(UserDefaults::kDevLatestJsonOverride));
        if (override && !override->isEmpty() && SecureRequest::isSecure(QUrl(*override, QUrl::StrictMode)))
            return *override;
    }
    return m_endpoints.feedAddress();
}

std::optional<QString> UpdateChecker::checkError() const
{
    if (!m_checkError)
        return std::nullopt;
    return m_checkError->message();
}

// Guards against overlapping checks; every path through the sources ends in applyRelease or
// allSourcesFailed, and both clear the flag.
void UpdateChecker::check(bool silent)
{
    if (m_isChecking)
        return;
    m_isChecking = true;
    m_checkError.reset();
    Q_EMIT statusChanged();
    checkForUpdates(silent);
}

void UpdateChecker::checkForUpdates(bool silent)
{
    // One deadline for the whole check, shared by all three sources, and the timed-out flag is
    // reset for this check.
    m_checkDeadline = QDeadlineTimer(m_checkTotalLimit);
    m_sourceTimedOut = false;
    QString address = resolvedLatestJsonURL();
    // Appends a seconds-based t parameter so no cache along the way answers with an old feed; an
    // address already holding "?a=1" gets "&t=…" instead of a second "?".
    address += address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    address += QStringLiteral("t=") + QString::number(m_clock.now().toSecsSinceEpoch());
    // A feed body that fails to decode counts like no body; only the feed fetch forces a reload,
    // and the release APIs are asked in a fixed order after it.
    fetchSource(QUrl(address, QUrl::StrictMode), true, [this, silent](const std::optional<QByteArray>& body) {
        if (body) {
            if (const std::optional<LatestFeed> feed = LatestFeed::decode(*body)) {
                feedSucceeded(*feed, silent);
                return;
            }
        }
        fetchRelease(m_endpoints.mirrorReleaseApi(), silent, [this, silent] {
            fetchRelease(m_endpoints.hostingReleaseApi(), silent,
                         [this, silent] { allSourcesFailed(silent); });
        });
    });
}

void UpdateChecker::fetchSource(const QUrl& url, bool reload,
                                std::function<void(const std::optional<QByteArray>& body)> done)
{
    // Each source gets what is left of the check's own limit, at most its own limit.
    const qint64 left = m_checkDeadline.remainingTime();
    if (left <= 0) {
        m_sourceTimedOut = true;
        done(std::nullopt);
        return;
    }
    const LimitedFetch::Limits limits{kDocumentLimit, m_fetchStallLimit,
                                      std::min(m_fetchTotalLimit, std::chrono::milliseconds(left))};
    LimitedFetch::get(m_network, url, reload, limits, this,
                      [this, done = std::move(done)](const LimitedFetch::Outcome& outcome) {
                          // The flag stays set for the rest of the check, so allSourcesFailed
                          // reports a timeout if any source ran out of time.
                          if (outcome.timedOut)
                              m_sourceTimedOut = true;
                          done(outcome.body);
                      });
}

void UpdateChecker::fetchRelease(const QString& address, bool silent, std::function<void()> otherwise)
{
    fetchSource(QUrl(address, QUrl::StrictMode), false,
                [this, silent, otherwise = std::move(otherwise)](const std::optional<QByteArray>& body) {
                    if (body) {
                        if (const std::optional<ReleaseInfo> release = ReleaseInfo::decode(*body)) {
                            releaseSucceeded(*release, silent);
                            return;
                        }
                    }
                    otherwise();
                });
}

void UpdateChecker::feedSucceeded(const LatestFeed& feed, bool silent)
{
    const QString zh = feed.notesZh.value_or(QString());
    const QString en = feed.notesEn.value_or(QString());
    // Chinese users get the Chinese notes and others the English ones; an empty preferred text
    // falls back to the other language.
    const QString notes = L::isChinese() ? (zh.isEmpty() ? en : zh) : (en.isEmpty() ? zh : en);

    Finding finding;
    finding.version = feed.version;
    finding.notes = notes;
    finding.fromFeed = true;
    // The feed's downloads are keyed by platform key; a size, when given, becomes the expected
    // total before any byte arrives.
    const auto entry = feed.downloads.constFind(m_installer.platformKey);
    finding.forThisMachine = entry != feed.downloads.constEnd();
    if (finding.forThisMachine) {
        if (entry->size)
            m_totalBytes = *entry->size;
        finding.checksum = UpdateChecksum::normalized(entry->sha256);
        finding.preferred = QUrl(entry->url, QUrl::StrictMode);
    }
    applyRelease(finding, silent);
}

void UpdateChecker::releaseSucceeded(const ReleaseInfo& release, bool silent)
{
    // An asset counts for this machine only when its name equals the installer file name built
    // from this version and key.
    const QString fileName = UpdateVersion::installerFileName(release.version, m_installer.platformKey);
    Finding finding;
    finding.version = release.version;
    finding.notes = release.body;
    if (release.assets) {
        // A release that lists its files but none for this machine has no program for it.
        finding.forThisMachine = false;
        for (const ReleaseInfo::Asset& asset : *release.assets) {
            if (asset.name != fileName)
                continue;
            finding.forThisMachine = true;
            if (asset.size)
                m_totalBytes = *asset.size;
            break;
        }
    }
    applyRelease(finding, silent);
}

void UpdateChecker::applyRelease(const Finding& finding, bool silent)
{
    const QString& version = finding.version;
    // An unset latest version never equals the offered one, so the first finding always resets the
    // download state.
    const bool sameRelease = m_latestVersion == version;
    if (!sameRelease) {
        // A different version makes the running download and any verified file stale, so both are
        // dropped.
        if (m_isDownloading)
            cancelDownload();
        m_downloadComplete = false;
        m_downloadedFile.reset();
        m_verifiedSha256.reset();
        m_downloadProgress = 0;
        m_downloadedBytes = 0;
    }
    // The release offered keeps what the feed published about it until the feed says
    // otherwise: a release page naming the same version knows no checksum.
    if (!sameRelease || finding.fromFeed) {
        m_expectedSHA256 = finding.checksum;
        // A release is installable here only if it is published for this key and the key has a
        // known ELF identity.
        m_releaseForThisMachine =
            finding.forThisMachine && ReleasePlatform::fromKey(m_installer.platformKey).recognisesPrograms();
    }
    m_latestVersion = version;
    m_releaseNotes = finding.notes;

    // The feed's own address when it is a usable https address, else the web site's.
    const QString fileName = UpdateVersion::installerFileName(version, m_installer.platformKey);
    QList<QUrl> candidates;
    const std::optional<QUrl>& preferred = finding.preferred;
    // The order of candidates is the order attemptFailed tries them in; any that is not an https
    // address is dropped, and retries start again from the first.
    candidates.append(preferred && SecureRequest::isSecure(*preferred) ? *preferred
                                                                       : m_endpoints.siteInstaller(fileName));
    candidates.append(m_endpoints.mirrorInstaller(version, fileName));
    candidates.append(m_endpoints.hostingInstaller(version, fileName));
    m_downloadCandidates.clear();
    for (const QUrl& candidate : candidates) {
        if (SecureRequest::isSecure(candidate))
            m_downloadCandidates.append(candidate);
    }
    m_currentCandidateIndex = 0;

    // A skipped version is honoured only on silent checks; asking by hand still offers it.
    const std::optional<QString> skipped = m_defaults.string(QLatin1String(UserDefaults::kSkippedVersion));
    if (silent && skipped == version) {
        m_hasUpdate = false;
    } else if (UpdateVersion::compareVersions(version, m_appVersion)) {
        m_hasUpdate = true;
        Q_EMIT statusChanged();
        showUpdateWindow();
    } else if (!silent) {
        Q_EMIT statusChanged();
        if (m_showNoUpdateAlert)
            m_showNoUpdateAlert(Notice{
                .title = L::pick(QStringLiteral("暂无更新"), QStringLiteral("No Update Available")),
                .message = L::noUpdateMsg(m_appVersion),
                // The only button reads "OK" in Chinese too.
                .button = QStringLiteral("OK"),
            });
    }
    // Cleared last, so the statusChanged here always reports the finished check.
    m_isChecking = false;
    Q_EMIT statusChanged();
}

void UpdateChecker::allSourcesFailed(bool silent)
{
    // Silent checks leave no error behind; the timed-out flag chooses between the timeout and the
    // no-answer failure.
    if (!silent)
        m_checkError = m_sourceTimedOut ? UpdateFailure(UpdateFailure::Kind::checkTimedOut)
                                        : UpdateFailure(UpdateFailure::Kind::noSourceAnswered,
                                                        QStringLiteral("latest.json / Gitee / GitHub"));
    m_isChecking = false;
    Q_EMIT statusChanged();
}

void UpdateChecker::showUpdateWindow()
{
    if (m_showWindow)
        m_showWindow();
}

void UpdateChecker::closeUpdateWindow()
{
    if (m_closeWindow)
        m_closeWindow();
}

void UpdateChecker::skipVersion()
{
    if (m_latestVersion)
        m_defaults.setString(QLatin1String(UserDefaults::kSkippedVersion), *m_latestVersion);
    m_hasUpdate = false;
    Q_EMIT statusChanged();
}

// Rejected attempts fall through to downloadIncomplete, and a network failure without a cause
// becomes a generic network failure.
UpdateFailure UpdateChecker::failureOf(DownloadAttempt::Failure failure,
                                       const std::optional<SystemErrorCause>& networkCause)
{
    switch (failure) {
    case DownloadAttempt::Failure::checksumMismatch:
        return UpdateFailure(UpdateFailure::Kind::checksumMismatch);
    case DownloadAttempt::Failure::timedOut:
        return UpdateFailure(UpdateFailure::Kind::downloadTimedOut);
    case DownloadAttempt::Failure::network:
        return networkCause ? UpdateFailure(*networkCause)
                            : UpdateFailure(UpdateFailure::Kind::downloadNetwork);
    case DownloadAttempt::Failure::rejected:
        break;
    }
    return UpdateFailure(UpdateFailure::Kind::downloadIncomplete);
}

std::optional<FolderRefusal> UpdateChecker::prepareDownloadFolder()
{
    // Cleared first so a refused preparation leaves no folder for attempts to write into.
    m_downloadFolder.clear();
    // The downloads root and the folder holding it ("<user cache>/restbeacon") are ours alone.
    if (m_downloadsFolder.isEmpty())
        return FolderRefusal(FolderRefusal::Reason::unusable, m_downloadsFolder,
                             SystemErrorCause::fromErrno(ENOENT));
    if (std::optional<FolderRefusal> refusal = PrivateFolder::claimWithParent(m_downloadsFolder))
        return refusal;
    // Earlier downloads are done with: a new one starts from an empty folder. Links are
    // removed themselves, never followed.
    const QString prefix = QLatin1String(kDownloadPrefix);
    // The result is not checked: leftovers that cannot be removed do not block a new download in a
    // new folder.
    NoFollowRemoval::removeEntries(m_downloadsFolder,
                                   [&prefix](const QString& name) { return name.startsWith(prefix); });
    const QDir root(m_downloadsFolder);
    QByteArray pattern =
        QFile::encodeName(root.filePath(QLatin1String(kDownloadPrefix) + QStringLiteral("XXXXXX")));
    // mkdtemp replaces the six X characters in place and creates the folder with mode 0700; errno
    // is read before any other call can change it.
    if (!mkdtemp(pattern.data()))
        return FolderRefusal(FolderRefusal::Reason::unusable, m_downloadsFolder,
                             SystemErrorCause::fromErrno(errno));
    m_downloadFolder = QFile::decodeName(pattern);
    return std::nullopt;
}

void UpdateChecker::downloadUpdate()
{
    // Nothing that could not be verified is ever fetched.
    if (!canInstall() || !m_latestVersion)
        return;
    stopAttempt();
    m_currentCandidateIndex = 0;
    m_isDownloading = true;
    m_downloadProgress = 0;
    m_downloadedBytes = 0;
    m_downloadComplete = false;
    m_downloadedFile.reset();
    m_verifiedSha256.reset();
    m_checksumFailed = false;
    // The checksum and version are copied so that a later check reporting the same version cannot
    // change what the running download is verified against.
    m_downloadSha256 = *m_expectedSHA256;
    m_downloadVersion = *m_latestVersion;
    // A refused folder is reported through the check error and no attempt is started.
    if (std::optional<FolderRefusal> refusal = prepareDownloadFolder()) {
        m_isDownloading = false;
        m_checkError = UpdateFailure(*std::move(refusal));
        Q_EMIT statusChanged();
        return;
    }
    Q_EMIT statusChanged();
    startDownloadFrom(m_downloadCandidates.first());
}

void UpdateChecker::startDownloadFrom(const QUrl& url)
{
    stopAttempt();
    // Read after stopAttempt has bumped it, so this attempt's number is new and every signal it
    // sends is compared against it.
    const quint64 generation = m_generation;
    DownloadAttempt::Request request;
    request.url = url;
    // For example, generation 7 writes "attempt-7.part"; a new number per attempt keeps each file
    // new, as DownloadAttempt requires.
    request.filePath = m_downloadFolder + QStringLiteral("/attempt-") + QString::number(generation) +
                       QStringLiteral(".part");
    request.expectedSha256 = m_downloadSha256;
    request.sizeLimit = kArchiveLimit;
    request.stallLimit = m_downloadStallLimit;
    request.totalLimit = m_downloadTotalLimit;
    auto* attempt = new DownloadAttempt(m_network, request, this);
    m_attempt = attempt;
    connect(attempt, &DownloadAttempt::progress, this, [this, generation](qint64 received, qint64 total) {
        if (generation != m_generation)
            return;
        // For example, 500 bytes of an announced 2000 gives 0.25.
        m_downloadProgress = static_cast<double>(received) / static_cast<double>(std::max<qint64>(total, 1));
        m_downloadedBytes = received;
        m_totalBytes = total;
        Q_EMIT statusChanged();
    });
    connect(attempt, &DownloadAttempt::failed, this,
            [this, generation](DownloadAttempt::Failure failure,
                               const std::optional<SystemErrorCause>& networkCause) {
                if (generation == m_generation)
                    attemptFailed(failure, networkCause);
            });
    connect(attempt, &DownloadAttempt::succeeded, this, [this, generation](const QString& path) {
        if (generation == m_generation)
            attemptSucceeded(path);
    });
    attempt->start();
}

void UpdateChecker::stopAttempt()
{
    // A new generation first: whatever the old attempt still reports is ignored.
    ++m_generation;
    // deleteLater rather than delete, since this can run from inside the attempt's own failed or
    // succeeded signal.
    if (m_attempt) {
        m_attempt->abort();
        m_attempt->deleteLater();
        m_attempt = nullptr;
    }
}

void UpdateChecker::attemptFailed(DownloadAttempt::Failure failure,
                                  const std::optional<SystemErrorCause>& networkCause)
{
    stopAttempt();
    // The mismatch is remembered across candidates, so a wrong file from any source is what the
    // user finally sees, even if a later source only timed out.
    if (failure == DownloadAttempt::Failure::checksumMismatch)
        m_checksumFailed = true;
    // With three candidates, failures at indices 0 and 1 move on; a failure at index 2 ends the
    // download with an error.
    if (m_currentCandidateIndex + 1 < m_downloadCandidates.size()) {
        ++m_currentCandidateIndex;
        m_downloadProgress = 0;
        m_downloadedBytes = 0;
        Q_EMIT statusChanged();
        startDownloadFrom(m_downloadCandidates.at(m_currentCandidateIndex));
        return;
    }
    m_isDownloading = false;
    m_checkError =
        failureOf(m_checksumFailed ? DownloadAttempt::Failure::checksumMismatch : failure, networkCause);
    Q_EMIT statusChanged();
}

void UpdateChecker::attemptSucceeded(const QString& path)
{
    stopAttempt();
    const QString destination = m_downloadFolder + QLatin1Char('/') +
                                UpdateVersion::installerFileName(m_downloadVersion, m_installer.platformKey);
    // A rename that fails, for instance onto an existing name, drops the verified file and counts
    // as a rejected attempt, so the next candidate is tried.
    if (!QFile::rename(path, destination)) {
        QFile::remove(path);
        attemptFailed(DownloadAttempt::Failure::rejected, std::nullopt);
        return;
    }
    m_downloadComplete = true;
    m_downloadedFile = destination;
    // Keeps the checksum the file was verified against, which the installer checks again.
    m_verifiedSha256 = m_downloadSha256;
    m_isDownloading = false;
    Q_EMIT statusChanged();
}

void UpdateChecker::cancelDownload()
{
    stopAttempt();
    m_isDownloading = false;
    m_downloadProgress = 0;
    m_downloadComplete = false;
    Q_EMIT statusChanged();
}

void UpdateChecker::installAndRestart()
{
    // Runs only with a completed, verified file.
    if (!m_downloadComplete || !m_downloadedFile || !m_verifiedSha256)
        return;
    const UpdateInstaller installer(m_installer);
    // Any outcome other than refused is left to the installer.
    if (installer.install(*m_downloadedFile, *m_verifiedSha256) == UpdateInstaller::Outcome::refused) {
        // The file changed since it was verified: it is not offered again.
        m_downloadComplete = false;
        m_downloadedFile.reset();
        m_verifiedSha256.reset();
        m_checkError = UpdateFailure(UpdateFailure::Kind::downloadIncomplete);
        Q_EMIT statusChanged();
    }
}

void UpdateChecker::closeWindowAndInstall()
{
    closeUpdateWindow();
    // The checker may be destroyed before the delay ends; the guarded pointer then turns the
    // scheduled call into nothing.
    QPointer<UpdateChecker> self(this);
    m_clock.scheduleOnce(kInstallDelay, [self] {
        if (self)
            self->installAndRestart();
    });
}
