/*
 * Tests how UpdateChecker downloads a release archive. Each test builds an UpdateWorld with local
 * servers and a temporary home folder, serves a feed and archive routes, and runs a check before
 * calling downloadUpdate. It then asserts which candidate address succeeded, what error text
 * resulted, which requests the servers saw and what is left under the downloads folder. The
 * covered behaviour is falling back across three addresses, redirects, stall and total time
 * limits, progress counts, cancelling, folder ownership and permissions, link handling, and
 * re-verifying the archive before install.
 */
#include "../support/FileSizeLimit.h"
#include "../support/RefusingOrigin.h"
#include "../support/ScopedUmask.h"
#include "support/UpdateWorld.h"

#include "model/L.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
using Response = LocalReleaseServer::Response;

// Sixteen bytes repeated 500 times gives 8000 bytes, so a 1000-byte piece is exactly one eighth of
// it and the 100-byte truncated body is far short of the announced size.
const QByteArray kArchive = QByteArray("release archive ").repeated(500);

// Every file left under the downloads folder.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QFileInfo(it.next()).fileName());
    return files;
}
} // namespace

// Each slot is a separate Qt Test function. Every test owns its UpdateWorld, so servers, home
// folder and checker state never carry over from one test to the next.
class UpdateDownloadTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before every test function and every data row. Without it, a Chinese row
    // in failingEverywhereSaysWhatWentWrong would leave L::lang set for the tests after it.
    void init() { L::lang = AppLanguage::en; }

    void verifiedArchiveIsKeptInAPrivateFolder()
    {
        // Made under the widest mask a user may have set, the folders are still ours alone.
        const ScopedUmask mask(0);
        // Nothing is routed on the mirror here, and the test later asserts the mirror got no
        // requests at all. That proves a first-address success never touches the fallbacks.
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(false));
        UpdateChecker& checker = world.checker();
        checker.downloadUpdate();
        QVERIFY(checker.isDownloading());
        // QTRY_VERIFY keeps the event loop running until the asynchronous download finishes or the
        // default timeout expires.
        QTRY_VERIFY(checker.downloadComplete());

        QVERIFY(!checker.isDownloading());
        QCOMPARE(checker.currentCandidateIndex(), 0);
        QCOMPARE(checker.downloadedBytes(), kArchive.size());
        QCOMPARE(checker.totalBytes(), kArchive.size());
        // The progress is downloadedBytes over totalBytes, and here both are 8000.
        QCOMPARE(checker.downloadProgress(), 1.0);
        const QString file = checker.downloadedFile().value_or(QString());
        QCOMPARE(QFileInfo(file).fileName(), UpdateWorld::fileName("2.0"));
        QFile content(file);
        QVERIFY(content.open(QIODevice::ReadOnly));
        QCOMPARE(content.readAll(), kArchive);
        const QString root = world.home.path() + "/.cache/restbeacon/updates";
        QVERIFY(file.startsWith(root + "/"));
        // Both the updates folder and its parent cache folder are checked, because either one, if
        // left open, would expose the archive.
        for (const QString& folder : {root, world.home.path() + "/.cache/restbeacon"}) {
            struct stat info {};
            QCOMPARE(stat(QFile::encodeName(folder).constData(), &info), 0);
            // Masking with 0777 drops the file-type bits from st_mode, leaving only the permission
            // bits to compare against owner-only 0700.
            QCOMPARE(info.st_mode & 0777, 0700u);
        }
        QCOMPARE(filesUnder(root), QStringList{UpdateWorld::fileName("2.0")});
        QVERIFY(world.mirror.requests().isEmpty());
    }

    void aRejectedAddressMovesOnToTheNext_data()
    {
        QTest::addColumn<Response>("first");
        // Each row replaces only the first address's response; the other two still serve the good
        // archive. Uppercasing every 'r' keeps the length at 8000 but changes the bytes, so only
        // the checksum can catch it.
        QTest::newRow("wrong checksum") << Response::with(QByteArray(kArchive).replace('r', 'R'));
        QTest::newRow("truncated") << Response::announcing(kArchive.left(100), kArchive.size());
        QTest::newRow("not found") << Response::with(kArchive, 404);
        QTest::newRow("server error") << Response::with(kArchive, 500);
        QTest::newRow("silence") << Response::silence();
        QTest::newRow("no length announced, wrong body") << Response::announcing("short", -2);
        // The body is empty and only the announced length exceeds kArchiveLimit, by one byte. The
        // address must therefore be refused on the header alone.
        QTest::newRow("over the size limit") << Response::announcing("", UpdateChecker::kArchiveLimit + 1);
    }

    void aRejectedAddressMovesOnToTheNext()
    {
        QFETCH(Response, first);
        UpdateWorld::Options options;
        // A 400 ms stall limit lets the silence row give up quickly, well inside the 10000 ms wait
        // below.
        options.downloadStallLimit = std::chrono::milliseconds(400);
        UpdateWorld world(options);
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        world.site.route(UpdateWorld::siteInstallerPath("2.0"), first);
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(world.checker().downloadComplete(), 10000);
        // Index 1 shows exactly one fallback happened. The null checkError shows a failure that a
        // later address recovers from is not reported.
        QCOMPARE(world.checker().currentCandidateIndex(), 1);
        QCOMPARE(world.checker().checkError(), std::nullopt);
        // Nothing of the rejected attempt stays behind.
        QCOMPARE(filesUnder(world.home.path() + "/.cache/restbeacon/updates"),
                 QStringList{UpdateWorld::fileName("2.0")});
    }

    // The site's answer redirects to a different HTTPS server. Staying at candidate index 0 shows
    // a redirect is followed inside the same attempt rather than counted as a failure.
    void redirectsBetweenHttpsHostsAreFollowed()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.site.route(UpdateWorld::siteInstallerPath("2.0"),
                         Response::redirect((world.web.origin() + "/storage/archive").toUtf8()));
        world.web.route("/storage/archive", Response::with(kArchive));
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        QTRY_VERIFY(world.checker().downloadComplete());
        QCOMPARE(world.checker().currentCandidateIndex(), 0);
    }

    void redirectToPlainHttpIsRefused()
    {
        UpdateWorld world;
        // This server speaks plain HTTP, unlike the world's own servers.
        LocalReleaseServer plain(LocalReleaseServer::Scheme::http);
        plain.route("/archive", Response::with(kArchive));
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        world.site.route(UpdateWorld::siteInstallerPath("2.0"),
                         Response::redirect((plain.origin() + "/archive").toUtf8()));
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        QTRY_VERIFY(world.checker().downloadComplete());
        QCOMPARE(world.checker().currentCandidateIndex(), 1);
        // The redirect is refused before any connection is made, so the HTTP server sees no
        // request, and the download falls back to index 1.
        QVERIFY(plain.requests().isEmpty());
    }

    void failingEverywhereSaysWhatWentWrong_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<Response>("site");
        QTest::addColumn<Response>("others");
        QTest::addColumn<QString>("error");
        // Eight bytes that cannot match the feed's checksum for kArchive.
        const Response tampered = Response::with("tampered");
        const QString checksumEn =
            "Download failed: The download did not match its published checksum and was deleted.";
        const QString timedOutEn =
            "Download failed: The request timed out. Check your connection and try again.";
        QTest::newRow("checksum everywhere") << AppLanguage::en << tampered << tampered << checksumEn;
        QTest::newRow("checksum everywhere, Chinese")
            << AppLanguage::zh << tampered << tampered << "下载失败: 下载的文件与发布的校验值不符，已删除";
        // A later address's own failure does not hide that a file failed its checksum.
        QTest::newRow("checksum, then not found")
            << AppLanguage::en << tampered << Response::with("missing", 404) << checksumEn;
        // The checksum failure at the first address must still be the reported error, even though
        // the later addresses only stall.
        QTest::newRow("checksum, then stalled")
            << AppLanguage::en << tampered << Response::silence() << checksumEn;
        QTest::newRow("stalled everywhere")
            << AppLanguage::en << Response::silence() << Response::silence() << timedOutEn;
        QTest::newRow("stalled everywhere, Chinese")
            << AppLanguage::zh << Response::silence() << Response::silence()
            << "下载失败: 请求超时，请检查连接后重试";
        // A 404 at every address gets the generic message, not the checksum or timeout one.
        QTest::newRow("not found everywhere")
            << AppLanguage::en << Response::with("missing", 404) << Response::with("missing", 404)
            << "Download failed: Download incomplete or failed verification, please retry";
        // Every address sends the download on to a port where nothing listens.
        const Response refused = Response::redirect((RefusingOrigin::make() + "/archive").toUtf8());
        QTest::newRow("refused everywhere")
            << AppLanguage::en << refused << refused << "Download failed: The server refused the connection";
        QTest::newRow("refused everywhere, Chinese")
            << AppLanguage::zh << refused << refused << "下载失败: 服务器拒绝了连接";
    }

    void failingEverywhereSaysWhatWentWrong()
    {
        QFETCH(AppLanguage, language);
        QFETCH(Response, site);
        QFETCH(Response, others);
        QFETCH(QString, error);
        // Set after init, so each row's language applies only to this run.
        L::lang = language;
        UpdateWorld::Options options;
        options.downloadStallLimit = std::chrono::milliseconds(400);
        UpdateWorld world(options);
        world.serveFeed(world.feed("2.0", kArchive));
        world.site.route(UpdateWorld::siteInstallerPath("2.0"), site);
        // The site gets the row's first response, and both fallbacks share the second one.
        world.mirror.route(UpdateWorld::releaseInstallerPath("2.0"), others);
        world.web.route(UpdateWorld::releaseInstallerPath("2.0"), others);
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        // The loop waits for the download to stop rather than to complete, since every row ends in
        // failure.
        QTRY_VERIFY_WITH_TIMEOUT(!world.checker().isDownloading(), 10000);
        QCOMPARE(world.checker().checkError(), std::optional<QString>(error));
        QVERIFY(!world.checker().downloadComplete());
        // Index 2 is the last of the three addresses. A web request count of one shows each
        // address is tried once, with no retries.
        QCOMPARE(world.checker().currentCandidateIndex(), 2);
        QCOMPARE(world.web.requestCount(UpdateWorld::releaseInstallerPath("2.0")), 1);
        // A failed attempt must remove its partial file, even from the final address.
        QVERIFY(filesUnder(world.home.path() + "/.cache/restbeacon/updates").isEmpty());
    }

    void aTricklingAddressIsCutOffAtItsTotalLimit()
    {
        UpdateWorld::Options options;
        // A byte a second never trips the stall limit; the total limit ends the attempt.
        options.downloadStallLimit = std::chrono::milliseconds(3000);
        // With a 1000 ms pause between pieces, a 3000 ms stall limit never fires. The 1500 ms
        // total limit ends the first attempt partway, and the fallback then completes inside the
        // 8000 ms wait.
        options.downloadTotalLimit = std::chrono::milliseconds(1500);
        UpdateWorld world(options);
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        world.site.route(UpdateWorld::siteInstallerPath("2.0"),
                         Response::dripping(kArchive, std::chrono::milliseconds(1000)));
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(world.checker().downloadComplete(), 8000);
        QCOMPARE(world.checker().currentCandidateIndex(), 1);
        QCOMPARE(world.checker().checkError(), std::nullopt);
    }

    void progressCountsEachPieceAsItArrives()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        // The first thousand bytes at once, then the server holds on to the rest.
        world.site.route(UpdateWorld::siteInstallerPath("2.0"),
                         Response::dripping(kArchive, std::chrono::minutes(1), 1000));
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(world.checker().downloadedBytes(), 1000, 3000);
        QCOMPARE(world.checker().totalBytes(), kArchive.size());
        // With 1000 of 8000 bytes received, progress must be exactly 0.125. That shows each piece
        // is counted as it arrives, not only at the end.
        QCOMPARE(world.checker().downloadProgress(), 1000.0 / double(kArchive.size()));
        // Cancelling stops the held connection before the world and its servers are destroyed.
        world.checker().cancelDownload();
    }

    void cleaningUpNeverFollowsALink()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(false));
        const QString root = world.home.path() + "/.cache/restbeacon/updates";
        // A leftover folder that looks like an earlier attempt, with a nested subfolder.
        QVERIFY(QDir().mkpath(root + "/download-old/nested"));
        // In Qt's permission flags 0x7755 means owner and user rwx, with group and others r-x,
        // which is mode 0755 on disk. The checks at the end expect the checker to narrow this back
        // to 0700.
        QVERIFY(QFile::setPermissions(root, QFileDevice::Permissions(0x7755)));
        // The user's own folders, which links in the downloads folder point at.
        QTemporaryDir userFiles;
        QVERIFY(QDir().mkpath(userFiles.path() + "/photos"));
        QVERIFY(QDir().mkpath(userFiles.path() + "/letters"));
        QFile photo(userFiles.path() + "/photos/holiday.jpg");
        QVERIFY(photo.open(QIODevice::WriteOnly) && photo.write("photo") == 5);
        photo.close();
        QFile letter(userFiles.path() + "/letters/letter.txt");
        QVERIFY(letter.open(QIODevice::WriteOnly) && letter.write("letter") == 6);
        letter.close();
        // There are three links: one to a folder at the top level, one to a folder inside the old
        // folder, and one to a file. Cleanup must remove each link without deleting what it points
        // to.
        QVERIFY(QFile::link(userFiles.path() + "/photos", root + "/download-planted"));
        QVERIFY(QFile::link(userFiles.path() + "/letters", root + "/download-old/nested/inner"));
        QVERIFY(QFile::link(letter.fileName(), root + "/download-file"));

        world.checker().downloadUpdate();
        QTRY_VERIFY(world.checker().downloadComplete());
        // The user's files survive, so deletion never went through a link.
        QVERIFY(QFile::exists(photo.fileName()));
        QVERIFY(QFile::exists(letter.fileName()));
        // The links themselves and our old folder are gone.
        QVERIFY(!QFileInfo(root + "/download-planted").isSymLink());
        QVERIFY(!QFileInfo(root + "/download-file").isSymLink());
        QVERIFY(!QFileInfo::exists(root + "/download-old"));
        QCOMPARE(filesUnder(root), QStringList{UpdateWorld::fileName("2.0")});
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(root).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    void fullDiskFailsEveryAddressAndLeavesNothing()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(false));
        {
            // Under this file size limit no written file can pass 1000 bytes, so the 8000-byte
            // archive fails to write at every address. The limit is lifted as soon as this block
            // ends.
            const FileSizeLimit full(1000);
            world.checker().downloadUpdate();
            QTRY_VERIFY(!world.checker().isDownloading());
        }
        QVERIFY(!world.checker().downloadComplete());
        QVERIFY(world.checker().checkError().has_value());
        // Partial files from all three attempts are gone, not just the last one.
        QVERIFY(filesUnder(world.home.path() + "/.cache/restbeacon/updates").isEmpty());
    }

    void aFolderThatIsNotOursIsRefused_data()
    {
        QTest::addColumn<QString>("planted");
        // The message, with %1 for the refused folder.
        QTest::addColumn<QString>("error");
        // Each row gives the home-relative path where a link is planted. The empty row instead
        // gives the real cache folder to another owner.
        QTest::newRow("a link as the downloads folder") << "/.cache/restbeacon/updates"
                                                        << "Download failed: “%1” is a link, not a folder of "
                                                           "Restbeacon's own; nothing is written through it.";
        QTest::newRow("a link as the cache folder") << "/.cache/restbeacon"
                                                    << "Download failed: “%1” is a link, not a folder of "
                                                       "Restbeacon's own; nothing is written through it.";
        QTest::newRow("someone else's cache folder")
            << ""
            << "Download failed: The folder “%1” belongs to another user.";
    }

    void aFolderThatIsNotOursIsRefused()
    {
        QFETCH(QString, planted);
        QFETCH(QString, error);
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(false));
        // Where a download would land if the folder were followed or taken over.
        QTemporaryDir elsewhere;
        QString landing = elsewhere.path();
        if (planted.isEmpty()) {
            const QString cache = world.home.path() + "/.cache/restbeacon";
            QVERIFY(QDir().mkpath(cache + "/updates"));
            // A non-root user cannot chown to another uid and gid, so the test skips rather than
            // fails.
            if (chown(QFile::encodeName(cache).constData(), 65534, 65534) != 0)
                QSKIP("Only root can give a folder to someone else");
            landing = cache + "/updates";
        } else {
            // Only the link's parent folders are created; the link itself takes the planted path's
            // place and points at the temporary folder.
            QVERIFY(QDir().mkpath(QFileInfo(world.home.path() + planted).absolutePath()));
            QVERIFY(QFile::link(elsewhere.path(), world.home.path() + planted));
        }
        world.checker().downloadUpdate();
        // The folder is refused before any network work starts, so the download is not running
        // even right after the call.
        QVERIFY(!world.checker().isDownloading());
        const QString refused = world.home.path() + (planted.isEmpty() ? "/.cache/restbeacon" : planted);
        QCOMPARE(world.checker().checkError(), std::optional<QString>(error.arg(refused)));
        // Nothing was written through the link or into the foreign folder. The site request count
        // of zero below confirms no download began.
        QVERIFY(QDir(landing).isEmpty());
        QCOMPARE(world.site.requestCount(UpdateWorld::siteInstallerPath("2.0")), 0);
    }

    void withoutAChecksumNothingIsRequested()
    {
        UpdateWorld world;
        // This feed has only a tag, with no checksum for the archive.
        world.mirror.route(UpdateWorld::mirrorApiPath(), Response::with(R"({"tag_name": "v2.0"})"));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(false));
        // All three addresses are still known, yet with no checksum neither downloadUpdate nor
        // installAndRestart sends a request or sets an error.
        QCOMPARE(world.checker().downloadCandidates().size(), 3);
        world.checker().downloadUpdate();
        QVERIFY(!world.checker().isDownloading());
        world.checker().installAndRestart();
        QCOMPARE(world.site.requestCount(UpdateWorld::siteInstallerPath("2.0")), 0);
        QCOMPARE(world.mirror.requestCount(UpdateWorld::releaseInstallerPath("2.0")), 0);
        QCOMPARE(world.checker().checkError(), std::nullopt);
    }

    void cancelStopsWithoutFallback()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        world.site.route(UpdateWorld::siteInstallerPath("2.0"), Response::silence());
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        // The test waits until the site has actually received the request, so the cancel lands
        // during a live connection.
        QTRY_COMPARE(world.site.requestCount(UpdateWorld::siteInstallerPath("2.0")), 1);
        world.checker().cancelDownload();
        QVERIFY(!world.checker().isDownloading());
        // Cancelling resets progress to zero at once, with no wait on the event loop.
        QCOMPARE(world.checker().downloadProgress(), 0.0);
        // The aborted connection reaches the server; no later address is asked.
        QTRY_COMPARE(world.site.findChildren<QTcpSocket*>().size(), 0);
        QVERIFY(world.mirror.requests().isEmpty());
        QCOMPARE(world.checker().checkError(), std::nullopt);
    }

    void installingAgainRightAfterCancelIgnoresTheOldAttempt()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        // The cancel comes before the event loop runs at all. Any late result from the first
        // attempt must then be ignored by the second one.
        world.checker().cancelDownload();
        world.checker().downloadUpdate();
        QTRY_VERIFY(world.checker().downloadComplete());
        QCOMPARE(world.checker().currentCandidateIndex(), 0);
        QCOMPARE(world.checker().checkError(), std::nullopt);
        QVERIFY(world.mirror.requests().isEmpty());
        // Exactly one archive remains, so the cancelled attempt left no file behind.
        QCOMPARE(filesUnder(world.home.path() + "/.cache/restbeacon/updates"),
                 QStringList{UpdateWorld::fileName("2.0")});
    }

    void aLaterCheckKeepsTheSameVersionsDownloadAndDropsAnOlderOne()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(true));
        world.checker().downloadUpdate();
        QTRY_VERIFY(world.checker().downloadComplete());
        const std::optional<QString> file = world.checker().downloadedFile();

        QVERIFY(world.checkAndWait(true));
        // Checking again for the same version keeps the completed download and its path.
        QVERIFY(world.checker().downloadComplete());
        QCOMPARE(world.checker().downloadedFile(), file);

        world.serveFeed(world.feed("2.1", kArchive));
        // A newer version in the feed drops the older download, so downloadedFile becomes empty
        // and the latest version reads 2.1.
        QVERIFY(world.checkAndWait(true));
        QVERIFY(!world.checker().downloadComplete());
        QCOMPARE(world.checker().downloadedFile(), std::nullopt);
        QCOMPARE(world.checker().latestVersion(), std::optional<QString>("2.1"));
    }

    void aDifferentVersionFoundWhileDownloadingCancelsTheDownload()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.site.route(UpdateWorld::siteInstallerPath("2.0"), Response::silence());
        QVERIFY(world.checkAndWait(true));
        world.checker().downloadUpdate();
        // The test waits until the silent site holds the request open, so the download is still
        // running when the new check finishes.
        QTRY_COMPARE(world.site.requestCount(UpdateWorld::siteInstallerPath("2.0")), 1);
        world.serveFeed(world.feed("2.1", kArchive));
        QVERIFY(world.checkAndWait(true));
        QVERIFY(!world.checker().isDownloading());
        QCOMPARE(world.checker().checkError(), std::nullopt);
    }

    void anArchiveChangedAfterVerificationIsNeverInstalled()
    {
        UpdateWorld::Options options;
        bool started = false;
        QString opened;
        // These stubs record whether an installer was started or a folder opened, instead of
        // launching anything.
        options.installer.startDetached = [&started](const QString&, const QStringList&) {
            return started = true;
        };
        options.installer.openFolder = [&opened](const QString& folder) { opened = folder; };
        UpdateWorld world(options);
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(false));
        world.checker().downloadUpdate();
        QTRY_VERIFY(world.checker().downloadComplete());
        QFile file(*world.checker().downloadedFile());
        // One byte is appended after verification succeeded, so the file no longer matches its
        // checksum.
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();

        world.checker().closeWindowAndInstall();
        // The window close is requested first; the install itself waits on the fake clock.
        QCOMPARE(world.events.last(), QString("close"));
        // Advancing the fake clock by kInstallDelay runs the delayed install step. The archive is
        // checked again there, so nothing starts, no folder opens and the download is marked
        // incomplete.
        world.clock.advance(UpdateChecker::kInstallDelay);
        QVERIFY(!started);
        QVERIFY(opened.isEmpty());
        QVERIFY(!world.checker().downloadComplete());
        QCOMPARE(world.checker().checkError(),
                 std::optional<QString>(
                     "Download failed: Download incomplete or failed verification, please retry"));
    }
};

// This runs the tests under a QCoreApplication with no GUI. The moc include after it is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(UpdateDownloadTest)
#include "UpdateDownloadTest.moc"
