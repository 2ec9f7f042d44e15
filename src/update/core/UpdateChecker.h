#pragma once

#include "engine/UpdateStatus.h"
#include "model/BuildInfo.h"
#include "update/core/UpdateEndpoints.h"
#include "update/core/UpdateInstaller.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class DownloadAttempt;
class QNetworkAccessManager;
class UserDefaults;
struct LatestFeed;
struct ReleaseInfo;

// The one owner of the update state. A check asks the feed, then the mirror's and then the
// code-hosting service's latest release, takes the first usable answer, and offers a newer
// version in the update window. A download tries the release's addresses in turn and keeps
// a file only when its SHA-256 matches the published one; without a published checksum
// nothing is downloaded. The installation replaces the program only with that verified
// file. Everything runs on the main thread; every change emits `statusChanged`.
class UpdateChecker final : public UpdateStatus {
    Q_OBJECT

public:
    struct Dependencies {
        QNetworkAccessManager& network;
        Clock& clock;
        UserDefaults& defaults;
        BuildInfo build;
        UpdateEndpoints endpoints;
        // Private folder (made 0700) that holds one folder per download.
        QString downloadsFolder;
        UpdateInstaller::Environment installer;
        std::chrono::milliseconds fetchTimeout{10000};
        std::chrono::milliseconds downloadTimeout{30000};
        std::function<void()> showWindow;
        std::function<void()> closeWindow;
        // Modal: returns when the user dismissed it.
        std::function<void(const QString& title, const QString& message)> showNoUpdateAlert;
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
    std::optional<QString> checkError() const override { return m_checkError; }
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
    // Only a release with a published checksum can be downloaded and installed.
    bool canInstall() const { return m_expectedSHA256.has_value() && !m_downloadCandidates.isEmpty(); }
    // The feed address before the cache-busting query.
    QString resolvedLatestJsonURL() const;

    void skipVersion();
    void downloadUpdate();
    void cancelDownload();
    void installAndRestart();
    // "Install & Restart": the window closes first, the installation follows shortly after.
    void closeWindowAndInstall();

private:
    void checkForUpdates(bool silent);
    void fetchRelease(const QString& address, bool silent, std::function<void()> otherwise);
    void feedSucceeded(const LatestFeed& feed, bool silent);
    void releaseSucceeded(const ReleaseInfo& release, bool silent);
    void applyRelease(const QString& version, const std::optional<QString>& notes,
                      const std::optional<QUrl>& preferred, bool silent);
    void allSourcesFailed(bool silent);

    QString prepareDownloadFolder() const;
    void startDownloadFrom(const QUrl& url);
    void stopAttempt();
    void attemptFailed(const QString& message);
    void attemptSucceeded(const QString& path);
    static QString incompleteMessage();

    QNetworkAccessManager& m_network;
    Clock& m_clock;
    UserDefaults& m_defaults;
    BuildInfo m_build;
    UpdateEndpoints m_endpoints;
    QString m_downloadsFolder;
    UpdateInstaller::Environment m_installer;
    std::chrono::milliseconds m_fetchTimeout;
    std::chrono::milliseconds m_downloadTimeout;
    std::function<void()> m_showWindow;
    std::function<void()> m_closeWindow;
    std::function<void(const QString&, const QString&)> m_showNoUpdateAlert;
    QString m_appVersion;

    std::optional<QString> m_latestVersion;
    std::optional<QString> m_releaseNotes;
    bool m_isChecking = false;
    bool m_hasUpdate = false;
    std::optional<QString> m_checkError;
    bool m_isDownloading = false;
    double m_downloadProgress = 0;
    qint64 m_downloadedBytes = 0;
    qint64 m_totalBytes = 0;
    bool m_downloadComplete = false;
    std::optional<QString> m_downloadedFile;

    QList<QUrl> m_downloadCandidates;
    int m_currentCandidateIndex = 0;
    std::optional<QString> m_expectedSHA256;

    // The running download: its checksum, version and folder, the attempt and its
    // generation. Callbacks of an older generation are ignored.
    QString m_downloadSha256;
    QString m_downloadVersion;
    QString m_downloadFolder;
    QPointer<DownloadAttempt> m_attempt;
    quint64 m_generation = 0;
    // The checksum the finished file was verified against.
    std::optional<QString> m_verifiedSha256;
};
