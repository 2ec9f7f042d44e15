/*
 * Exercises the share-preview window: one preview at a time, stepping through days, texts in two
 * languages, copying, saving and sharing the 750 × 1160 card, refusing to write through links, and
 * fitting and following its screen. Each test builds a PreviewWorld, which sets up an EngineWorld
 * store on a fixed UTC day, launches the state and wires a ShareManager to scripted dialogs and a
 * recording opener. Tests drive the view through its buttons, keys or direct calls, then read back
 * the recorded dialog queries, alerts, opened URLs and written files. main runs the class under
 * FakeScreens with the five screens below, so placement can be checked per screen.
 */
#include "../engine/support/EngineWorld.h"
#include "../support/FakeScreens.h"
#include "../support/NearlyFullDisk.h"
#include "../support/ScopedUmask.h"
#include "model/L.h"
#include "stats/PreviewButton.h"
#include "stats/ScreenRoom.h"
#include "stats/ShareManager.h"
#include "stats/SharePreviewView.h"
#include "widgets/LookWatcher.h"
#include "widgets/SystemDialogs.h"
#include "widgets/WindowPlatform.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// The first screen is the primary one, where the pointer rests: the preview has room there.
constexpr auto screensConfig = R"({"screens": [
    {"name": "Large", "x": 0, "y": 0, "width": 2560, "height": 1440, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "HD", "x": 2560, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "HD less a panel", "x": 3840, "y": 0, "width": 1280, "height": 676, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "WXGA", "x": 5120, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Netbook", "x": 6486, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";

// A store and state on a given day, a preview manager with scripted dialogs and a
// recording opener.
struct PreviewWorld {
    // Defaults to 2024-03-01 10:00 UTC in English. When realDialogs is given, the manager uses it
    // instead, and the scripted dialogs member stays unused.
    explicit PreviewWorld(const QDateTime& start = QDateTime(QDate(2024, 3, 1), QTime(10, 0),
                                                             QTimeZone::utc()),
                          AppLanguage language = AppLanguage::en, Dialogs* realDialogs = nullptr)
        : world(start)
    {
        // The language goes into the config before launch, so the launched state starts in it.
        world.configure([language](AppConfig& config) { config.language = language; });
        // Records dated the day before the start, so stepping back one day reaches a day that has
        // them.
        world.insertRecords(QStringLiteral("2024-02-29"), 4);
        // The world owns the state; only its address is kept here.
        state = &world.launch();
        // The manager needs the launched state, so it is built here rather than in the initialiser
        // list.
        manager = std::make_unique<ShareManager>(*state, world.db, world.clock,
                                                 realDialogs ? *realDialogs : dialogs);
        // Replaces the real URL launcher: it records each URL and reports success as if a viewer
        // had opened.
        manager->setOpener([this](const QUrl& url) {
            opened.append(url);
            // Whether the preview still stood above everything while the viewer opened.
            openedOnTop.append(
                manager->preview()->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
                manager->preview()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
            return true;
        });
    }

    // Returns whatever preview the manager holds after showing, which may replace an earlier one.
    SharePreviewView* open()
    {
        manager->showPreview();
        return manager->preview();
    }

    // Declared first, so it is destroyed last, after the manager and dialogs that refer to it.
    EngineWorld world;
    AppState* state = nullptr;
    ScriptedDialogs dialogs;
    // Declared after dialogs, so it is destroyed before the dialogs it may point at.
    std::unique_ptr<ShareManager> manager;
    QList<QUrl> opened;
    // One entry per opener call, parallel to opened.
    QList<bool> openedOnTop;
};

// Luminance of a pixel, 0 (black) to 1 (white).
double luminance(const QColor& colour)
{
    // Rec. 709 weights applied to the gamma-encoded components; they sum to 1, so white gives 1
    // and pure green gives 0.7152.
    return 0.2126 * colour.redF() + 0.7152 * colour.greenF() + 0.0722 * colour.blueF();
}

} // namespace

class SharePreviewTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test. The language is global and several tests change it; the pointer goes
    // back onto the Large screen because fitsItsScreen moves it, and the preview opens on the
    // pointer's screen.
    void cleanup()
    {
        L::lang = AppLanguage::en;
        QCursor::setPos(QPoint(100, 100));
    }

    void onePreviewAtATime()
    {
        PreviewWorld preview;
        QPointer<SharePreviewView> first = preview.open();
        QVERIFY(first && first->isVisible());
        // A title of its own for the desktop's window lists, not the program's name again.
        QCOMPARE(first->windowTitle(), QStringLiteral("Daily Achievement Card"));
        // The preview asks to stay above other windows when it is first shown.
        QVERIFY(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(first->cardImage().size(), QSize(750, 1160));
        // Moves the first preview off today, so the second one can be shown to start fresh on
        // today instead of reusing this one's date.
        first->step(-3);
        QPointer<SharePreviewView> second = preview.open();
        // The old preview is deleted later, not at once, so the guarded pointer is polled until it
        // goes null.
        QTRY_VERIFY(!first);
        QVERIFY(second && second->showsToday());
        int previews = 0;
        // Counts only visible top-level previews, so a hidden leftover would count as closed.
        for (QWidget* window : QApplication::topLevelWidgets())
            previews += window->isVisible() && qobject_cast<SharePreviewView*>(window) ? 1 : 0;
        QCOMPARE(previews, 1);
    }

    void steppingDays_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("labels");
        // Labels for today, one day back, two days back, and the day reached after three Right
        // presses.
        QTest::newRow("en") << AppLanguage::en << QStringList{"Today", "Feb 29", "Feb 28", "Today"};
        QTest::newRow("zh") << AppLanguage::zh << QStringList{"今天", "2月29日", "2月28日", "今天"};
    }
    void steppingDays()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QStringList, labels);
        PreviewWorld preview(QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone::utc()), language);
        SharePreviewView* view = preview.open();
        QCOMPARE(view->dateLabel()->text(), labels.at(0));
        // On today there is no later day, so next is disabled.
        QVERIFY(!view->nextButton()->isEnabled());
        QCOMPARE(view->saveFileName(), QStringLiteral("Restbeacon-2024-03-01.png"));

        QTest::mouseClick(view->previousButton(), Qt::LeftButton);
        QCOMPARE(view->currentDateString(), QStringLiteral("2024-02-29"));
        QCOMPARE(view->dateLabel()->text(), labels.at(1));
        QVERIFY(view->nextButton()->isEnabled());

        // Same effect as the previous button, called directly.
        view->step(-1);
        QCOMPARE(view->dateLabel()->text(), labels.at(2));
        QCOMPARE(view->saveFileName(), QStringLiteral("Restbeacon-2024-02-28.png"));

        // Right goes forward, never past today.
        view->activateWindow();
        // Key events go to the active window, so the view must be active first.
        QVERIFY(QTest::qWaitForWindowActive(view));
        // From Feb 28, the first press reaches Feb 29 and the second Mar 1. The third finds next
        // disabled and changes nothing, so the label is today's again.
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->dateLabel()->text(), labels.at(3));
        QCOMPARE(view->currentDateString(), QStringLiteral("2024-03-01"));
    }

    void textsFollowALanguageSwitch()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QCOMPARE(view->saveButton()->text(), QStringLiteral("Save"));
        // The global language is switched and then announced; the view updates on the
        // announcement, not by itself.
        L::lang = AppLanguage::zh;
        LookWatcher::announceLanguageChange();
        // The update may arrive through the event loop, so the title is polled.
        QTRY_COMPARE(view->windowTitle(), QStringLiteral("今日成就卡片"));
        QCOMPARE(view->saveButton()->text(), QStringLiteral("保存"));
        QCOMPARE(view->dateLabel()->text(), QStringLiteral("今天"));
    }

    void navigatorDates()
    {
        // Takes the date and today's date as strings: an abbreviated month name, then the day with
        // no leading zero.
        QCOMPARE(
            SharePreviewView::formatNavigatorDate(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-06")),
            QStringLiteral("Mar 5"));
        // Month 13 gives an empty month name, leaving a space and the day.
        QCOMPARE(
            SharePreviewView::formatNavigatorDate(QStringLiteral("2025-13-05"), QStringLiteral("2025-03-06")),
            QStringLiteral(" 5"));
        // A string without a day part comes back unchanged.
        QCOMPARE(
            SharePreviewView::formatNavigatorDate(QStringLiteral("2025-03"), QStringLiteral("2025-03-06")),
            QStringLiteral("2025-03"));
    }

    void pastDayPicture()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        const QImage today = view->cardImage();
        view->step(-1);
        QCOMPARE(view->cardImage().size(), QSize(750, 1160));
        // The past day's records give it a picture that differs from today's.
        QVERIFY(view->cardImage() != today);
    }

    void copy()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QApplication::clipboard()->clear();
        // Copying puts the full card on the clipboard and shows the copied state for 2 s.
        view->copy();
        QVERIFY(view->copied());
        QCOMPARE(view->copyButton()->text(), QStringLiteral("Copied to clipboard"));
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(750, 1160));
        // A second copy a second later does not extend the first one's 2 s.
        preview.world.advance(1s);
        view->copy();
        preview.world.advance(1s);
        QVERIFY(!view->copied());
        QCOMPARE(view->copyButton()->text(), QStringLiteral("Copy"));
    }

    void save()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QTemporaryDir folder;

        // Cancelled: nothing written, no confirmation.
        view->save();
        QCOMPARE(preview.dialogs.saveQueries.size(), 1);
        QCOMPARE(preview.dialogs.saveQueries.first().fileName, QStringLiteral("Restbeacon-2024-03-01.png"));
        QCOMPARE(preview.dialogs.saveQueries.first().defaultSuffix, QStringLiteral("png"));
        QVERIFY(!view->saved());
        QVERIFY(preview.dialogs.alertsShown.isEmpty());

        // A folder that does not exist: the failure is told, and "Saved" is not shown.
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/missing/card.png"));
        view->save();
        QVERIFY(!view->saved());
        QCOMPARE(preview.dialogs.alertsShown.size(), 1);
        // The system's error is turned into the interface's own wording.
        QCOMPARE(preview.dialogs.alertsShown.first().message,
                 QStringLiteral("Could not save the picture: No such file or folder"));

        // A name without a suffix gets ".png"; the file is the 750 × 1160 card.
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/card"));
        view->save();
        QVERIFY(view->saved());
        QCOMPARE(view->saveButton()->text(), QStringLiteral("Saved"));
        QImageReader reader(folder.path() + QStringLiteral("/card.png"));
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(750, 1160));
        // Saved lasts 2 s, like the copied state.
        preview.world.advance(2s);
        QVERIFY(!view->saved());

        L::lang = AppLanguage::zh;
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/missing/card.png"));
        // Same missing folder, now asked in Chinese.
        view->save();
        // The system's cause in the interface's language too.
        QCOMPARE(preview.dialogs.alertsShown.last().message,
                 QStringLiteral("图片保存失败：文件或文件夹不存在"));
        // The first query was made in English and the last after the switch, so the filter text is
        // built anew for each query.
        QCOMPARE(preview.dialogs.saveQueries.first().nameFilters, QStringList{"PNG image (*.png)"});
        QCOMPARE(preview.dialogs.saveQueries.last().nameFilters, QStringList{"PNG 图片 (*.png)"});
    }

    // A disk with less room than the picture: the write stops short, the cause is said in the
    // interface's language, nothing is confirmed and no part of a picture is left behind.
    void aDiskThatFillsDuringTheWriteIsNamed_data()
    {
        // Each row gives how the picture is written, the language, and the alert text expected.
        QTest::addColumn<QString>("action");
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("save, en") << "save" << AppLanguage::en
                                  << "Could not save the picture: The disk is full";
        QTest::newRow("save, zh") << "save" << AppLanguage::zh << "图片保存失败：磁盘空间不足";
        // Sharing writes the picture too, so a full disk gives the same save-failure wording.
        QTest::newRow("share, zh") << "share" << AppLanguage::zh << "图片保存失败：磁盘空间不足";
    }
    void aDiskThatFillsDuringTheWriteIsNamed()
    {
        QFETCH(QString, action);
        QFETCH(AppLanguage, language);
        QFETCH(QString, said);
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QTemporaryDir folder;
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/card.png"));
        L::lang = language;
        {
            // The disk is nearly full only inside this block; it is back to normal for the checks
            // below.
            const NearlyFullDisk disk(4096);
            if (action == QLatin1String("save"))
                view->save();
            else
                view->share();
        }
        QCOMPARE(preview.dialogs.alertsShown.size(), 1);
        QCOMPARE(preview.dialogs.alertsShown.first().message, said);
        QVERIFY(!view->saved());
        // A failed share opens no viewer.
        QVERIFY(preview.opened.isEmpty());
        // Both target folders are checked, hidden files included, so a leftover temporary file
        // would be caught.
        for (const QString& written : {folder.path(), SharePreviewView::shareFolder()})
            QVERIFY(QDir(written).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void pngNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        // The rules traced by the rows: a missing suffix gets ".png"; ".png" in any case is kept;
        // .jpg, .JPEG and .webp are replaced; any other suffix gets ".png" appended; a name that
        // is only ".jpg" gets ".png" appended; dots in folder names are ignored.
        QTest::newRow("no suffix") << "/p/card"
                                   << "/p/card.png";
        QTest::newRow("png") << "/p/card.png"
                             << "/p/card.png";
        QTest::newRow("PNG") << "/p/card.PNG"
                             << "/p/card.PNG";
        QTest::newRow("jpg") << "/p/card.jpg"
                             << "/p/card.png";
        QTest::newRow("JPEG") << "/p/card.JPEG"
                              << "/p/card.png";
        QTest::newRow("webp") << "/p/my.card.webp"
                              << "/p/my.card.png";
        QTest::newRow("other suffix") << "/p/card.v2"
                                      << "/p/card.v2.png";
        QTest::newRow("only a suffix") << "/p/.jpg"
                                       << "/p/.jpg.png";
        QTest::newRow("dotted folder") << "/p.jpg/card"
                                       << "/p.jpg/card.png";
    }
    void pngNames()
    {
        QFETCH(QString, chosen);
        // QTEST compares the result with the row's "saved" column.
        QTEST(SharePreviewView::pngPath(chosen), "saved");
    }

    void typedPictureSuffixSavesAPng()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QTemporaryDir folder;
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/card.jpg"));
        view->save();
        QVERIFY(view->saved());
        // The typed .jpg name is never written; the PNG takes its place.
        QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/card.jpg")));
        QImageReader reader(folder.path() + QStringLiteral("/card.png"));
        QCOMPARE(reader.format(), QByteArray("png"));

        // The picker confirmed "card.jpg", not the "card.png" now in its place: ask first.
        QFile::resize(folder.path() + QStringLiteral("/card.png"), 3);
        // Lets the first save's 2 s saved state run out before the declined save is checked.
        preview.world.advance(2s);
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/card.jpg"));
        // Answer index 0 leaves the file at 3 bytes, so it declines; index 1 below lets it be
        // replaced.
        preview.dialogs.alertAnswers.append(Dialogs::AlertAnswer{0, false, {}});
        view->save();
        QCOMPARE(preview.dialogs.alertsShown.size(), 1);
        QCOMPARE(preview.dialogs.alertsShown.last().message,
                 QStringLiteral("“card.png” already exists. Do you want to replace it?"));
        QCOMPARE(QFileInfo(folder.path() + QStringLiteral("/card.png")).size(), 3);
        QVERIFY(!view->saved());

        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/card.jpg"));
        preview.dialogs.alertAnswers.append(Dialogs::AlertAnswer{1, false, {}});
        view->save();
        QVERIFY(view->saved());
        QCOMPARE(QImageReader(folder.path() + QStringLiteral("/card.png")).size(), QSize(750, 1160));
    }

    // The three kinds of question during which a reopen must not replace the preview.
    void reopeningWhileAskingRaisesThePreview_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("save picker") << "picker";
        QTest::newRow("failed save") << "save alert";
        QTest::newRow("failed share") << "share alert";
    }
    void reopeningWhileAskingRaisesThePreview()
    {
        QFETCH(QString, question);
        PreviewWorld preview;
        QPointer<SharePreviewView> first = preview.open();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QTemporaryDir folder;
        PreviewButton* button = first->saveButton();
        if (question == QLatin1String("save alert")) {
            preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/missing/card.png"));
        } else if (question == QLatin1String("share alert")) {
            // A file where the share folder belongs: the picture cannot be written.
            QDir().mkpath(QFileInfo(SharePreviewView::shareFolder()).absolutePath());
            // Opening for writing creates a plain file at the share folder's path.
            QFile blocker(SharePreviewView::shareFolder());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            button = first->shareButton();
        }
        // The panel's share button, clicked while the preview's own question is open.
        QList<SharePreviewView*> shownWhileAsking;
        // The scripted dialogs call this while their question is open, standing in for a second
        // request for the preview.
        preview.dialogs.whileAsking = [&] {
            preview.manager->showPreview();
            shownWhileAsking.append(preview.manager->preview());
        };
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!shownWhileAsking.isEmpty());
        for (SharePreviewView* shown : shownWhileAsking)
            QCOMPARE(shown, first.data());
        QVERIFY(first);
        QVERIFY(first->isVisible());
        // By now the question has been answered, so the preview is no longer asking.
        QVERIFY(!first->isAsking());
        // The picker is cancelled and raises no alert; each of the other two fails once.
        QCOMPARE(preview.dialogs.alertsShown.size(), question == QLatin1String("picker") ? 0 : 1);

        // Asked again once the question is answered, a fresh preview takes its place.
        preview.dialogs.whileAsking = nullptr;
        // With no question open, a reopen replaces the preview, and the old one is deleted later.
        preview.open();
        QTRY_VERIFY(!first);
        QVERIFY(preview.manager->preview());
    }

    // The same rule with the desktop's real save dialog. The click blocks in the dialog's modal
    // loop, so a timer finds the dialog and acts from inside that loop.
    void reopeningDuringTheDesktopPicker()
    {
        SystemDialogs system;
        PreviewWorld preview(QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone::utc()), AppLanguage::en,
                             &system);
        QPointer<SharePreviewView> first = preview.open();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        QPointer<SharePreviewView> shownWhileAsking;
        bool pickerSeen = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Polls until the modal widget is a QDialog; it returns early while none is shown yet.
            auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            poll.stop();
            pickerSeen = true;
            preview.manager->showPreview();
            shownWhileAsking = preview.manager->preview();
            // Rejecting cancels the picker, so nothing is saved.
            picker->reject();
        });
        poll.start();
        QTest::mouseClick(first->saveButton(), Qt::LeftButton);
        QVERIFY(pickerSeen);
        QVERIFY(first);
        QCOMPARE(shownWhileAsking.data(), first.data());
        QVERIFY(!first->saved());
    }

    void share()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        // Sharing writes the card into the share folder and hands a file URL to the opener.
        QTest::mouseClick(view->shareButton(), Qt::LeftButton);
        QCOMPARE(preview.opened.size(), 1);
        const QFileInfo file(preview.opened.first().toLocalFile());
        QVERIFY(file.exists());
        // The one cache folder of ours, lower case, beside the updates.
        QCOMPARE(file.absoluteFilePath(),
                 preview.world.home.path() +
                     QStringLiteral("/.cache/restbeacon/share/Restbeacon-2024-03-01.png"));
        // Masks off Qt's current-user bits and expects only owner read, write and search: the
        // folder is mode 0700.
        QCOMPARE(QFileInfo(file.absolutePath()).permissions() &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // The viewer comes to the front: the preview had left the top when it opened, and
        // takes the top again when the user comes back to it.
        QCOMPARE(preview.openedOnTop, QList<bool>{false});
        QWidget other;
        other.show();
        other.activateWindow();
        // Activating another window takes focus away from the preview.
        QTRY_VERIFY(!view->isActiveWindow());
        // The hint stays dropped while the preview is in the background.
        QVERIFY(!view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        view->activateWindow();
        // Activating the preview brings the hint back, in the widget flags and in the native
        // window's flags.
        QTRY_VERIFY(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(view->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(view->isVisible());

        // A link planted where the folder belongs is not followed.
        QDir(preview.world.home.path())
            .rename(QStringLiteral(".cache/restbeacon/share"), QStringLiteral("elsewhere"));
        QVERIFY(QFile::link(preview.world.home.path() + QStringLiteral("/elsewhere"),
                            SharePreviewView::shareFolder()));
        // The rename carried the earlier picture along; removing it leaves elsewhere empty, so any
        // new file there would mean the link was followed.
        QFile::remove(preview.world.home.path() + QStringLiteral("/elsewhere/Restbeacon-2024-03-01.png"));
        view->share();
        // No second viewer was opened, and one alert was shown.
        QCOMPARE(preview.opened.size(), 1);
        QCOMPARE(preview.dialogs.alertsShown.size(), 1);
        QVERIFY(QDir(preview.world.home.path() + QStringLiteral("/elsewhere")).isEmpty());
    }

    void shareNeverWritesThroughALink_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a link as the picture") << "picture";
        QTest::newRow("a link as the cache folder") << "cache folder";
    }

    void shareNeverWritesThroughALink()
    {
        QFETCH(QString, planted);
        // Made under the widest mask a user may have set, the folders are still ours alone.
        const ScopedUmask mask(0);
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        const QString home = preview.world.home.path();
        // The user's own file and folder, which the planted links point at.
        QFile letter(home + "/letter.txt");
        QVERIFY(letter.open(QIODevice::WriteOnly) && letter.write("mine") == 4);
        letter.close();
        QVERIFY(QDir().mkpath(home + "/elsewhere"));
        const QString picture = SharePreviewView::shareFolder() + "/Restbeacon-2024-03-01.png";
        // A link as the picture is replaced and sharing goes on; a link as the cache folder stops
        // sharing with an alert.
        const bool written = planted == QLatin1String("picture");
        if (written) {
            QVERIFY(QDir().mkpath(SharePreviewView::shareFolder()));
            QVERIFY(QFile::link(letter.fileName(), picture));
        } else {
            QVERIFY(QDir().mkpath(home + "/.cache"));
            // The whole cache folder is a link to the user's own folder.
            QVERIFY(QFile::link(home + "/elsewhere", home + "/.cache/restbeacon"));
        }

        view->share();
        QVERIFY(letter.open(QIODevice::ReadOnly));
        // The letter the picture link pointed at is untouched.
        QCOMPARE(letter.readAll(), QByteArray("mine"));
        // Nothing landed in the folder the cache link pointed at.
        QVERIFY(QDir(home + "/elsewhere").isEmpty());
        QCOMPARE(preview.opened.size(), written ? 1 : 0);
        QCOMPARE(preview.dialogs.alertsShown.size(), written ? 0 : 1);
        if (!written) {
            // The alert names the folder and why it was refused.
            QCOMPARE(
                preview.dialogs.alertsShown.constFirst().message,
                "Could not save the picture: “" + home +
                    "/.cache/restbeacon” is a link, not a folder of Restbeacon's own; nothing is written "
                    "through it.");
            return;
        }
        // The card took the link's place.
        QVERIFY(!QFileInfo(picture).isSymLink());
        QCOMPARE(QImageReader(picture).size(), QSize(750, 1160));
        for (const QString& folder : {home + "/.cache/restbeacon", SharePreviewView::shareFolder()}) {
            struct stat info {};
            // lstat reads the folder itself rather than following a link, and each folder must be
            // exactly 0700 even under the zero mask.
            QCOMPARE(lstat(QFile::encodeName(folder).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, 0700u);
        }
    }

    void disabledButtonsLookDisabled()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        // How far the strongest mark of a button stands from its background.
        const auto ink = [](QWidget* button) {
            const QImage image = button->grab().toImage();
            const double ground = luminance(button->window()->palette().color(QPalette::Window));
            double strongest = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    strongest = std::max(strongest, std::abs(luminance(image.pixelColor(x, y)) - ground));
            }
            return strongest;
        };
        QVERIFY(!view->nextButton()->isEnabled());
        // The disabled next button has less than half the ink of the enabled previous button.
        QVERIFY(ink(view->nextButton()) < ink(view->previousButton()) / 2);
        const double enabled = ink(view->shareButton());
        view->shareButton()->setEnabled(false);
        // The same halving holds when the share button itself is disabled.
        QVERIFY(ink(view->shareButton()) < enabled / 2);
    }

    void actionBarCastsItsShadow()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        const QImage image = view->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        // The action bar is the copy button's parent widget.
        const QRect bar = view->copyButton()->parentWidget()->geometry();
        // Just below the bar's lower edge, beside the picture, on the window's colour.
        const QColor window = view->palette().color(QPalette::Window);
        const QColor under =
            image.pixelColor(QPoint(int(bar.center().x() * ratio), int((bar.bottom() + 4) * ratio)));
        // The sample must be darker than the window colour by more than 0.03; the message shows
        // both colours.
        QVERIFY2(luminance(under) < luminance(window) - 0.03,
                 qPrintable(QStringLiteral("%1 vs %2").arg(under.name(), window.name())));
    }

    void fitsItsScreen_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("natural");
        // Rows that keep the running platform's name rely on its own report of the available area.
        const QString asIs = QGuiApplication::platformName();
        // The test platform's frame is 2 px a side: a bare 720 px screen still has room; the
        // same screen less a 44 px panel has not.
        QTest::newRow("2560x1440") << "Large" << asIs << true;
        QTest::newRow("1280x720") << "HD" << asIs << true;
        QTest::newRow("1280x720 less a 44 px panel") << "HD less a panel" << asIs << false;
        QTest::newRow("1366x768") << "WXGA" << asIs << true;
        QTest::newRow("1024x600") << "Netbook" << asIs << false;
        // Wayland reports the whole screen as available, panels or not: room is left for them.
        QTest::newRow("1280x720 on Wayland") << "HD"
                                             << "wayland" << false;
        QTest::newRow("1366x768 on Wayland") << "WXGA"
                                             << "wayland" << true;
    }
    void fitsItsScreen()
    {
        QFETCH(QString, screen);
        QFETCH(QString, platform);
        QFETCH(bool, natural);
        // Measures room as on the given platform for the rest of this test.
        const WindowPlatform::Override measuredAs(platform);
        QScreen* target = FakeScreens::named(screen);
        QVERIFY(target);
        const QRect available = ScreenRoom::availableArea(*target);
        // The pointer's screen decides where the preview opens.
        QCursor::setPos(available.center());
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->screen(), target);
        // Placement may settle after the window is shown, so the frame is polled; the message
        // gives its geometry.
        QTRY_VERIFY2(available.contains(view->frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(view->frameGeometry().x())
                                    .arg(view->frameGeometry().y())
                                    .arg(view->frameGeometry().width())
                                    .arg(view->frameGeometry().height())));
        const QRectF card = view->cardRect();
        if (natural) {
            QCOMPARE(view->size(), QSize(440, 680));
            // Natural card: 344 px wide at 48,92, with a height of 344 × 580 / 375, about 532.05.
            QCOMPARE(card, QRectF(48, 92, 344, 344 * 580 / 375.0));
        } else {
            // As tall as the screen allows, the picture shrunk whole, centred.
            QCOMPARE(view->frameGeometry().height(), available.height());
            QCOMPARE(view->width(), 440);
            // The top stays at 92 and only the height shrinks, so it falls below the natural 532.
            QCOMPARE(card.top(), 92.0);
            QVERIFY(card.height() < 532);
            QVERIFY(qFuzzyCompare(card.width() / card.height(), 375 / 580.0));
            // Centred in the 440 px width, at x 220.
            QVERIFY(qFuzzyCompare(card.center().x(), 220.0));
        }
        // The action bar stays whole in the window, just under the picture.
        const QRect bar = view->copyButton()->parentWidget()->geometry();
        QVERIFY(view->rect().contains(bar));
        // The bar overlaps the card's bottom edge, one part above it and one part below.
        QVERIFY(bar.top() < card.bottom() && bar.bottom() > card.bottom());
        // Only the preview shrinks: the picture copied is the full card.
        QCOMPARE(view->cardImage().size(), QSize(750, 1160));
        view->copy();
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(750, 1160));
    }

    void followsItsScreen()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->size(), QSize(440, 680));
        QScreen* small = FakeScreens::named(QStringLiteral("Netbook"));
        QVERIFY(small);
        const QRect available = small->availableGeometry();
        // Places the preview 40,60 from the Netbook's top-left corner; it must follow that screen
        // and shrink to fit.
        view->move(available.topLeft() + QPoint(40, 60));
        QTRY_COMPARE(view->screen(), small);
        QTRY_VERIFY(available.contains(view->frameGeometry()));
        QVERIFY(view->height() < 680);

        // Back on the Large screen, the natural size returns and the position is kept.
        view->move(QPoint(200, 200));
        QTRY_COMPARE(view->size(), QSize(440, 680));
        QCOMPARE(view->pos(), QPoint(200, 200));
    }

    void keys()
    {
        PreviewWorld preview;
        QPointer<SharePreviewView> view = preview.open();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        // Left steps back a day, Ctrl+C copies, and Ctrl+S opens the picker with that day's name.
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->currentDateString(), QStringLiteral("2024-02-29"));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(view->copied());
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(preview.dialogs.saveQueries.last().fileName, QStringLiteral("Restbeacon-2024-02-29.png"));
        // Escape closes the preview, which is then deleted.
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view);
    }
};

int main(int argc, char** argv)
{
    // Runs the test class with the fake screens set up from the configuration above.
    return FakeScreens::run<SharePreviewTest>(screensConfig, argc, argv);
}
#include "SharePreviewTest.moc"
