#include "../engine/support/EngineWorld.h"
#include "model/L.h"
#include "stats/PreviewButton.h"
#include "stats/ShareManager.h"
#include "stats/SharePreviewView.h"
#include "widgets/fake/ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;

namespace {

// A store and state on a given day, a preview manager with scripted dialogs and a
// recording opener.
struct PreviewWorld {
    explicit PreviewWorld(const QDateTime& start = QDateTime(QDate(2024, 3, 1), QTime(10, 0),
                                                             QTimeZone::utc()),
                          AppLanguage language = AppLanguage::en)
        : world(start)
    {
        world.configure([language](AppConfig& config) { config.language = language; });
        world.insertRecords(QStringLiteral("2024-02-29"), 4);
        state = &world.launch();
        manager = std::make_unique<ShareManager>(*state, world.db, world.clock, dialogs);
        manager->setOpener([this](const QUrl& url) {
            opened.append(url);
            return true;
        });
    }

    SharePreviewView* open()
    {
        manager->showPreview();
        return manager->preview();
    }

    EngineWorld world;
    AppState* state = nullptr;
    ScriptedDialogs dialogs;
    std::unique_ptr<ShareManager> manager;
    QList<QUrl> opened;
};

} // namespace

class SharePreviewTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L::lang = AppLanguage::en; }

    void onePreviewAtATime()
    {
        PreviewWorld preview;
        QPointer<SharePreviewView> first = preview.open();
        QVERIFY(first && first->isVisible());
        QVERIFY(first->windowTitle().isEmpty());
        QVERIFY(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(first->cardImage().size(), QSize(750, 1160));
        first->step(-3);
        QPointer<SharePreviewView> second = preview.open();
        QTRY_VERIFY(!first);
        QVERIFY(second && second->showsToday());
        int previews = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            previews += window->isVisible() && qobject_cast<SharePreviewView*>(window) ? 1 : 0;
        QCOMPARE(previews, 1);
    }

    void steppingDays_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QStringList>("labels");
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
        QVERIFY(!view->nextButton()->isEnabled());
        QCOMPARE(view->saveFileName(), QStringLiteral("Restbeacon-2024-03-01.png"));

        QTest::mouseClick(view->previousButton(), Qt::LeftButton);
        QCOMPARE(view->currentDateString(), QStringLiteral("2024-02-29"));
        QCOMPARE(view->dateLabel()->text(), labels.at(1));
        QVERIFY(view->nextButton()->isEnabled());

        view->step(-1);
        QCOMPARE(view->dateLabel()->text(), labels.at(2));
        QCOMPARE(view->saveFileName(), QStringLiteral("Restbeacon-2024-02-28.png"));

        // Right goes forward, never past today.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->dateLabel()->text(), labels.at(3));
        QCOMPARE(view->currentDateString(), QStringLiteral("2024-03-01"));
    }

    void navigatorDates()
    {
        QCOMPARE(
            SharePreviewView::formatNavigatorDate(QStringLiteral("2025-03-05"), QStringLiteral("2025-03-06")),
            QStringLiteral("Mar 5"));
        QCOMPARE(
            SharePreviewView::formatNavigatorDate(QStringLiteral("2025-13-05"), QStringLiteral("2025-03-06")),
            QStringLiteral(" 5"));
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
        QVERIFY(view->cardImage() != today);
    }

    void copy()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        QApplication::clipboard()->clear();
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
        QVERIFY(preview.dialogs.alertsShown.first().message.startsWith(
            QStringLiteral("Could not save the picture: ")));

        // A name without a suffix gets ".png"; the file is the 750 × 1160 card.
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/card"));
        view->save();
        QVERIFY(view->saved());
        QCOMPARE(view->saveButton()->text(), QStringLiteral("Saved"));
        QImageReader reader(folder.path() + QStringLiteral("/card.png"));
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(750, 1160));
        preview.world.advance(2s);
        QVERIFY(!view->saved());

        L::lang = AppLanguage::zh;
        preview.dialogs.saveAnswers.append(folder.path() + QStringLiteral("/missing/card.png"));
        view->save();
        QVERIFY(preview.dialogs.alertsShown.last().message.startsWith(QStringLiteral("图片保存失败：")));
    }

    void share()
    {
        PreviewWorld preview;
        SharePreviewView* view = preview.open();
        view->share();
        QCOMPARE(preview.opened.size(), 1);
        const QFileInfo file(preview.opened.first().toLocalFile());
        QVERIFY(file.exists());
        QCOMPARE(file.fileName(), QStringLiteral("Restbeacon-2024-03-01.png"));
        QVERIFY(file.absolutePath().startsWith(preview.world.home.path()));
        QCOMPARE(QFileInfo(file.absolutePath()).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
    }

    void keys()
    {
        PreviewWorld preview;
        QPointer<SharePreviewView> view = preview.open();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view));
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->currentDateString(), QStringLiteral("2024-02-29"));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(view->copied());
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(preview.dialogs.saveQueries.last().fileName, QStringLiteral("Restbeacon-2024-02-29.png"));
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view);
    }
};

QTEST_MAIN(SharePreviewTest)
#include "SharePreviewTest.moc"
