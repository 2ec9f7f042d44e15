/*
 * Drives UpdateChecker through UpdateWorld. UpdateWorld provides local servers for a site feed, a
 * mirror, a hosting API and a web origin, records the UI it would show as strings such as "window"
 * or "alert:title|text|button", and offers `checkAndWait`. As the error text and request counts
 * show, sources are tried in order: feed first, then the mirror's release page, then the hosting
 * API. Tests cover feed validation, fallback, redirects, time limits, skipped versions, message
 * language and the development override of the feed address. `L::lang` is global, so `init` resets
 * it before every test.
 */
#include "support/UpdateWorld.h"

#include "model/L.h"
#include "platform/UserDefaults.h"
#include "update/core/ReleasePlatform.h"
#include "update/core/UpdateVersion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// Serialises an object into a response body.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// A mirror release page. The tag "vV3.0v" must be read as version 3.0. The size must come from the
// asset whose name matches this machine's file (77), not from the first asset (1).
QJsonObject mirrorRelease()
{
    return QJsonObject{
        {"tag_name", "vV3.0v"},
        {"body", "mirror notes"},
        {"assets", QJsonArray{QJsonObject{{"name", "other.tar.gz"}, {"size", 1}},
                              QJsonObject{{"name", UpdateWorld::fileName("3.0")}, {"size", 77}}}}};
}
} // namespace

class UpdateCheckTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The language is global and some tests change it, so each test starts again in English.
    void init() { L::lang = AppLanguage::en; }

    // `world.feed` carries notes in both languages; the checker must return the ones matching
    // `L::lang`.
    void feedOffersANewerVersionWithItsAddressesAndChecksum_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("notes");
        QTest::newRow("English") << AppLanguage::en << "## New\n- faster";
        QTest::newRow("Chinese") << AppLanguage::zh << "## 新功能\n- 更快";
    }

    void feedOffersANewerVersionWithItsAddressesAndChecksum()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, notes);
        L::lang = language;
        UpdateWorld world;
        // A 1000-byte archive, so `totalBytes` must report its exact size.
        const QByteArray archive(1000, 'a');
        const QJsonObject feed = world.feed("2.0", archive);
        world.serveFeed(feed);
        QVERIFY(world.checkAndWait(true));

        UpdateChecker& checker = world.checker();
        QCOMPARE(world.events, QStringList{"window"});
        QVERIFY(checker.hasUpdate());
        QCOMPARE(checker.latestVersion(), std::optional<QString>("2.0"));
        QCOMPARE(checker.releaseNotes(), std::optional<QString>(notes));
        QCOMPARE(checker.totalBytes(), 1000);
        QVERIFY(checker.canInstall());
        // Three candidates in order: the feed's own entry for the running key, then the mirror's
        // release path, then the same path on the web origin.
        const QString entryUrl = feed["downloads"][ReleasePlatform::running().key]["url"].toString();
        QCOMPARE(checker.downloadCandidates(),
                 (QList<QUrl>{QUrl(entryUrl),
                              QUrl(world.mirror.origin() + UpdateWorld::releaseInstallerPath("2.0")),
                              QUrl(world.web.origin() + UpdateWorld::releaseInstallerPath("2.0"))}));
        // Only the feed was asked, and nothing was downloaded.
        QCOMPARE(world.site.requests(), QStringList{UpdateWorld::feedPath()});
        QVERIFY(world.mirror.requests().isEmpty());
    }

    // Each row is a feed answer that must be rejected as a whole, so the mirror answers instead.
    // The oversize row pads `valid` to `kDocumentLimit + 1` bytes in total, since `valid.size()`
    // plus `limit + 1 - valid.size()` spaces equals `limit + 1`.
    void unusableFeedsFallBackToTheMirror_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray valid = R"({"version": "2.0", "downloads": {}})";
        QTest::newRow("not json") << QByteArray("<html>hello</html>") << 200;
        QTest::newRow("array") << QByteArray("[" + valid + "]") << 200;
        QTest::newRow("version a number") << QByteArray(R"({"version": 2, "downloads": {}})") << 200;
        QTest::newRow("version a path") << QByteArray(R"({"version": "../1", "downloads": {}})") << 200;
        // An entry for another machine that is malformed still rejects the whole feed, not just
        // that entry.
        QTest::newRow("foreign entry without url")
            << QByteArray(R"({"version": "2.0", "downloads": {"sparc": {"size": 1}}})") << 200;
        // Size must be a JSON integer: a string or a fraction is not accepted.
        QTest::newRow("size as text")
            << QByteArray(R"({"version": "2.0", "downloads": {"x86_64": {"url": "u", "size": "12"}}})")
            << 200;
        QTest::newRow("size a fraction")
            << QByteArray(R"({"version": "2.0", "downloads": {"x86_64": {"url": "u", "size": 1.5}}})") << 200;
        QTest::newRow("one byte over 1 MiB")
            << valid + QByteArray(UpdateChecker::kDocumentLimit + 1 - valid.size(), ' ') << 200;
        QTest::newRow("not found") << valid << 404;
        QTest::newRow("server error") << valid << 500;
    }

    void unusableFeedsFallBackToTheMirror()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        UpdateWorld world;
        // The site answers with the row's body and status, and the mirror serves a valid release
        // page.
        world.site.route(UpdateWorld::feedPath(), LocalReleaseServer::Response::with(body, status));
        world.mirror.route(UpdateWorld::mirrorApiPath(),
                           LocalReleaseServer::Response::with(json(mirrorRelease())));
        QVERIFY(world.checkAndWait(false));

        UpdateChecker& checker = world.checker();
        QCOMPARE(checker.latestVersion(), std::optional<QString>("3.0"));
        QCOMPARE(checker.releaseNotes(), std::optional<QString>("mirror notes"));
        QCOMPARE(checker.totalBytes(), 77);
        // A release page publishes no checksum: nothing can be installed from it.
        QCOMPARE(checker.expectedSHA256(), std::nullopt);
        QVERIFY(!checker.canInstall());
        QCOMPARE(checker.downloadCandidates().first(),
                 QUrl(world.site.origin() + UpdateWorld::siteInstallerPath("3.0")));
        QCOMPARE(checker.downloadCandidates().at(1).path(), UpdateWorld::releaseInstallerPath("3.0"));
        QVERIFY(checker.downloadCandidates().at(1).path().endsWith("download/v3.0/" +
                                                                   UpdateWorld::fileName("3.0")));
        // The mirror answered, so the hosting API is never asked.
        QCOMPARE(world.api.requestCount(UpdateWorld::hostingApiPath()), 0);
        QCOMPARE(world.events, QStringList{"window"});
    }

    // The entry address is used only when it is https with a host; otherwise the first candidate
    // falls back to the site installer path. The checksum must be exactly 64 hex digits and is
    // stored lower-case. A short, padded or empty checksum leaves none, and installing is then
    // refused.
    void feedEntriesAreTakenOnlyWhereSafe_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<bool>("entryAddressUsed");
        QTest::addColumn<QString>("expected");
        // Sixteen digits repeated four times gives the 64 a SHA-256 checksum needs.
        const QString digits = QStringLiteral("0123456789abcdef").repeated(4);
        QTest::newRow("https entry, upper-case checksum")
            << "https://127.0.0.1:1/a.tar.gz" << digits.toUpper() << true << digits;
        QTest::newRow("plain http entry") << "http://127.0.0.1:1/a.tar.gz" << digits << false << digits;
        QTest::newRow("file entry") << "file:///etc/passwd" << digits << false << digits;
        QTest::newRow("no host") << "https:///a.tar.gz" << digits << false << digits;
        QTest::newRow("not an address") << "::::" << digits << false << digits;
        QTest::newRow("63 digits") << "https://127.0.0.1:1/a" << digits.left(63) << true << "";
        QTest::newRow("spaced checksum") << "https://127.0.0.1:1/a"
                                         << " " + digits << true << "";
        QTest::newRow("empty checksum") << "https://127.0.0.1:1/a"
                                        << "" << true << "";
    }

    void feedEntriesAreTakenOnlyWhereSafe()
    {
        QFETCH(QString, url);
        QFETCH(QString, sha256);
        QFETCH(bool, entryAddressUsed);
        QFETCH(QString, expected);
        UpdateWorld world;
        world.serveFeed(QJsonObject{
            {"version", "2.0"},
            {"downloads",
             QJsonObject{{ReleasePlatform::running().key, QJsonObject{{"url", url}, {"sha256", sha256}}}}}});
        QVERIFY(world.checkAndWait(false));
        const QList<QUrl>& candidates = world.checker().downloadCandidates();
        // There are always three candidates, whether or not the entry's own address was accepted.
        QCOMPARE(candidates.size(), 3);
        QCOMPARE(candidates.first(), entryAddressUsed
                                         ? QUrl(url)
                                         : QUrl(world.site.origin() + UpdateWorld::siteInstallerPath("2.0")));
        QCOMPARE(world.checker().expectedSHA256().value_or(QString()), expected);
        QCOMPARE(world.checker().canInstall(), !expected.isEmpty());
    }

    // The Chinese notes are empty, so the English ones are shown. Only a "sparc" entry exists, so
    // its size of 5 is not used: `totalBytes` is 0, and without a checksum nothing can be
    // installed.
    void feedWithoutThisMachinesEntryKeepsTheSizeAndHasNoChecksum()
    {
        UpdateWorld world;
        world.serveFeed(QJsonObject{
            {"version", "2.0"},
            {"notes_zh", ""},
            {"notes_en", "english"},
            {"downloads", QJsonObject{{"sparc", QJsonObject{{"url", "https://a/b"}, {"size", 5}}}}}});
        L::lang = AppLanguage::zh;
        QVERIFY(world.checkAndWait(false));
        QCOMPARE(world.checker().releaseNotes(), std::optional<QString>("english"));
        QCOMPARE(world.checker().totalBytes(), 0);
        QVERIFY(!world.checker().canInstall());
    }

    void everySourceFailing_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("error");
        // What the same error says after the user switched the language.
        QTest::addColumn<QString>("switched");
        QTest::newRow("asked, English")
            << false << AppLanguage::en << "Network error: latest.json / Gitee / GitHub"
            << "网络错误: latest.json / Gitee / GitHub";
        QTest::newRow("asked, Chinese")
            << false << AppLanguage::zh << "网络错误: latest.json / Gitee / GitHub"
            << "Network error: latest.json / Gitee / GitHub";
        QTest::newRow("silent") << true << AppLanguage::en << ""
                                << "";
    }

    // The error is turned into text when read, so switching `L::lang` after the check changes its
    // language. A silent check leaves no error and no UI. One hosting API request shows each
    // source was asked once.
    void everySourceFailing()
    {
        QFETCH(bool, silent);
        QFETCH(AppLanguage, language);
        QFETCH(QString, error);
        QFETCH(QString, switched);
        L::lang = language;
        UpdateWorld world;
        QVERIFY(world.checkAndWait(silent));
        QCOMPARE(world.checker().checkError().value_or(QString()), error);
        L::lang = language == AppLanguage::en ? AppLanguage::zh : AppLanguage::en;
        QCOMPARE(world.checker().checkError().value_or(QString()), switched);
        L::lang = language;
        QVERIFY(world.events.isEmpty());
        QCOMPARE(world.checker().latestVersion(), std::nullopt);
        QCOMPARE(world.api.requestCount(UpdateWorld::hostingApiPath()), 1);
    }

    // The site redirects to a plain http server. That redirect is not followed, since `plain` gets
    // no request, so the checker falls back to the mirror. The mirror's redirect to another https
    // address is followed and gives version 3.0.
    void redirectsStayOnHttps()
    {
        UpdateWorld world;
        LocalReleaseServer plain(LocalReleaseServer::Scheme::http);
        plain.route(UpdateWorld::feedPath(),
                    LocalReleaseServer::Response::with(json(world.feed("2.0", "a"))));
        world.site.route(UpdateWorld::feedPath(), LocalReleaseServer::Response::redirect(
                                                      (plain.origin() + UpdateWorld::feedPath()).toUtf8()));
        // The mirror moved its API to another https address, which is followed.
        world.mirror.route(UpdateWorld::mirrorApiPath(),
                           LocalReleaseServer::Response::redirect((world.web.origin() + "/moved").toUtf8()));
        world.web.route("/moved", LocalReleaseServer::Response::with(json(mirrorRelease())));
        QVERIFY(world.checkAndWait(false));
        QVERIFY(plain.requests().isEmpty());
        QCOMPARE(world.checker().latestVersion(), std::optional<QString>("3.0"));
    }

    // The alert event packs title, text and button, separated by '|'. Silent checks show nothing
    // when there is no newer version.
    void upToDate_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("asked, English")
            << false << AppLanguage::en
            << QStringList{"alert:No Update Available|Current version v2.0.0 is already up to date.|OK"};
        // The only button reads "OK" in Chinese too.
        QTest::newRow("asked, Chinese")
            << false << AppLanguage::zh << QStringList{"alert:暂无更新|当前版本 v2.0.0 已是最新。|OK"};
        QTest::newRow("silent") << true << AppLanguage::en << QStringList{};
    }

    void upToDate()
    {
        QFETCH(bool, silent);
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, events);
        L::lang = language;
        UpdateWorld::Options options;
        // The feed's 2.0 counts as equal to 2.0.0, so no update is offered.
        options.appVersion = "2.0.0";
        UpdateWorld world(options);
        world.serveFeed(world.feed("2.0", "a"));
        QVERIFY(world.checkAndWait(silent));
        QCOMPARE(world.events, events);
        QVERIFY(!world.checker().hasUpdate());
        QCOMPARE(world.checker().latestVersion(), std::optional<QString>("2.0"));
    }

    // An empty app version is taken as 1.0.0, so a feed at 1.0 is not newer.
    void aBuildWithoutVersionCountsAsOneZeroZero()
    {
        UpdateWorld::Options options;
        options.appVersion = "";
        UpdateWorld world(options);
        QCOMPARE(world.checker().appVersion(), QString("1.0.0"));
        world.serveFeed(world.feed("1.0", "a"));
        QVERIFY(world.checkAndWait(false));
        QCOMPARE(world.events,
                 QStringList{"alert:No Update Available|Current version v1.0.0 is already up to date.|OK"});
    }

    // `skipVersion` stores the offered version under `kSkippedVersion` and clears `hasUpdate`. A
    // later silent check stays quiet, while a check the user asked for offers the release again.
    void skippedVersionIsQuietOnlyForSilentChecks()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", "a"));
        QVERIFY(world.checkAndWait(false));
        world.checker().skipVersion();
        QCOMPARE(world.defaults.string(UserDefaults::kSkippedVersion), std::optional<QString>("2.0"));
        QVERIFY(!world.checker().hasUpdate());

        world.events.clear();
        QVERIFY(world.checkAndWait(true));
        QVERIFY(world.events.isEmpty());
        QVERIFY(!world.checker().hasUpdate());

        QVERIFY(world.checkAndWait(false));
        QCOMPARE(world.events, QStringList{"window"});
        QVERIFY(world.checker().hasUpdate());
    }

    void aTricklingSourceIsCutOffAndTheNextOneAsked_data()
    {
        QTest::addColumn<bool>("mirrorAnswers");
        QTest::newRow("the feed trickles, the mirror answers") << true;
        QTest::newRow("every source trickles") << false;
    }

    void aTricklingSourceIsCutOffAndTheNextOneAsked()
    {
        QFETCH(bool, mirrorAnswers);
        UpdateWorld::Options options;
        // A byte a second never trips the stall limit (3 s here); the total limit ends the
        // request.
        options.fetchTotalLimit = std::chrono::milliseconds(1500);
        UpdateWorld world(options);
        // The server sends the body a byte per second, so a request is never idle long enough to
        // hit the stall limit.
        const auto trickle = [](const QByteArray& body) {
            return LocalReleaseServer::Response::dripping(body, std::chrono::milliseconds(1000));
        };
        world.site.route(UpdateWorld::feedPath(), trickle(json(world.feed("2.0", "a"))));
        world.mirror.route(UpdateWorld::mirrorApiPath(),
                           mirrorAnswers ? LocalReleaseServer::Response::with(json(mirrorRelease()))
                                         : trickle(json(mirrorRelease())));
        // The hosting API also trickles. With the mirror trickling too, all three sources reach
        // their total limit and the error is the timed-out text.
        world.api.route(UpdateWorld::hostingApiPath(), trickle(json(mirrorRelease())));
        world.checker().check(false);
        // Eight seconds leaves room for three sources cut off at 1.5 s each.
        QTRY_VERIFY_WITH_TIMEOUT(!world.checker().isChecking(), 8000);
        QCOMPARE(world.checker().latestVersion(),
                 mirrorAnswers ? std::optional<QString>("3.0") : std::nullopt);
        QCOMPARE(world.checker().checkError(),
                 mirrorAnswers ? std::nullopt : std::optional<QString>(L::updateCheckTimedOut()));

        // The next check is not ignored.
        world.serveFeed(world.feed("2.1", "a"));
        // A new check after a timed-out one must run normally and pick up the new feed.
        QVERIFY(world.checkAndWait(false));
        QCOMPARE(world.checker().latestVersion(), std::optional<QString>("2.1"));
    }

    void aCheckHeldBySlowSourcesEndsAtItsOwnLimit_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("English") << AppLanguage::en
                                 << "The update check timed out. Check your connection and try again.";
        QTest::newRow("Chinese") << AppLanguage::zh << "检查更新超时，请检查连接后重试";
    }

    // Bytes arrive every 500 ms, far inside the per-request limits, so only `checkTotalLimit` at
    // 1.5 s can end the check. It must end with the localised timeout text and no UI.
    void aCheckHeldBySlowSourcesEndsAtItsOwnLimit()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, error);
        L::lang = language;
        UpdateWorld::Options options;
        // Every source sends a byte now and then: neither its stall limit (3 s here) nor its
        // own total (a minute) ends it soon. The check's limit does.
        options.checkTotalLimit = std::chrono::milliseconds(1500);
        UpdateWorld world(options);
        const auto drip = [](const QByteArray& body) {
            return LocalReleaseServer::Response::dripping(body, std::chrono::milliseconds(500));
        };
        world.site.route(UpdateWorld::feedPath(), drip(json(world.feed("2.0", "a"))));
        world.mirror.route(UpdateWorld::mirrorApiPath(), drip(json(mirrorRelease())));
        world.api.route(UpdateWorld::hostingApiPath(), drip(json(mirrorRelease())));
        world.checker().check(false);
        // The 30 s wait is only an upper bound for the test; the check itself must end near its
        // 1.5 s limit.
        QTRY_VERIFY_WITH_TIMEOUT(!world.checker().isChecking(), 30000);
        QCOMPARE(world.checker().checkError(), std::optional<QString>(error));
        QCOMPARE(world.checker().latestVersion(), std::nullopt);
        QVERIFY(world.events.isEmpty());
    }

    void aLaterCheckChangesTheOfferedReleaseOnlyWhenItFindsIt_data()
    {
        QTest::addColumn<QByteArray>("mirror");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("checksumKept");
        QTest::newRow("no source answers") << QByteArray() << "2.0" << true;
        QTest::newRow("a release page naming the same version")
            << QByteArray(R"({"tag_name": "v2.0", "body": "page notes"})") << "2.0" << true;
        QTest::newRow("a release page naming another version")
            << QByteArray(R"({"tag_name": "v2.1"})") << "2.1" << false;
    }

    // The first check takes version 2.0 and its checksum from the feed. After the feed's routes
    // are cleared, a check where no source answers keeps the earlier offer. A release page naming
    // the same version also keeps the checksum. A page naming another version replaces the offer
    // and drops the checksum, so installing is no longer possible.
    void aLaterCheckChangesTheOfferedReleaseOnlyWhenItFindsIt()
    {
        QFETCH(QByteArray, mirror);
        QFETCH(QString, version);
        QFETCH(bool, checksumKept);
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", "a"));
        QVERIFY(world.checkAndWait(false));
        const std::optional<QString> checksum = world.checker().expectedSHA256();
        QVERIFY(checksum.has_value());

        world.site.clearRoutes();
        if (!mirror.isEmpty())
            world.mirror.route(UpdateWorld::mirrorApiPath(), LocalReleaseServer::Response::with(mirror));
        QVERIFY(world.checkAndWait(false));
        QCOMPARE(world.checker().latestVersion(), std::optional<QString>(version));
        QCOMPARE(world.checker().expectedSHA256(), checksumKept ? checksum : std::nullopt);
        QCOMPARE(world.checker().canInstall(), checksumKept);
    }

    void aMachineWithoutAReleaseIsOfferedItButCannotInstall_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QByteArray>("mirror");
        QTest::addColumn<bool>("forThisMachine");
        const QString digits = QStringLiteral("0123456789abcdef").repeated(4);
        const auto feed = [&digits](const QStringList& machines) {
            QJsonObject downloads;
            for (const QString& machine : machines)
                downloads.insert(machine,
                                 QJsonObject{{"url", "https://127.0.0.1:1/" + machine}, {"sha256", digits}});
            return json(QJsonObject{{"version", "2.0"}, {"downloads", downloads}});
        };
        // The feed lists only x86_64 and aarch64 files, each with a valid checksum.
        const QByteArray published = feed({"x86_64", "aarch64"});
        QTest::newRow("riscv64") << "riscv64" << published << QByteArray() << false;
        QTest::newRow("i686") << "i686" << published << QByteArray() << false;
        QTest::newRow("x86_64") << "x86_64" << published << QByteArray() << true;
        QTest::newRow("an entry for a kind of machine no program is known of")
            << "sparc64" << feed({"sparc64"}) << QByteArray() << false;
        QTest::newRow("a release page without this machine's file")
            << "riscv64" << QByteArray()
            << json(QJsonObject{
                   {"tag_name", "v2.0"},
                   {"assets", QJsonArray{QJsonObject{{"name", "Restbeacon-v2.0-x86_64.tar.gz"}}}}})
            << false;
        // A release page with no file list cannot rule this machine out, so it counts as having a
        // release. There is still no checksum, so installing stays impossible.
        QTest::newRow("a release page listing no files")
            << "riscv64" << QByteArray() << QByteArray(R"({"tag_name": "v2.0"})") << true;
    }

    void aMachineWithoutAReleaseIsOfferedItButCannotInstall()
    {
        QFETCH(QString, machine);
        QFETCH(QByteArray, feed);
        QFETCH(QByteArray, mirror);
        QFETCH(bool, forThisMachine);
        UpdateWorld::Options options;
        // Overrides the machine kind the installer reports, so other kinds can be tested on one
        // host.
        options.installer.platformKey = machine;
        UpdateWorld world(options);
        if (!feed.isEmpty())
            world.site.route(UpdateWorld::feedPath(), LocalReleaseServer::Response::with(feed));
        if (!mirror.isEmpty())
            world.mirror.route(UpdateWorld::mirrorApiPath(), LocalReleaseServer::Response::with(mirror));
        QVERIFY(world.checkAndWait(true));
        QCOMPARE(world.events, QStringList{"window"});
        QVERIFY(world.checker().hasUpdate());
        QCOMPARE(world.checker().hasReleaseForThisMachine(), forThisMachine);
        // Installing also needs the feed, since only the feed carries a checksum.
        QCOMPARE(world.checker().canInstall(), forThisMachine && !feed.isEmpty());
        if (!forThisMachine) {
            // With no release for this machine, `downloadUpdate` starts nothing.
            world.checker().downloadUpdate();
            QVERIFY(!world.checker().isDownloading());
        }
    }

    // A second `check` while one is running is ignored: the feed is asked once and the window
    // opens once.
    void aSecondCheckWhileOneRunsChangesNothing()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", "a"));
        world.checker().check(false);
        QVERIFY(world.checker().isChecking());
        world.checker().check(false);
        QTRY_VERIFY(!world.checker().isChecking());
        QCOMPARE(world.site.requestCount(UpdateWorld::feedPath()), 1);
        QCOMPARE(world.events, QStringList{"window"});
    }

    // The address in `kDevLatestJsonOverride` is honoured only in development builds, and only
    // when it is https. The override serves 5.0 and the normal feed serves 2.0, so the version
    // found shows which one was used.
    void feedAddressOverrideOnlyInDevelopmentBuildsAndOnlyHttps_data()
    {
        QTest::addColumn<bool>("development");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("overrideUsed");
        QTest::newRow("development, https") << true << "https" << true;
        QTest::newRow("development, http") << true << "http" << false;
        QTest::newRow("release build") << false << "https" << false;
    }

    void feedAddressOverrideOnlyInDevelopmentBuildsAndOnlyHttps()
    {
        QFETCH(bool, development);
        QFETCH(QString, scheme);
        QFETCH(bool, overrideUsed);
        UpdateWorld::Options options;
        options.development = development;
        UpdateWorld world(options);
        // Points at the web server's port and carries a query string, which
        // `resolvedLatestJsonURL` must keep unchanged.
        const QString address = scheme + "://127.0.0.1:" + QString::number(QUrl(world.web.origin()).port()) +
                                "/test/latest.json?channel=beta";
        world.defaults.setString(UserDefaults::kDevLatestJsonOverride, address);
        world.web.route("/test/latest.json",
                        LocalReleaseServer::Response::with(json(world.feed("5.0", "a"))));
        world.serveFeed(world.feed("2.0", "a"));
        QCOMPARE(world.checker().resolvedLatestJsonURL(),
                 overrideUsed ? address : world.site.origin() + UpdateWorld::feedPath());
        QVERIFY(world.checkAndWait(false));
        QCOMPARE(world.checker().latestVersion(), std::optional<QString>(overrideUsed ? "5.0" : "2.0"));
    }
};

QTEST_GUILESS_MAIN(UpdateCheckTest)
#include "UpdateCheckTest.moc"
