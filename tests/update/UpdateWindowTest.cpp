/*
 * Drives UpdateWindow against an UpdateWorld, which serves the feed, archives and mirror answers
 * locally and owns the checker the window shows. Each test sets what the servers answer, runs a
 * check to completion and builds the window on the checker. It then inspects named child widgets:
 * their texts, visibility, layout gaps and painted contrast. init sets English and Palette(false)
 * before each test, and cleanup restores that palette after it. Clicks are judged by the checker's
 * state, the user defaults and the close events UpdateWorld records.
 */
#include "../support/PictureContrast.h"
#include "support/UpdateWorld.h"

#include "model/L.h"
#include "platform/UserDefaults.h"
#include "shell/WindowRouter.h"
#include "update/MarkdownWebView.h"
#include "update/UpdateDialogView.h"
#include "update/UpdateWindow.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QHash>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {
// "archive " repeated 300 times makes 2400 bytes; it is passed to world.feed too, so the feed
// describes these bytes.
const QByteArray kArchive = QByteArray("archive ").repeated(300);

// Finds a descendant by object name and stops the run if there is none, so a renamed widget fails
// at once instead of being dereferenced as null.
template <typename T> T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child named %s", name);
    return found;
}

bool shown(QWidget& window, const char* name)
{
    // isVisibleTo judges visibility relative to the window, so it answers even for a window that
    // was never shown.
    return child<QWidget>(window, name)->isVisibleTo(&window);
}

// The contrast of `widget`'s area in the window's picture.
PictureContrast contrastOf(QWidget& window, QWidget* widget)
{
    // Grabs the whole window and measures only the widget's rectangle, mapped into window
    // coordinates.
    return PictureContrast::of(window.grab().toImage(),
                               QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()));
}

// The gap between the bottom of `above` and the top of `below`, in the window.
int gapBetween(QWidget& window, QWidget* above, QWidget* below)
{
    // If above sits at y 100 with height 40, it ends at 140; below at y 156 then gives a gap of
    // 16.
    return below->mapTo(&window, QPoint(0, 0)).y() - above->mapTo(&window, QPoint(0, above->height())).y();
}
} // namespace

class UpdateWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        L::lang = AppLanguage::en;
        QApplication::setPalette(Palette(false).toolkit());
    }

    void cleanup() { QApplication::setPalette(Palette(false).toolkit()); }

    void followsTheAppearanceLive_data()
    {
        QTest::addColumn<bool>("toDark");
        QTest::newRow("light to dark") << true;
        QTest::newRow("dark to light") << false;
    }

    // Starts in one palette and checks that the title and notes are readable, then switches
    // palettes and waits for the window to repaint in the other.
    void followsTheAppearanceLive()
    {
        QFETCH(bool, toDark);
        // The start is the palette the row leaves: Palette(false) for light to dark, Palette(true)
        // otherwise.
        QApplication::setPalette(toDark ? Palette(false).toolkit() : Palette(true).toolkit());
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        window.show();
        QWidget* title = child<QWidget>(window, "availableTitle");
        QWidget* notes = child<MarkdownWebView>(window, "releaseNotes")->viewport();
        QVERIFY(contrastOf(window, title).ratio > 4.5);
        QVERIFY(contrastOf(window, notes).ratio > 4.5);

        QApplication::setPalette(toDark ? Palette(true).toolkit() : Palette(false).toolkit());
        // Polled by QTRY_VERIFY, because the palette change reaches the window through events and
        // early grabs may still show the old look. The whole background must turn dark or light as
        // asked while the title and notes stay readable.
        const auto followed = [&] {
            const PictureContrast background = contrastOf(window, &window);
            return (toDark ? background.background < 0.1 : background.background > 0.8) &&
                   contrastOf(window, title).ratio > 4.5 && contrastOf(window, notes).ratio > 4.5;
        };
        QTRY_VERIFY(followed());
    }

    void followsTheLanguageLive_data()
    {
        QTest::addColumn<AppLanguage>("from");
        QTest::addColumn<AppLanguage>("to");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("to Chinese") << AppLanguage::en << AppLanguage::zh
                                    << QStringList{"发现新版本", "立即更新", "稍后提醒"};
        QTest::newRow("to English") << AppLanguage::zh << AppLanguage::en
                                    << QStringList{"New Version Available", "Install Update",
                                                   "Remind Me Later"};
    }

    // The window, built in one language, must retitle itself and relabel its buttons once the
    // change is announced.
    void followsTheLanguageLive()
    {
        QFETCH(AppLanguage, from);
        QFETCH(AppLanguage, to);
        QFETCH(QStringList, texts);
        L::lang = from;
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        window.show();
        // The title starts out different, so the later match shows a change took place.
        QVERIFY(window.windowTitle() != texts[0]);

        L::lang = to;
        LookWatcher::announceLanguageChange();
        QTRY_COMPARE(window.windowTitle(), texts[0]);
        QCOMPARE(child<QLabel>(window, "availableTitle")->text(), texts[0]);
        QCOMPARE(child<QPushButton>(window, "installButton")->text(), texts[1]);
        QCOMPARE(child<QPushButton>(window, "remindButton")->text(), texts[2]);
    }

    void theDividerStandsSixteenBelowTheContent_data()
    {
        QTest::addColumn<bool>("notes");
        QTest::addColumn<bool>("failedDownload");
        QTest::newRow("below the notes") << true << false;
        QTest::newRow("below the header") << false << false;
        QTest::newRow("below the error line") << true << true;
    }

    // Whatever sits last above the divider, the divider's top must be 16 pixels below its bottom.
    void theDividerStandsSixteenBelowTheContent()
    {
        QFETCH(bool, notes);
        QFETCH(bool, failedDownload);
        UpdateWorld world;
        QJsonObject feed = world.feed("2.0", kArchive);
        // Removing both notes fields leaves no release notes, so the header is the last content.
        if (!notes) {
            feed.remove("notes_en");
            feed.remove("notes_zh");
        }
        world.serveFeed(feed);
        // Every archive source serves the wrong bytes, so a download fails and leaves the error
        // line.
        world.serveArchiveEverywhere("2.0", "not the archive");
        QVERIFY(world.checkAndWait(true));
        // The download is started and awaited before the window exists, so the window is built
        // already showing the failure.
        if (failedDownload) {
            world.checker().downloadUpdate();
            QTRY_VERIFY(!world.checker().isDownloading());
        }
        UpdateWindow window(world.checker(), {});
        window.show();
        // Measures only after the window has taken the height its content asks for.
        QTRY_COMPARE(window.height(), window.dialog().contentHeight());
        QWidget* view = child<QWidget>(window, "availableView");
        // The error line if it is shown, otherwise the notes border, otherwise the header that
        // holds versionLine.
        QWidget* above = failedDownload ? child<QWidget>(window, "errorLine")
                         : notes        ? child<QWidget>(window, "notesBorder")
                                        : child<QWidget>(window, "versionLine")->parentWidget();
        QCOMPARE(shown(window, "errorLine"), failedDownload);
        QCOMPARE(gapBetween(window, above, view->findChild<QWidget*>("divider")), 16);
    }

    void aMachineWithoutAReleaseIsToldWhy_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("line");
        QTest::newRow("English")
            << AppLanguage::en
            << "This release has no program for this machine (riscv64) and cannot be installed here.";
        QTest::newRow("Chinese") << AppLanguage::zh
                                 << "此版本没有适用于本机（riscv64）的程序，无法在此安装。";
    }

    // With a platform key the feed has no download for, the install button is disabled and the
    // no-machine line names that key.
    void aMachineWithoutAReleaseIsToldWhy()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, line);
        L::lang = language;
        UpdateWorld::Options options;
        options.installer.platformKey = "riscv64";
        UpdateWorld world(options);
        world.serveFeed(world.feed("2.0", kArchive));
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        QVERIFY(!child<QPushButton>(window, "installButton")->isEnabled());
        QVERIFY(shown(window, "noMachineLine"));
        QCOMPARE(child<QLabel>(window, "noMachineLine")->text(), line);
        QVERIFY(!shown(window, "noChecksumLine"));
    }

    // A later check that fails must not take away a release that was already found.
    void aCheckThatFindsNothingKeepsTheReleaseInstallable()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        // silence keeps the feed from answering, so this check ends with an error within the ten
        // seconds allowed below.
        world.site.route(UpdateWorld::feedPath(), LocalReleaseServer::Response::silence());
        world.checker().check(false);
        // While that check runs, the earlier release stays installable and no missing-checksum
        // line appears.
        QVERIFY(world.checker().isChecking());
        QVERIFY(world.checker().canInstall());
        QVERIFY(!shown(window, "noChecksumLine"));

        QTRY_VERIFY_WITH_TIMEOUT(!world.checker().isChecking(), 10000);
        QVERIFY(world.checker().checkError().has_value());
        QVERIFY(!shown(window, "noChecksumLine"));
        QVERIFY(child<QPushButton>(window, "installButton")->isEnabled());
    }

    // Each row gives the window's height, the height the content reported and the height to set,
    // where -1 means no change.
    void heightRule_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<double>("reported");
        QTest::addColumn<int>("height");
        // Reports of one pixel or less are ignored.
        QTest::newRow("nothing measured") << 420 << 0.0 << -1;
        QTest::newRow("one pixel") << 420 << 1.0 << -1;
        // A report within half a pixel of the current height changes nothing.
        QTest::newRow("within half a pixel") << 420 << 420.5 << -1;
        // Otherwise the report is rounded to the nearest pixel: 419.4 gives 419, and 1.5 gives 2.
        QTest::newRow("just below") << 420 << 419.4 << 419;
        QTest::newRow("taller") << 420 << 531.0 << 531;
        QTest::newRow("shorter") << 420 << 150.0 << 150;
        QTest::newRow("just above one") << 420 << 1.5 << 2;
    }

    void heightRule()
    {
        QFETCH(int, current);
        QFETCH(double, reported);
        QFETCH(int, height);
        QCOMPARE(UpdateWindow::heightRule(current, reported).value_or(-1), height);
    }

    // WindowRouter reuses the window while it is open; once the window is gone, the factory builds
    // a new one.
    void anOpenWindowIsReusedAndAClosedOneRebuilt()
    {
        UpdateWorld world;
        WindowRouter router;
        QList<QPointer<QWidget>> built;
        // Each built window is held in a QPointer, which becomes null when the window is deleted.
        router.registerWindow("update", [&]() -> QWidget* {
            built.append(new UpdateWindow(world.checker(), {}));
            return built.last();
        });
        QVERIFY(router.open("update"));
        QVERIFY(router.open("update"));
        QCOMPARE(built.size(), 1);
        QVERIFY(built[0]->isVisible());

        // Closed by the user: the next request builds a new window.
        built[0]->close();
        // The closed window deletes itself; QTRY waits because that deletion may be deferred.
        QTRY_VERIFY(!built[0]);
        QVERIFY(router.open("update"));
        QCOMPARE(built.size(), 2);

        router.close("update");
        QTRY_VERIFY(!built[1]);
        // Closing a name that has no open window is accepted, and the next open still builds one.
        router.close("update");
        QVERIFY(router.open("update"));
        QCOMPARE(built.size(), 3);
        router.close("update");
    }

    void versionViewOffersTheRelease_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << AppLanguage::en
                                 << QStringList{"New Version Available", "v2.0 is available (current v1.0.0)",
                                                "Skip This Version", "Remind Me Later", "Install Update"};
        QTest::newRow("Chinese") << AppLanguage::zh
                                 << QStringList{"发现新版本", "v2.0 已发布（当前 v1.0.0）", "跳过此版本",
                                                "稍后提醒", "立即更新"};
    }

    // All five texts of the version view follow the language at build time.
    void versionViewOffersTheRelease()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, texts);
        L::lang = language;
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        QCOMPARE(window.windowTitle(), texts[0]);
        QCOMPARE(child<QLabel>(window, "versionLine")->text(), texts[1]);
        QCOMPARE(child<QPushButton>(window, "skipButton")->text(), texts[2]);
        QCOMPARE(child<QPushButton>(window, "remindButton")->text(), texts[3]);
        QCOMPARE(child<QPushButton>(window, "installButton")->text(), texts[4]);
        QVERIFY(child<QPushButton>(window, "installButton")->isEnabled());
        QVERIFY(shown(window, "releaseNotes"));
        QVERIFY(!shown(window, "noChecksumLine"));
        QVERIFY(!shown(window, "errorLine"));
        QVERIFY(!shown(window, "downloadView"));

        // The title stays what it was when the window was made.
        L::lang = language == AppLanguage::en ? AppLanguage::zh : AppLanguage::en;
        // A second check runs under the other language with no announcement made.
        QVERIFY(world.checkAndWait(true));
        QCOMPARE(window.windowTitle(), texts[0]);
    }

    // No feed is served, so the only answer comes from the mirror's release API: a tag with no
    // assets, and hence no checksum.
    void aReleaseWithoutChecksumCannotBeInstalled()
    {
        UpdateWorld world;
        world.mirror.route(UpdateWorld::mirrorApiPath(),
                           LocalReleaseServer::Response::with(R"({"tag_name": "v2.0"})"));
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        QVERIFY(!child<QPushButton>(window, "installButton")->isEnabled());
        QVERIFY(shown(window, "noChecksumLine"));
        QCOMPARE(child<QLabel>(window, "noChecksumLine")->text(),
                 QString("This release publishes no checksum and cannot be installed here."));
        // Notes absent: no notes area.
        QVERIFY(!shown(window, "releaseNotes"));
    }

    // After the download, the view is shorter while the width stays kWidth and the top edge stays
    // put, so the window shrinks from the bottom.
    void downloadTurnsTheWindowIntoProgressAndShrinksItDownwards()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        world.serveArchiveEverywhere("2.0", kArchive);
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        window.show();
        // Records the version view's height and top only once the window has settled to its
        // content height.
        QTRY_COMPARE(window.height(), window.dialog().contentHeight());
        const int versionHeight = window.height();
        const int top = window.geometry().top();
        QVERIFY(versionHeight > 300);

        QTest::mouseClick(child<QPushButton>(window, "installButton"), Qt::LeftButton);
        QVERIFY(shown(window, "downloadView"));
        QVERIFY(!shown(window, "availableView"));
        QTRY_VERIFY(world.checker().downloadComplete());
        QCOMPARE(child<QLabel>(window, "downloadTitle")->text(), QString("Ready to install"));
        QVERIFY(shown(window, "installRestartButton"));
        // Shown as "Install & Restart": the ampersand is no keyboard mnemonic.
        QCOMPARE(child<QPushButton>(window, "installRestartButton")->text(), QString("Install && Restart"));
        // Once the download finishes, the cancel button and the size line are hidden.
        QVERIFY(!shown(window, "cancelButton"));
        QVERIFY(!shown(window, "sizeLine"));
        QCOMPARE(child<QProgressBar>(window, "progressBar")->value(), 1000);
        QTRY_COMPARE(window.height(), window.dialog().contentHeight());
        QVERIFY(window.height() < versionHeight);
        QCOMPARE(window.width(), UpdateWindow::kWidth);
        QCOMPARE(window.geometry().top(), top);

        QTest::mouseClick(child<QPushButton>(window, "installRestartButton"), Qt::LeftButton);
        // Install & Restart closes the window, which UpdateWorld records as its last event.
        QCOMPARE(world.events.last(), QString("close"));
    }

    void aDownloadThatFailedEverywhereShowsWhy()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        // Every source serves bytes that differ from the feed's archive, so each download fails
        // its checksum.
        world.serveArchiveEverywhere("2.0", "not the archive");
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        QTest::mouseClick(child<QPushButton>(window, "installButton"), Qt::LeftButton);
        QVERIFY(shown(window, "downloadView"));
        QCOMPARE(child<QLabel>(window, "downloadTitle")->text(), QString("Downloading update..."));
        // When the download fails, the window returns to the version view and shows the reason.
        QTRY_VERIFY(!world.checker().isDownloading());
        QVERIFY(shown(window, "availableView"));
        QVERIFY(shown(window, "errorLine"));
        QCOMPARE(
            child<QLabel>(window, "errorLine")->text(),
            QString("Download failed: The download did not match its published checksum and was deleted."));
        // Plain text, so the error message is never read as markup.
        QCOMPARE(child<QLabel>(window, "errorLine")->textFormat(), Qt::PlainText);
    }

    // Remind, install then cancel, and skip each add one close event, and each leaves the checker
    // and the user defaults in a different state.
    void buttonsCloseTheWindow()
    {
        UpdateWorld world;
        world.serveFeed(world.feed("2.0", kArchive));
        // The installer path never answers, so the download is still running when cancel is
        // clicked.
        world.site.route(UpdateWorld::siteInstallerPath("2.0"), LocalReleaseServer::Response::silence());
        QVERIFY(world.checkAndWait(true));
        UpdateWindow window(world.checker(), {});
        world.events.clear();

        QTest::mouseClick(child<QPushButton>(window, "remindButton"), Qt::LeftButton);
        // Remind closes the window but keeps the update and stores no skipped version.
        QCOMPARE(world.events, QStringList{"close"});
        QVERIFY(world.checker().hasUpdate());
        QCOMPARE(world.defaults.string(UserDefaults::kSkippedVersion), std::nullopt);

        QTest::mouseClick(child<QPushButton>(window, "installButton"), Qt::LeftButton);
        QVERIFY(world.checker().isDownloading());
        // Cancel stops the download, returns to the version view and closes the window too.
        QTest::mouseClick(child<QPushButton>(window, "cancelButton"), Qt::LeftButton);
        QVERIFY(!world.checker().isDownloading());
        QVERIFY(shown(window, "availableView"));
        QCOMPARE(world.events, (QStringList{"close", "close"}));

        QTest::mouseClick(child<QPushButton>(window, "skipButton"), Qt::LeftButton);
        // Skip stores the version and drops the update.
        QCOMPARE(world.defaults.string(UserDefaults::kSkippedVersion), std::optional<QString>("2.0"));
        QVERIFY(!world.checker().hasUpdate());
        QCOMPARE(world.events, (QStringList{"close", "close", "close"}));
    }
};

QTEST_MAIN(UpdateWindowTest)
#include "UpdateWindowTest.moc"
