#pragma once

#include "engine/UpdateStatus.h"
#include "model/BuildInfo.h"
#include "update/core/DownloadAttempt.h"
#include "update/core/UpdateEndpoints.h"
#include "update/core/UpdateFailure.h"
#include "update/core/UpdateInstaller.h"

#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class QNetworkAccessManager;
class UserDefaults;
struct LatestFeed;
struct ReleaseInfo;

// The one owner of the update state. A check asks the feed, then the mirror's and then the
// code-hosting service's latest release, takes the first usable answer, and offers a newer
// version in the update window. A download tries the release's addresses in turn and keeps
// a file only when its SHA-256 matches the published one; without a published checksum,
// or without a release for this kind of machine, nothing is downloaded. The installation
// replaces the program only with that verified file. Each request has a total time limit
// besides its stall limit, and the check as a whole has one, so a check always ends.
// Everything runs on the main thread; every change emits `statusChanged`.
class UpdateChecker final : public UpdateStatus {
    Q_OBJECT

public:
    // The modal alert of a check that found nothing newer.
    struct Notice {
        QString title;
        QString message;
        // The only button.
        QString button;
    };

    struct Dependencies {
        QNetworkAccessManager& network;
        Clock& clock;
        UserDefaults& defaults;
        BuildInfo build;
        UpdateEndpoints endpoints;
        // Private folder (made 0700) that holds one folder per download.
        QString downloadsFolder;
        UpdateInstaller::Environment installer;
        // Each request of a check: longest wait for the next byte, and for the whole answer.
        std::chrono::milliseconds fetchStallLimit{10000};
        std::chrono::milliseconds fetchTotalLimit{60000};
        // The whole check, every source together: a check held by slow sources ends then.
        std::chrono::milliseconds checkTotalLimit{90000};
        // Each installer download: the same two limits, the total generous enough for the
        // largest archive on a slow line.
        std::chrono::milliseconds downloadStallLimit{30000};
        std::chrono::milliseconds downloadTotalLimit{30 * 60 * 1000};
        std::function<void()> showWindow;
        std::function<void()> closeWindow;
        // Modal: returns when the user dismissed it.
        std::function<void(const Notice& notice)> showNoUpdateAlert;
    };

    static constexpr qint64 kDocumentLimit = 1024 * 1024;
    static constexpr qint64 kArchiveLimit = 256LL * 1024 * 1024;
    static constexpr std::chrono::milliseconds kInstallDelay{300};

    explicit UpdateChecker(Dependencies dependencies, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // The program's checker, set once by the application.
    static UpdateChecker* shared();
    static void setShared(UpdateChecker* checker);
    // "<user cache>/restbeacon/updates".
    static QString defaultDownloadsFolder();

    bool isChecking() const override { return m_isChecking; }
    bool hasUpdate() const override { return m_hasUpdate; }
    std::optional<QString> latestVersion() const override { return m_latestVersion; }
    std::optional<QString> checkError() const override;
    void check(bool silent) override;
    void showUpdateWindow() override;
    void closeUpdateWindow();

    const QString& appVersion() const { return m_appVersion; }
    const QString& platformKey() const { return m_installer.platformKey; }
    std::optional<QString> releaseNotes() const { return m_releaseNotes; }
    bool isDownloading() const { return m_isDownloading; }
    double downloadProgress() const { return m_downloadProgress; }
    qint64 downloadedBytes() const { return m_downloadedBytes; }
    qint64 totalBytes() const { return m_totalBytes; }
    bool downloadComplete() const { return m_downloadComplete; }
    std::optional<QString> downloadedFile() const { return m_downloadedFile; }
    const QList<QUrl>& downloadCandidates() const { return m_downloadCandidates; }
    int currentCandidateIndex() const { return m_currentCandidateIndex; }
    std::optional<QString> expectedSHA256() const { return m_expectedSHA256; }
    // Whether the offered release has a program for this kind of machine (and programs for
    // it can be recognised); no release offered counts as having one.
    bool hasReleaseForThisMachine() const { return m_releaseForThisMachine; }
    // Only a release for this machine with a published checksum can be downloaded and
    // installed.
    bool canInstall() const
    {
        return m_releaseForThisMachine && m_expectedSHA256.has_value() && !m_downloadCandidates.isEmpty();
    }
    // The feed address before the cache-busting query.
    QString resolvedLatestJsonURL() const;

    void skipVersion();
    void downloadUpdate();
    void cancelDownload();
    void installAndRestart();
    // "Install & Restart": the window closes first, the installation follows shortly after.
    void closeWindowAndInstall();

private:
    // What one source said about the release it names.
    struct Finding {
        QString version;
        std::optional<QString> notes;
        std::optional<QUrl> preferred;
        std::optional<QString> checksum;
        bool forThisMachine = true;
        // Only the feed publishes checksums; a release page's silence about them says nothing.
        bool fromFeed = false;
    };

    void checkForUpdates(bool silent);
    // Asks one source within what is left of the check's time.
    void fetchSource(const QUrl& url, bool reload,
                     std::function<void(const std::optional<QByteArray>& body)> done);
    void fetchRelease(const QString& address, bool silent, std::function<void()> otherwise);
    void feedSucceeded(const LatestFeed& feed, bool silent);
    void releaseSucceeded(const ReleaseInfo& release, bool silent);
    void applyRelease(const Finding& finding, bool silent);
    void allSourcesFailed(bool silent);

    // A fresh folder for this download in m_downloadFolder; why not, when the downloads
    // folder is not ours to use.
    std::optional<FolderRefusal> prepareDownloadFolder();
    void startDownloadFrom(const QUrl& url);
    void stopAttempt();
    void attemptFailed(DownloadAttempt::Failure failure, const std::optional<SystemErrorCause>& networkCause);
    void attemptSucceeded(const QString& path);
    static UpdateFailure failureOf(DownloadAttempt::Failure failure,
                                   const std::optional<SystemErrorCause>& networkCause);

    QNetworkAccessManager& m_network;
    Clock& m_clock;
    UserDefaults& m_defaults;
    BuildInfo m_build;
    UpdateEndpoints m_endpoints;
    QString m_downloadsFolder;
    UpdateInstaller::Environment m_installer;
    std::chrono::milliseconds m_fetchStallLimit;
    std::chrono::milliseconds m_fetchTotalLimit;
    std::chrono::milliseconds m_checkTotalLimit;
    std::chrono::milliseconds m_downloadStallLimit;
    std::chrono::milliseconds m_downloadTotalLimit;
    std::function<void()> m_showWindow;
    std::function<void()> m_closeWindow;
    std::function<void(const Notice&)> m_showNoUpdateAlert;
    QString m_appVersion;

    std::optional<QString> m_latestVersion;
    std::optional<QString> m_releaseNotes;
    bool m_isChecking = false;
    // The running check: when it must end, and whether a source ran out of time.
    QDeadlineTimer m_checkDeadline;
    bool m_sourceTimedOut = false;
    bool m_hasUpdate = false;
    std::optional<UpdateFailure> m_checkError;
    bool m_isDownloading = false;
    double m_downloadProgress = 0;
    qint64 m_downloadedBytes = 0;
    qint64 m_totalBytes = 0;
    bool m_downloadComplete = false;
    std::optional<QString> m_downloadedFile;

    QList<QUrl> m_downloadCandidates;
    int m_currentCandidateIndex = 0;
    std::optional<QString> m_expectedSHA256;
    bool m_releaseForThisMachine = true;

    // The running download: its checksum, version and folder, the attempt and its
    // generation. Callbacks of an older generation are ignored.
    QString m_downloadSha256;
    QString m_downloadVersion;
    QString m_downloadFolder;
    QPointer<DownloadAttempt> m_attempt;
    quint64 m_generation = 0;
    // Some address of the running download sent a file that failed its checksum: that,
    // not a later address's network error, is what the user is told.
    bool m_checksumFailed = false;
    // The checksum the finished file was verified against.
    std::optional<QString> m_verifiedSha256;
};
